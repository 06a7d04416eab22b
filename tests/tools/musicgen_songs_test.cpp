// The three modules, generated into a temporary folder: each loads
// in libopenmpt without a word in its log, lasts at least 90 seconds before
// it loops back to its restart order, plays audibly from start to end
// without clipping, and every sample loop closes without a step. Two
// generations give the same bytes.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tools/musicgen/score.h"
#include "tools/musicgen/songs.h"

namespace fs = std::filesystem;
using namespace musicgen;
using namespace qrxtest;

namespace {

// Two routes lead to the songs. The Songs cases share one set of files, written once per suite
// into a scratch folder, and read them back either as raw header bytes or through libopenmpt,
// which renders them to sound that is measured in four-second windows. The free-standing cases
// call the generator directly, to look at sample data in memory, to compare two runs, and to
// provoke an error. Each row here ties a file name to the title and tempo range its header must
// show.
struct SongCase {
    const char* file;
    const char* title;
    int min_bpm;
    int max_bpm;
};
const SongCase SONGS[] = {
    {"aurora.xm", "Aurora Drive", 125, 135},
    {"lagoon.xm", "Lagoon Lounge", 90, 100},
    {"stomper.xm", "Stomper", 140, 150},
};

std::string metadata(openmpt_module* mod, const char* key) {
    const char* s = openmpt_module_get_metadata(mod, key);
    // Copied into a std::string before the library's buffer is freed; a null result becomes an
    // empty string.
    std::string out = s ? s : "";
    openmpt_free_string(s);
    return out;
}

// The user pointer is the log vector that load() registers, so each message becomes one element of
// it.
void collect_log(const char* message, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(message); }

// Owns the module. The destructor body runs before the members are destroyed, so log still exists
// while libopenmpt takes the module down and may still report to it.
struct Loaded {
    openmpt_module* mod = nullptr;
    std::vector<std::string> log;
    ~Loaded() {
        if (mod) openmpt_module_destroy(mod);
    }
};

// Fills an object of the caller's instead of returning one, because libopenmpt keeps the address
// of out.log for its messages. On failure out.mod stays null, which callers have to test.
void load(const std::vector<uint8_t>& bytes, Loaded& out) {
    int error = 0;
    out.mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), collect_log, &out.log, nullptr, nullptr,
                                                 &error, nullptr, nullptr);
}

class Songs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchFolder;
        folder_ = new fs::path(*scratch_ / "songs");
        std::string error;
        // The folder is not created beforehand: write_song_files has to make it.
        ASSERT_TRUE(write_song_files(folder_->string(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete folder_;
        delete scratch_;
    }
    static std::vector<uint8_t> bytes_of(const SongCase& song) { return read_bytes(*folder_ / song.file); }
    static ScratchFolder* scratch_;
    static fs::path* folder_;  // inside the scratch folder, made by the generator
};
ScratchFolder* Songs::scratch_ = nullptr;
fs::path* Songs::folder_ = nullptr;

TEST_F(Songs, EachIsWrittenUnderOneAndAHalfMegabytes) {
    for (const SongCase& song : SONGS) {
        const fs::path path = *folder_ / song.file;
        ASSERT_TRUE(fs::exists(path)) << song.file;
        // The limit is 1536000 bytes.
        EXPECT_LT(fs::file_size(path), 1500u * 1024u) << song.file;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(*folder_), fs::directory_iterator()), 3)
        << "nothing but the modules";
}

