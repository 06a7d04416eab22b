// The graphics tests' fixture: every test runs in its own scratch working
// directory, since the archive path is relative to it, on a freshly reset
// fake platform.
#pragma once
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "tests/support/archive_builder.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/pcx_builder.h"
#include "tests/support/scratch_folder.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"

namespace gfx_test {

using namespace qrxtest;

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override { fake_reset(); }
    // Writes the archive to quorlix6.qrx and loads its directory.
    void install_archive(const Entries& entries) {
        write_bytes(archive_path, make_archive(entries));
        load_archive_directory(archive_path);
    }

    ScratchFolder folder_{Cwd::enter};
};

}  // namespace gfx_test
