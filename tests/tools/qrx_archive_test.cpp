// qrx pack, list and extract: round trips byte for byte, the archive layout
// the viewer reads, and the refusals (too many entries, long names, 2 GiB,
// names that would escape the folder), each leaving nothing half written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <sstream>

#include "tests/tools/support/tool_support.h"
#include "tools/qrx/commands.h"
#include "viewer/graphics/archive.h"

using namespace qrxtest;

namespace {

// Runs pack, list and extract on files in scratch folders, then checks the exit status, the
// messages and what is left on disk. Expected layouts come from make_archive and from offsets
// worked out by hand, so a mistake that pack and extract shared would still show. The fixture's
// folder holds inputs and archives, and tests that check where an extracted file lands use a
// second folder. Status 1 means the command failed at its work, 2 that its arguments were wrong.
// u32_at reads a little-endian number and needs four bytes from its position on.
uint32_t u32_at(const Bytes& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

class QrxArchive : public testing::Test {
protected:
    ScratchFolder folder;

    // Returns the full path, so a test can create an input file and name it in the command's
    // arguments in one expression.
    std::string put(const std::string& name, const Bytes& bytes) {
        std::string path = folder / name;
        write_bytes(path, bytes);
        return path;
    }
};

// The three entries cover every byte value, an entry with no data and a one-letter name, so both
// parts of the directory record that vary, name and size, take unlike values.
TEST_F(QrxArchive, PackWritesTheDirectoryThenTheDataInTheOrderGiven) {
    Bytes all_bytes;
    for (int i = 0; i < 256; ++i) all_bytes.push_back(static_cast<uint8_t>(i));
    std::vector<std::pair<std::string, Bytes>> files = {
        {"topa.jpg", all_bytes}, {"empty.txt", {}}, {"a", bytes_of("hello\r\n")}};
    // The first argument of pack is the archive to write, and the files follow in the order their
    // entries must have.
    std::vector<std::string> args = {folder / "out.qrx"};
    for (const auto& [name, bytes] : files) args.push_back(put(name, bytes));

    CommandRun run = run_command(qrx_pack, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // Byte for byte what the format says, with the data right after the
    // directory: 4 + (12 + 8) + (12 + 9) + (12 + 1) = 58.
    Bytes archive = read_bytes(folder / "out.qrx");
    EXPECT_EQ(archive, make_archive(files));
    EXPECT_EQ(u32_at(archive, 0), 3u);
    // The first record starts at 4, after the count. Four bytes and the 8 bytes of "topa.jpg" come
    // before its data offset, which therefore sits at 16 and must hold 58, the end of the
    // directory.
    EXPECT_EQ(u32_at(archive, 4 + 4 + 8), 58u);
    EXPECT_EQ(archive.size(), 58u + 256 + 0 + 7);

    ArchiveDirectory directory;
    std::string error;
    // Reads the same file with the viewer's own reader, since matching make_archive alone would
    // not show that the viewer accepts it.
    ASSERT_TRUE(read_archive_directory((folder / "out.qrx").c_str(), directory, error)) << error;
    EXPECT_EQ(directory.count, 3);
    // Positions count from 0, so the second file packed is entry 1, even though it is empty.
    EXPECT_EQ(find_archive_entry(directory, "empty.txt"), 1);
}

TEST_F(QrxArchive, ListAndExtractGiveBackEveryEntry) {
    std::vector<std::pair<std::string, Bytes>> files = {
        {"font3.pcx", Bytes(1000, 0xC3)}, {"editor.txt", bytes_of("<b>x</b>\r\n")}, {"nothing", {}}};
    std::vector<std::string> args = {folder / "issue.qrx"};
    for (const auto& [name, bytes] : files) args.push_back(put("in-" + name, bytes));
    // Entries are named by the file name alone, whatever folder they come from.
    for (size_t i = 1; i < args.size(); ++i) {
        // args[0] is the archive, so args[i] belongs to files[i - 1]. The path is replaced as
        // well, because the file no longer exists under its "in-" name.
        std::string renamed = folder / files[i - 1].first;
        std::rename(args[i].c_str(), renamed.c_str());
        args[i] = renamed;
    }
    ASSERT_EQ(run_command(qrx_pack, args).status, 0);

    CommandRun list = run_command(qrx_list, {folder / "issue.qrx"});
    ASSERT_EQ(list.status, 0) << list.err;
    std::istringstream lines(list.out);
    // The directory takes 4 + 21 + 22 + 19 = 66 bytes, where the first entry's data starts. Adding
    // the sizes 1000 and 10 gives 1066 and 1076 for the next two. The empty last entry still has
    // an offset, the end of the archive.
    size_t offset = 4 + (12 + 9) + (12 + 10) + (12 + 7);
    for (const auto& [name, bytes] : files) {
        std::string listed_name;
        size_t listed_offset = 0, listed_size = 0;
        // Splitting at white space works because no name here contains a space. A missing line
        // leaves the name empty and the numbers 0, which the name check catches.
        lines >> listed_name >> listed_offset >> listed_size;
        EXPECT_EQ(listed_name, name);
        EXPECT_EQ(listed_offset, offset);
        EXPECT_EQ(listed_size, bytes.size());
        offset += bytes.size();
    }
    std::string rest;
    EXPECT_FALSE(lines >> rest) << "more lines than entries";

    ScratchFolder out;
    for (const auto& [name, bytes] : files) {
        CommandRun run = run_command(qrx_extract, {folder / "issue.qrx", name, out / ("copy-" + name)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_bytes(out / ("copy-" + name)), bytes) << name;
    }
    // OUT may be a folder: the entry keeps its name there.
    ASSERT_EQ(run_command(qrx_extract, {folder / "issue.qrx", "font3.pcx", out.path()}).status, 0);
    EXPECT_EQ(read_bytes(out / "font3.pcx"), files[0].second);
}

// The working folder belongs to the whole process, so the test has to put it back for the tests
// that run after it.
TEST_F(QrxArchive, ExtractWithoutOutWritesNameInTheWorkingFolder) {
    std::string archive = put("a.qrx", make_archive({{"dot.pcx", bytes_of("dot")}}));
    ScratchFolder work;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    CommandRun run = run_command(qrx_extract, {archive, "dot.pcx"});
    // Goes back before the status is checked: a failed ASSERT returns from the test at once and
    // would leave the process in a scratch folder.
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(work.files(), std::vector<std::string>{"dot.pcx"});
    EXPECT_EQ(read_bytes(work / "dot.pcx"), bytes_of("dot"));
}

TEST_F(QrxArchive, ExtractNeverLetsAnEntryNameLeaveTheFolder) {
    // Archives made by other tools may carry any name bytes.
    ScratchFolder outer;
    // The folder handed to extract lies inside another scratch folder, so a file written one level
    // up by "../escaped.txt" would appear in outer and be noticed.
    const std::string inner = outer / "inner";
    std::filesystem::create_directory(inner);
    std::string archive = put("evil.qrx", make_archive({{"../escaped.txt", bytes_of("x")},
                                                        {"sub/deeper.txt", bytes_of("y")},
                                                        {"..", bytes_of("z")},
                                                        {"", bytes_of("w")}}));
    // The names cover a step upwards, a subfolder, the parent folder itself and no name. None of
    // them is a plain file name that could be added to the folder's path.
    for (const char* name : {"../escaped.txt", "sub/deeper.txt", "..", ""}) {
        // As OUT, a folder: the name would choose the place, so it is refused.
        CommandRun into_folder = run_command(qrx_extract, {archive, name, inner});
        EXPECT_EQ(into_folder.status, 1) << name;
        EXPECT_NE(into_folder.err.find(archive), std::string::npos) << into_folder.err;
    }
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(inner.c_str()), 0);
    // Without OUT the entry's name would again choose the place, so the same refusal must hold for
    // the working folder.
    CommandRun defaulted = run_command(qrx_extract, {archive, "../escaped.txt"});
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(defaulted.status, 1);
    // files() lists folders too, so outer must show "inner" and nothing else.
    EXPECT_EQ(outer.files(), std::vector<std::string>{"inner"});
    EXPECT_TRUE(std::filesystem::is_empty(inner));

    // Given an OUT file, the bytes go exactly there.
    CommandRun named = run_command(qrx_extract, {archive, "../escaped.txt", inner + "/safe.txt"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(read_bytes(inner + "/safe.txt"), bytes_of("x"));
    EXPECT_EQ(outer.files(), std::vector<std::string>{"inner"});
}

// Each limit is tried from both sides where that is cheap: 36 entries and a 255-byte name must
// pack, 37 entries and a 256-byte name must not. The refusals must name the file at fault, or the
// archive when no single file is to blame.
TEST_F(QrxArchive, PackRefusesWhatTheViewerCannotRead) {
    std::string small = put("small.txt", bytes_of("s"));
    // Element 0 is the archive path, so this list has 38 elements and the one copied from it
    // without the last has 37. The cases skip element 0, because the loop adds the archive path
    // itself.
    std::vector<std::string> thirty_seven = {folder / "out.qrx"};
    for (int i = 0; i < 37; ++i) thirty_seven.push_back(put("f" + std::to_string(i) + ".txt", bytes_of("x")));
    std::vector<std::string> thirty_six(thirty_seven.begin(), thirty_seven.end() - 1);
    // 251 letters and the 4 bytes of ".txt" make 255, the longest name accepted.
    std::string name255 = put(std::string(251, 'n') + ".txt", bytes_of("l"));
    // No file system here stores a 256-byte file name, so the name is refused
    // before the file is looked at.
    std::string name256 = folder / (std::string(252, 'n') + ".txt");
    std::string other_folder = folder / "other";
    std::filesystem::create_directory(other_folder);
    // Has the same file name as small but lies in another folder. Entries keep the file name
    // alone, so the two would collide in one archive.
    std::string twin = other_folder + "/small.txt";
    write_bytes(twin, bytes_of("t"));
    // A sparse file of exactly 2 GiB less the directory of one entry.
    std::string huge = folder / "huge.bin";
    int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The directory takes 4 + 12 + 8 = 24 bytes, 8 being the length of "huge.bin". With the data
    // the archive would be exactly 2147483648 bytes, one more than a signed 32-bit number holds.
    // ftruncate sets the size without writing data, so the test needs no 2 GiB of disk.
    ASSERT_EQ(ftruncate(fd, (int64_t{1} << 31) - (4 + 12 + 8)), 0);
    close(fd);

    struct Case {
        const char* what;
        std::vector<std::string> files;
        int status;
        std::string named;  // the file the message must name
        // Left empty it is found in any message, so that check passes by itself. It is looked at
        // only when `named` is set.
        std::string says = "";
    };
    const std::string out = folder / "out.qrx";
    const Case cases[] = {
        {"36 entries fill the directory", std::vector<std::string>(thirty_six.begin() + 1, thirty_six.end()), 0, ""},
        {"37 entries", std::vector<std::string>(thirty_seven.begin() + 1, thirty_seven.end()), 1, out, "at most 36"},
        {"a 255-byte name", {name255}, 0, ""},
        {"a 256-byte name", {small, name256}, 1, name256, "at most 255"},
        {"two entries of one name", {small, twin}, 1, twin},
        {"a missing file", {small, folder / "missing.jpg"}, 1, folder / "missing.jpg"},
        {"a folder", {other_folder}, 1, other_folder},
        {"an archive of 2 GiB", {huge}, 1, out},
    };
    for (const Case& c : cases) {
        // Clears the result of the case before, or the check that a refused pack leaves no archive
        // would see the old one. It is no error if the file is not there.
        std::filesystem::remove(out);
        std::vector<std::string> args = {out};
        args.insert(args.end(), c.files.begin(), c.files.end());
        CommandRun run = run_command(qrx_pack, args);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_EQ(file_exists(out), c.status == 0) << c.what;
        if (!c.named.empty()) {
            EXPECT_NE(run.err.find(c.named), std::string::npos) << c.what << ": " << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
        }
    }
    // No temporary is ever left beside the archive.
    for (const std::string& name : folder.files()) EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
}

// Packs once, then makes later runs fail at different stages and compares the archive with its
// first content. The two.txt written for the second run serves the later ones as well.
TEST_F(QrxArchive, AFailedPackKeepsTheOldArchive) {
    std::string archive = folder / "issue.qrx";
    ASSERT_EQ(run_command(qrx_pack, {archive, put("one.txt", bytes_of("1"))}).status, 0);
    Bytes before = read_bytes(archive);
    // The first file can be read and the second is missing, so the run has to fail although part
    // of its input is good.
    EXPECT_EQ(run_command(qrx_pack, {archive, put("two.txt", bytes_of("2")), folder / "gone.txt"}).status, 1);
    // Failures once writing has begun: a file that does not keep the size it
    // had (the kernel's files report 0 bytes and then give more), and an
    // archive path that a folder holds.
    CommandRun grew = run_command(qrx_pack, {archive, folder / "two.txt", "/proc/self/status"});
    EXPECT_EQ(grew.status, 1);
    EXPECT_NE(grew.err.find("/proc/self/status"), std::string::npos) << grew.err;
    // The folder has something in it, so a finished file cannot take its place by a rename.
    std::filesystem::create_directories(folder / "taken/inside");
    EXPECT_EQ(run_command(qrx_pack, {folder / "taken", folder / "two.txt"}).status, 1);
    EXPECT_EQ(read_bytes(archive), before);
    // The exact list also shows that no temporary stayed behind after any of the three failures.
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"issue.qrx", "one.txt", "taken", "two.txt"}));
}

TEST_F(QrxArchive, DamagedArchivesAndMissingEntriesFailNamingTheArchive) {
    Bytes good = make_archive({{"bak5.jpg", bytes_of("0123456789")}});
    Bytes cut = good;
    // The archive has 4 + 12 + 8 + 10 = 34 bytes and is cut to 33, so the directory is whole but
    // promises one byte more than there is.
    cut.resize(cut.size() - 1);  // the entry's data runs past the end
    Bytes many = make_archive({});
    // Turns the low byte of the count from 0 into 37, one above the limit, with no directory
    // records behind it.
    many[0] = 37;
    const std::string damaged = put("cut.qrx", cut), too_many = put("many.qrx", many), fine = put("good.qrx", good);
    for (const std::string& archive : {damaged, too_many, folder / "absent.qrx"}) {
        CommandRun list = run_command(qrx_list, {archive});
        EXPECT_EQ(list.status, 1) << archive;
        EXPECT_NE(list.err.find(archive), std::string::npos) << list.err;
        EXPECT_EQ(run_command(qrx_extract, {archive, "bak5.jpg", folder / "x"}).status, 1) << archive;
    }
    // Entry names are matched with their case: "BAK5.JPG" does not find "bak5.jpg".
    CommandRun missing = run_command(qrx_extract, {fine, "BAK5.JPG", folder / "x"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("BAK5.JPG"), std::string::npos) << missing.err;
    // Every extract in this test was given the same OUT, so one look at the end covers them all.
    EXPECT_FALSE(file_exists(folder / "x"));
}

// The usage text goes to standard output when help was asked for and to standard error when the
// arguments were wrong. The counts tried lie outside what the commands take: pack needs an archive
// and at least one file, list exactly one argument, extract two or three.
TEST(QrxUsage, WrongArgumentsGiveStatusTwoAndHelpGivesZero) {
    struct Case {
        int (*command)(int, char**);
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {qrx_pack, {}, 2},         {qrx_pack, {"out.qrx"}, 2},  {qrx_list, {}, 2},
        {qrx_list, {"a", "b"}, 2}, {qrx_extract, {"a.qrx"}, 2}, {qrx_extract, {"a", "b", "c", "d"}, 2},
        {qrx_pack, {"--help"}, 0}, {qrx_extract, {"-h"}, 0},    {qrx_list, {"--help"}, 0},
    };
    for (const Case& c : cases) {
        CommandRun run = run_command(c.command, c.args);
        EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.args);
        EXPECT_NE((c.status == 0 ? run.out : run.err).find("usage: qrx"), std::string::npos);
    }
}

}  // namespace