TEST_F(Songs, EachLoadsWithoutLogMessagesAndLastsAtLeastNinetySeconds) {
    for (const SongCase& song : SONGS) {
        const std::vector<uint8_t> bytes = bytes_of(song);
        Loaded m;
        load(bytes, m);
        ASSERT_NE(m.mod, nullptr) << song.file;
        // Each message becomes a failure of its own, so the report shows the whole log and not
        // just its first line.
        for (const std::string& line : m.log) ADD_FAILURE() << song.file << ": " << line;
        EXPECT_EQ(metadata(m.mod, "type"), "xm");
        EXPECT_EQ(metadata(m.mod, "title"), song.title);
        // What a player shows as the program the song was made with.
        EXPECT_EQ(metadata(m.mod, "tracker"), SONG_TRACKER) << song.file;
        const double seconds = openmpt_module_get_duration_seconds(m.mod);
        EXPECT_GE(seconds, 90.0) << song.file;
        EXPECT_LE(seconds, 180.0) << song.file;
        // Four rows a beat at six ticks a row: the header's BPM is the song's.
        const int speed = bytes[76] | bytes[77] << 8, bpm = bytes[78] | bytes[79] << 8;
        // At speed 6 a beat of four rows takes 24 ticks. A tick lasts 2.5 / BPM seconds, so at 125
        // it is 20 ms and the beat 0.48 s, which is 125 beats a minute. Another speed would break
        // that match.
        EXPECT_EQ(speed, 6) << song.file;
        EXPECT_GE(bpm, song.min_bpm) << song.file;
        EXPECT_LE(bpm, song.max_bpm) << song.file;
        // Every instrument carries a sample that libopenmpt found.
        EXPECT_GE(openmpt_module_get_num_samples(m.mod), openmpt_module_get_num_instruments(m.mod)) << song.file;
    }
}

TEST_F(Songs, EachPlaysAudiblyThroughoutWithoutClipping) {
    const int rate = 44100;
    for (const SongCase& song : SONGS) {
        Loaded m;
        load(bytes_of(song), m);
        ASSERT_NE(m.mod, nullptr);
        // Four seconds for each channel, 176400 frames.
        std::vector<float> left(static_cast<size_t>(rate) * 4), right(left.size());
        double peak = 0.0, quietest = 1.0;
        int windows = 0;
        for (;;) {
            const size_t got = openmpt_module_read_float_stereo(m.mod, rate, left.size(), left.data(), right.data());
            // A tail of two seconds or more still counts as a window; a shorter one is dropped,
            // since its few frames could pull the quietest value down.
            if (got < left.size() / 2) break;  // the song's end
            double sum = 0.0;
            for (size_t i = 0; i < got; ++i) {
                peak = std::max({peak, std::fabs(double(left[i])), std::fabs(double(right[i]))});
                sum += double(left[i]) * left[i] + double(right[i]) * right[i];
            }
            // The root mean square over both channels, hence twice the number of frames.
            quietest = std::min(quietest, std::sqrt(sum / (2.0 * got)));
            ++windows;
        }
        // 22 windows mean at least 86 seconds of sound: 21 full ones and a last one of two seconds
        // or more.
        EXPECT_GE(windows, 22) << song.file;
        EXPECT_LT(peak, 0.89) << song.file << " peaks above -1 dBFS";
        EXPECT_GT(peak, 0.25) << song.file << " never gets loud";
        EXPECT_GT(quietest, 0.005) << song.file << " has a stretch of four seconds near silence";
    }
}

