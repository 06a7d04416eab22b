// The musicgen program: writes the three modules into the folder it is
// given, from whatever working directory; reports a missing argument and an
// unusable folder; and openmpt123 reads each module without a warning.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;
using qrxtest::ScratchFolder;

namespace {

// Each case puts together a shell command, run() sends it through popen, and the case compares the
// exit status and the joined output with what it expects. The fixture gives each test its own
// scratch folder, with an empty folder inside it from which a relative output path can be tried.
// The last case feeds the generated files to openmpt123 and so needs that program on the PATH.
const fs::path MUSICGEN = fs::path(QRX_BINARY_DIR) / "tools" / "musicgen" / "musicgen";

struct Outcome {
    // Stays -1 when the command could not be started.
    int status = -1;
    std::string output;  // standard output and standard error together
};

Outcome run(const std::string& command) {
    Outcome r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = pclose(pipe);
    // An exit code exists only after a normal exit; a program ended by a signal is reported as -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class MusicgenProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(MUSICGEN)) << "musicgen is not built: " << MUSICGEN;
        fs::create_directories(dir_ / "elsewhere");
    }
    ScratchFolder scratch_;
    // Taken from scratch_, which must stay declared above it: members are initialised in the order
    // of their declaration.
    const fs::path dir_ = scratch_.path();
};

TEST_F(MusicgenProgram, WritesTheModulesIntoARelativeFolderFromAnyDirectory) {
    const Outcome r = run("cd '" + (dir_ / "elsewhere").string() + "' && '" + MUSICGEN.string() + "' out/music");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    for (const char* name : {"aurora.xm", "lagoon.xm", "stomper.xm"})
        EXPECT_GT(fs::file_size(dir_ / "elsewhere" / "out" / "music" / name), 10000u) << name;
}

TEST_F(MusicgenProgram, WithoutAFolderItShowsItsUsage) {
    // No argument, two arguments, and one that is an empty string once the shell has removed the
    // quotes.
    for (const std::string args : {"", "a b", "''"}) {
        const Outcome r = run("'" + MUSICGEN.string() + "' " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.output, "usage: musicgen OUT_DIR\n") << args;
    }
}

TEST_F(MusicgenProgram, AFolderInsideAFileEndsWithAMessage) {
    // The unnamed stream closes at the end of the statement, so the file is on disk before the
    // command runs.
    std::ofstream(dir_ / "plain") << "x";
    const Outcome r = run("'" + MUSICGEN.string() + "' '" + (dir_ / "plain" / "music").string() + "'");
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(r.output.rfind("musicgen: cannot make directory " + (dir_ / "plain" / "music").string(), 0), 0u)
        << r.output;
}

TEST_F(MusicgenProgram, Openmpt123ReadsEveryModuleWithoutAWarning) {
    ASSERT_EQ(run("command -v openmpt123").status, 0)
        << "openmpt123 is not installed (scripts/install-deps.sh installs it)";
    ASSERT_EQ(run("'" + MUSICGEN.string() + "' '" + dir_.string() + "'").status, 0);
    for (const char* name : {"aurora.xm", "lagoon.xm", "stomper.xm"}) {
        const Outcome r = run("openmpt123 --info '" + (dir_ / name).string() + "'");
        EXPECT_EQ(r.status, 0) << name << "\n" << r.output;
        EXPECT_NE(r.output.find("Type.......: xm"), std::string::npos) << r.output;
        std::string lower = r.output;
        // tolower is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lower.find("warning"), std::string::npos) << name << "\n" << r.output;
        EXPECT_EQ(lower.find("error"), std::string::npos) << name << "\n" << r.output;
    }
}

}  // namespace
