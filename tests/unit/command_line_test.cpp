// The viewer's command line: what each option asks for, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/shell/command_line.h"

namespace {

// Runs the option parser on short argument lists and checks the action it returns, with the
// display settings for a run or the error text for a refusal. The helper puts a program name in
// front, as the parser expects in argv[0]. The list has no closing null, so the parser must go by
// the count it is given.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "viewer");
    return parse_command_line(static_cast<int>(args.size()), args.data());
}

// One accepted command line and the display settings it must give.
struct RunCase {
    std::vector<const char*> args;
    bool window;
    int32_t monitor;
    bool integer_scale;
};

// The empty list fixes the defaults: full screen, monitor 0, no integer scaling. When --window and
// --fullscreen are both given, the later one wins.
const RunCase run_cases[] = {
    {{}, false, 0, false},
    {{"--window"}, true, 0, false},
    {{"--window", "--fullscreen"}, false, 0, false},
    {{"--fullscreen", "--window"}, true, 0, false},
    {{"--display", "1"}, false, 1, false},
    {{"--display=2", "--integer-scale"}, false, 2, true},
    {{"--integer-scale", "--window", "--display", "0"}, true, 0, true},
};

}  // namespace

TEST(CommandLine, OptionsChooseHowTheMagazineIsShown) {
    for (const RunCase& c : run_cases) {
        const CommandLine r = parse(c.args);
        // Joins the arguments into one string so that a failure tells which row it came from.
        std::string seen;
        for (const char* a : c.args) seen += std::string(a) + " ";
        ASSERT_EQ(r.action, CommandLine::RUN) << seen << r.error;
        EXPECT_EQ(r.display.window, c.window) << seen;
        EXPECT_EQ(r.display.monitor, c.monitor) << seen;
        EXPECT_EQ(r.display.integer_scale, c.integer_scale) << seen;
    }
}

TEST(CommandLine, HelpAndVersionWinOverEverythingAfterThem) {
    EXPECT_EQ(parse({"--help"}).action, CommandLine::HELP);
    EXPECT_EQ(parse({"-h"}).action, CommandLine::HELP);
    // --bogus alone is refused, but after --help it no longer changes the answer.
    EXPECT_EQ(parse({"--window", "--help", "--bogus"}).action, CommandLine::HELP);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::VERSION);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    // A monitor number has to be plain digits: a sign, a trailing letter or an empty value is
    // refused, and so is a missing one. Option names are case-sensitive.
    const std::vector<std::vector<const char*>> refused = {
        {"--bogus"},         {"-w"},
        {"quorlix6.qrx"},    {"--display"},
        {"--display", "x"},  {"--display", "-1"},
        {"--display", "1x"}, {"--display="},
        {"--display", "+1"}, {"--Window"},
    };
    for (const auto& args : refused) {
        const CommandLine r = parse(args);
        EXPECT_EQ(r.action, CommandLine::BAD) << args.back();
        EXPECT_FALSE(r.error.empty()) << args.back();
    }
    EXPECT_EQ(parse({"--bogus"}).error, "unknown option --bogus");
}