TEST_F(Songs, EachLoopsBackToItsRestartOrderAndKeepsPlaying) {
    const int rate = 44100;
    for (const SongCase& song : SONGS) {
        const std::vector<uint8_t> bytes = bytes_of(song);
        // Both values are little-endian words of the XM header: the song length in orders at 64
        // and the restart order at 66.
        const int restart = bytes[66] | bytes[67] << 8;
        const int length = bytes[64] | bytes[65] << 8;
        EXPECT_GT(restart, 0) << song.file << " should loop past its intro";
        EXPECT_LT(restart, length);
        Loaded m;
        load(bytes, m);
        ASSERT_NE(m.mod, nullptr);
        // -1 repeats without end. Without it the song would stop at its end and the full
        // four-second read below could not succeed.
        openmpt_module_set_repeat_count(m.mod, -1);
        const double duration = openmpt_module_get_duration_seconds(m.mod);
        // Two seconds before the end, so the four-second read crosses the loop and stops two
        // seconds into the repeat. The order checks before and after it rely on the last pattern
        // and the restart pattern each lasting longer than that.
        openmpt_module_set_position_seconds(m.mod, duration - 2.0);
        EXPECT_EQ(openmpt_module_get_current_order(m.mod), length - 1) << song.file;
        std::vector<float> left(static_cast<size_t>(rate) * 4), right(left.size());
        ASSERT_EQ(openmpt_module_read_float_stereo(m.mod, rate, left.size(), left.data(), right.data()), left.size());
        EXPECT_EQ(openmpt_module_get_current_order(m.mod), restart) << song.file;
        double sum = 0.0;
        // Starts at frame 88200, the middle of the buffer, so that only sound from after the loop
        // is measured.
        for (size_t i = rate * 2; i < left.size(); ++i) sum += double(left[i]) * left[i];
        EXPECT_GT(std::sqrt(sum / (left.size() - rate * 2)), 0.005) << song.file << " is silent after its loop";
    }
}

TEST(SongSamples, LoopsCloseWithoutAStepAndOneShotsEndAtRest) {
    for (const SongFile& song : song_files) {
        const XmModule m = song.build();
        for (const XmInstrument& ins : m.instruments) {
            for (const XmSample& s : ins.samples) {
                ASSERT_FALSE(s.data.empty()) << ins.name;
                if (s.loop == XmLoop::none) {
                    // About one percent of the 16-bit full scale.
                    EXPECT_LT(std::abs(s.data.back()), 330)
                        << song.file_name << " " << ins.name << " stops with a click";
                    continue;
                }
                // end is one past the loop's last frame: a start of 100 and a length of 50 make
                // 149 the last.
                const uint32_t start = s.loop_start, end = s.loop_start + s.loop_length;
                int largest = 0;
                for (uint32_t i = start + 1; i < end; ++i)
                    largest = std::max(largest, std::abs(s.data[i] - s.data[i - 1]));
                // The jump from the last loop frame back to the first is held against the largest
                // step between neighbours inside the loop. If that step is 1000, the jump may
                // reach 1066; the fixed 16 gives very quiet loops some room for rounding.
                const int wrap = std::abs(s.data[start] - s.data[end - 1]);
                EXPECT_LE(wrap, largest * 1.05 + 16)
                    << song.file_name << " " << ins.name << " loop of " << s.loop_length;
            }
            // Whatever comes before a loop, a sample starts from rest.
            const XmSample& first = ins.samples.front();
            // A sample that loops from frame 0 may begin anywhere in its wave, so it is exempt.
            if (first.loop == XmLoop::none || first.loop_start > 0) {
                EXPECT_LT(std::abs(first.data.front()), 330)
                    << song.file_name << " " << ins.name << " starts with a click";
            }
        }
    }
}

TEST(SongGeneration, TwoGenerationsGiveTheSameBytes) {
    const ScratchFolder scratch;
    // Separate folders, so the second run cannot find anything the first one left.
    const fs::path a = scratch / "first", b = scratch / "second";
    std::string error;
    ASSERT_TRUE(write_song_files(a.string(), &error)) << error;
    ASSERT_TRUE(write_song_files(b.string(), &error)) << error;
    for (const SongFile& song : song_files) {
        const std::vector<uint8_t> first = read_bytes(a / song.file_name), second = read_bytes(b / song.file_name);
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(first == second) << song.file_name;
    }
}

TEST(SongGeneration, AFolderThatCannotBeMadeIsReported) {
    const ScratchFolder scratch;
    const fs::path dir = scratch.path();
    // A plain file stands where the parent folder would have to be, so the folder cannot be made.
    std::ofstream(dir / "file") << "x";
    std::string error;
    EXPECT_FALSE(write_song_files((dir / "file" / "songs").string(), &error));
    EXPECT_NE(error.find("file/songs"), std::string::npos) << error;
}

}  // namespace
