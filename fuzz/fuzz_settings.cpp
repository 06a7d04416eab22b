// The settings file: the reader overlays the record with as many of the
// first 7 bytes as the file holds and keeps the rest; what the writer stores
// reads back as the same record, in exactly 7 bytes.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("qrx.cfg", data, size);
    // A record that is not all zero, so that kept bytes show.
    const Settings before{static_cast<int32_t>(0x5A6B7C8Du), 0x11, 0x22, 0x33};
    Settings record = before;
    FUZZ_CHECK(read_settings_file(path.c_str(), record));

    uint8_t expected[7];
    const uint32_t c = static_cast<uint32_t>(before.sample_rate_choice);
    for (int i = 0; i < 4; ++i) expected[i] = static_cast<uint8_t>(c >> (8 * i));
    expected[4] = before.vsync;
    expected[5] = before.mmx;
    expected[6] = before.background;
    std::memcpy(expected, data, size < 7 ? size : 7);
    const uint32_t got = static_cast<uint32_t>(record.sample_rate_choice);
    for (int i = 0; i < 4; ++i) FUZZ_CHECK(static_cast<uint8_t>(got >> (8 * i)) == expected[i]);
    FUZZ_CHECK(record.vsync == expected[4] && record.mmx == expected[5] && record.background == expected[6]);

    FUZZ_CHECK(write_settings_file(path.c_str(), record));
    struct stat info {};
    FUZZ_CHECK(::stat(path.c_str(), &info) == 0 && info.st_size == 7);
    Settings again{};
    FUZZ_CHECK(read_settings_file(path.c_str(), again));
    FUZZ_CHECK(again.sample_rate_choice == record.sample_rate_choice && again.vsync == record.vsync &&
               again.mmx == record.mmx && again.background == record.background);
    return 0;
}
