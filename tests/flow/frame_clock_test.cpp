// The whole viewer against the fake platform's clock: every frame takes
// 1/60 s with VSync on and off, a late frame leaves the next ones their
// whole time, and a key tapped while no screen was reading is not acted on
// by the screen that reads next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/shell/frame_clock.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

constexpr int INTRO_FRAMES = 157;

class FrameClock : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        reset_everything();
        write_test_issue(dir.path());
        write_settings(dir.path(), Settings{3, static_cast<uint8_t>(GetParam() ? 1 : 0), 0, 0});
        // A flow that does not end as planned stops early instead of
        // reading idle snapshots for a long time.
        fake.idle_reads_left = 200;
    }
    void TearDown() override { reset_everything(); }

    // The viewer through the intro into the contents, `menu_frames` passes
    // there, then the quit keys.
    void run_into_contents(int menu_frames) {
        fake_hold({}, menu_frames);
        fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
        ASSERT_EQ(run_viewer(), 0);
    }

    // The time between successive presents, in microseconds.
    static std::vector<uint64_t> intervals() {
        std::vector<uint64_t> out;
        for (size_t i = 1; i < fake.present_times.size(); ++i)
            out.push_back(fake.present_times[i] - fake.present_times[i - 1]);
        return out;
    }

    ScratchFolder dir{Cwd::enter};
};

}  // namespace

TEST_P(FrameClock, EveryFrameTakesOneSixtiethOfASecond) {
    run_into_contents(300);
    ASSERT_GT(fake.presents, INTRO_FRAMES + 300);
    for (uint64_t d : intervals()) ASSERT_TRUE(d == 16666 || d == 16667) << d;
    // No drift: N frames take N/60 s to the microsecond, the intro's 157
    // (after the start-up's black frame) 2.617 s.
    const std::vector<uint64_t>& t = fake.present_times;
    EXPECT_NEAR(static_cast<double>(t[1 + INTRO_FRAMES] - t[1]), 157e6 / 60, 1.0);
    EXPECT_NEAR(static_cast<double>(t.back() - t.front()), static_cast<double>(t.size() - 1) * 1e6 / 60, 1.0);
    // Each wait slept; the VSync wait comes on top of the clock's, when set.
    EXPECT_EQ(fake.sleeps, fake.presents - 1);
    EXPECT_EQ(fake.vblank_waits, GetParam() ? fake.presents : 0);
}

// Through every screen: the selector rising, choosing and sinking, the quit
// quiz (Escape waited out on entry, Return on leaving), an article and back.
// A wait for a key's release takes its slots without presenting, so frames
// lie whole sixtieths of a second apart, never less than one, and the run
// takes exactly as long as the slots it took.
TEST_P(FrameClock, EveryScreenKeepsTheSixtiethOfASecond) {
    fake_hold({}, 3);
    fake_hold({KEY_M});          // the selector rises
    fake_hold({KEY_RIGHT});      // the next song
    fake_hold({});               // released
    fake_hold({KEY_RETURN});     // taken
    fake_hold({}, 3);            // released, sunk, the contents again
    fake_hold({KEY_ESCAPE}, 3);  // the quiz, Escape still held twice
    fake_hold({});               // released
    fake_hold({KEY_RETURN}, 3);  // stay
    fake_hold({}, 2);            // released, the contents
    fake_hold({KEY_RETURN});     // the entry under the bar
    fake_hold({}, 2);
    fake_hold({KEY_ESCAPE});  // back
    fake_hold({}, 3);
    run_into_contents(0);
    EXPECT_TRUE(fake.script.empty());
    const std::vector<uint64_t> d = intervals();
    ASSERT_GT(d.size(), static_cast<size_t>(INTRO_FRAMES + 2 * 49));
    bool waited_out = false;
    for (uint64_t us : d) {
        const uint64_t slots = (us * 60 + 500000) / 1000000;
        ASSERT_GE(slots, 1u) << us;
        ASSERT_NEAR(static_cast<double>(us), static_cast<double>(slots) * 1e6 / 60, 1.0);
        waited_out = waited_out || slots > 1;
    }
    EXPECT_TRUE(waited_out);
    const std::vector<uint64_t>& t = fake.present_times;
    EXPECT_NEAR(static_cast<double>(t.back() - t.front()), static_cast<double>(frame_slots_taken() - 1) * 1e6 / 60,
                1.0);
}

TEST_P(FrameClock, ALateFrameDoesNotShortenTheNextOnes) {
    // The work of frame 200 takes 50 ms: it goes out late, and every frame
    // after it has its whole 1/60 s again.
    fake.on_present = [] {
        if (fake.presents == 199) fake.clock_us += 50000;
    };
    run_into_contents(300);
    const std::vector<uint64_t> d = intervals();
    ASSERT_GT(d.size(), 260u);
    EXPECT_EQ(d[198], 50000u);
    for (size_t i = 199; i < d.size(); ++i) ASSERT_GE(d[i], 16666u) << i;
    EXPECT_NEAR(static_cast<double>(fake.present_times.back() - fake.present_times[199]),
                static_cast<double>(fake.present_times.size() - 200) * 1e6 / 60, 1.0);
}

// Return tapped during the intro (to skip it) is not taken by the contents
// as an order to open the entry under the bar: the quit keys that follow
// reach the contents and end the viewer.
TEST_P(FrameClock, ReturnTappedDuringTheIntroLeavesTheContentsShown) {
    fake.on_present = [] {
        if (fake.presents == 50 || fake.presents == INTRO_FRAMES) fake_tap(KEY_RETURN);
    };
    run_into_contents(3);
    EXPECT_TRUE(fake.presses == KeySnapshot{});
}

// The same for Return tapped while the song selector sinks: the contents
// it sinks back to stay shown.
TEST_P(FrameClock, ReturnTappedWhileTheSelectorSinksLeavesTheContentsShown) {
    fake_hold({}, 2);
    fake_hold({KEY_M});
    fake_hold({KEY_RETURN});  // the selector takes the song shown
    int after_choice = -1;
    fake.on_read = [&](KeySnapshot& s) {
        if (s[KEY_RETURN]) after_choice = 0;
    };
    fake.on_present = [&] {
        if (after_choice >= 0 && ++after_choice == 20) fake_tap(KEY_RETURN);
    };
    run_into_contents(3);
    EXPECT_GE(after_choice, 49);
}

// A tap between two passes of the contents still counts: it opens the
// entry under the bar, and the quit keys then reach the article, which
// ignores them, so the flow runs out of snapshots.
TEST_P(FrameClock, ReturnTappedBetweenTwoPassesOfTheContentsOpensTheEntry) {
    fake_hold({}, 3);
    fake.on_read = [](KeySnapshot&) {
        if (fake.keyboard_reads == 3) fake_tap(KEY_RETURN);
    };
    fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
    EXPECT_THROW(run_viewer(), FakeScriptExhausted);
}

INSTANTIATE_TEST_SUITE_P(VSync, FrameClock, testing::Bool(),
                         [](const auto& case_info) { return std::string(case_info.param ? "on" : "off"); });
