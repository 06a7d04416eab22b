// Shared by the fuzz targets: every reader of the viewer takes a file path,
// so each input is written to a file in a private folder of this process
// (under $QRX_FUZZ_TMP, else /dev/shm when it exists), removed when the
// process ends normally. The viewer runs on the fake platform, where its
// fatal-error routine throws FakeExit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/fake/fake_platform.h"
#include "tests/support/files.h"

// This process's folder, made on first use.
const std::string& fuzz_folder();
// Writes the bytes to `name` in the folder; returns the file's path.
std::string fuzz_write(const std::string& name, const void* data, size_t size);
inline std::string fuzz_write(const std::string& name, const qrxtest::Bytes& bytes) {
    return fuzz_write(name, bytes.data(), bytes.size());
}

// A fresh fake platform on which a fatal error throws FakeExit and a read
// of the empty key script throws FakeScriptExhausted.
void fuzz_reset_platform();

// Runs `body`; a fatal end of the viewer is an expected outcome for bad
// input and returns its status, -1 when the body returned. Exactly one
// message must have been shown when it ended, and none otherwise.
int fuzz_guarded(const std::function<void()>& body);

// An invariant of a reader that does not hold is a finding.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
