// The qrx program as its users meet it: --version, the help of every
// command, the manual page naming every command, and error lines that
// begin "qrx:" and name the file, the entry and the reason.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/support/tool_support.h"

using namespace qrxtest;

namespace {

// Starts the built program through the shell and checks its exit status and the text it prints.
// run_qrx works inside the fixture's scratch folder, so relative names in the arguments appear in
// the messages exactly as typed. It collects both output streams from files there, and the tests
// compare whole lines or the start of the text. One test reads the manual page from the source
// folder instead and runs no command.
const std::string qrx = std::string(QRX_BINARY_DIR) + "/qrx";

// The status stays -1 unless the shell exited normally, so a run that could not be started is not
// taken for success.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs qrx with the arguments (each quoted for the shell) in `folder`.
ProgramRun run_qrx(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
    // The cd comes first, so the output files named below land in the scratch folder too. Single
    // quotes keep spaces and empty arguments whole, but no argument may itself contain a single
    // quote.
    std::string command = "cd '" + folder.path() + "' && '" + qrx + "'";
    for (const std::string& a : arguments) command += " '" + a + "'";
    command += " >out.txt 2>err.txt";
    ProgramRun run;
    const int raw = std::system(command.c_str());
    // system returns a wait status, not the exit code: on Linux an exit with 2 comes back as 512,
    // and WEXITSTATUS gives 2 again. qrx is the last command in the line, so its code is also the
    // shell's.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const Bytes out = read_bytes(folder / "out.txt"), err = read_bytes(folder / "err.txt");
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

// A newline at the end adds no empty line: "a\nb\n" gives two elements, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Both the help and the manual page are checked against this list, so a new command has to be
// added here to be covered.
const char* const command_names[] = {"pack", "list", "extract", "export", "text", "lint", "render"};

class QrxProgram : public testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so a missing program gives one
    // clear message and not a row of failed comparisons.
    void SetUp() override { ASSERT_TRUE(file_exists(qrx)) << "qrx is not built: " << qrx; }
    ScratchFolder folder;
};

TEST_F(QrxProgram, VersionAndTheHelpOfEveryCommand) {
    ProgramRun version = run_qrx(folder, {"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 looks at the very start only, which makes it a test for a prefix.
    EXPECT_EQ(version.out.rfind("qrx (Quorlix issue six) 6.", 0), 0u) << version.out;

    ProgramRun list = run_qrx(folder, {"--help"});
    EXPECT_EQ(list.status, 0);
    for (const char* name : command_names) {
        SCOPED_TRACE(name);
        // The space after the name keeps a longer command name from counting as this one.
        EXPECT_NE(list.out.find(std::string("  qrx ") + name + " "), std::string::npos);
        for (const char* help : {"--help", "-h"}) {
            // The help option stands after another argument. It must still win, and ARG must not
            // be treated as a file, which would put an error on standard error.
            ProgramRun run = run_qrx(folder, {name, "ARG", help});
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out.rfind(std::string("usage: qrx ") + name, 0), 0u) << run.out;
            EXPECT_NE(run.out.find("\narguments:\n"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(std::string("\nexample:\n  qrx ") + name + " "), std::string::npos) << run.out;
        }
    }
}

TEST_F(QrxProgram, TheManualPageDescribesEveryCommand) {
    std::ifstream in(std::string(QRX_SOURCE_DIR) + "/packaging/qrx.1");
    // Stream iterators keep every space and newline, which the searches below rely on. If the page
    // cannot be opened the text is empty and each search fails.
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* name : command_names) {
        // The newline after the name makes it end the line, so a longer name does not match.
        EXPECT_NE(page.find(std::string(".B qrx ") + name + "\n"), std::string::npos) << name << " in the synopsis";
        EXPECT_NE(page.find(std::string(".TP\n.B ") + name + "\n"), std::string::npos) << name << " described";
    }
    // In the page's source a hyphen meant literally is written with a backslash before it.
    EXPECT_NE(page.find("\\-\\-version"), std::string::npos);
}

TEST_F(QrxProgram, EveryErrorLineBeginsWithQrxAndNamesWhatAndWhy) {
    const Bytes palette(768, 3);
    // Both window edges count, so 0..3 by 0..2 is 4 x 3 pixels, matching the 12 index bytes.
    Bytes planar = make_pcx(PcxWindow{0, 0, 3, 2}, Bytes(12, 1), palette);
    planar[3] = 1;   // 16 colours in four 1-bit planes, whose rows the window's
    planar[65] = 4;  // width does not describe either
    write_bytes(folder / "issue.qrx", make_archive({{"planar.pcx", planar}, {"a.txt", bytes_of("text")}}));
    write_bytes(folder / "bad.txt", bytes_of("\xE2\x82\xAC\n"));  // a euro sign: no Latin-1 code
    struct Case {
        std::vector<std::string> arguments;
        std::string line;  // the first line of standard error
    };
    // Lines about an entry read archive, entry, reason; those about a file on disk leave out the
    // entry. Paths stay as given, and the system's own wording comes last where opening a file
    // failed.
    const Case cases[] = {
        {{"list", "missing.qrx"}, "qrx: missing.qrx: cannot open: No such file or directory"},
        {{"lint", "missing.qrx"}, "qrx: missing.qrx: cannot open: No such file or directory"},
        {{"render", "missing.qrx", "a.txt", "a.png"}, "qrx: missing.qrx: cannot open: No such file or directory"},
        {{"extract", "issue.qrx", "b.txt"}, "qrx: issue.qrx: no entry named \"b.txt\""},
        {{"extract", "issue.qrx", "a.txt", "no/such/folder/a.txt"},
         "qrx: no/such/folder/a.txt: its folder does not exist"},
        // A folder that is there but takes no new file, with the same error
        // number as a missing one.
        {{"extract", "issue.qrx", "a.txt", "/proc/a.txt"},
         "qrx: /proc/a.txt: cannot create a file in its folder: No such file or directory"},
        {{"export", "issue.qrx", "planar.pcx", "p.png"},
         "qrx: issue.qrx: planar.pcx: not a 256-colour PCX (1 bit in 4 planes); the viewer reads 8 bits in one plane"},
        {{"export", "issue.qrx", "a.txt", "p.png"}, "qrx: issue.qrx: a.txt: neither a JPEG nor a PCX picture"},
        {{"pack", "out.qrx", "missing.pcx"}, "qrx: missing.pcx: cannot open: No such file or directory"},
        {{"list"}, "qrx: wrong arguments"},
        {{}, "qrx: no command given"},
        {{"frobnicate"}, "qrx: unknown command \"frobnicate\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        ProgramRun run = run_qrx(folder, c.arguments);
        EXPECT_NE(run.status, 0);
        const std::vector<std::string> err = lines(run.err);
        // Stops here when nothing was printed, since err[0] would not exist.
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err[0], c.line);
        // Only the usage reminder may follow.
        for (size_t i = 1; i < err.size(); ++i)
            EXPECT_TRUE(err[i].rfind("usage: qrx", 0) == 0 || err[i].rfind("Try 'qrx --help'", 0) == 0) << err[i];
    }
}

}  // namespace
