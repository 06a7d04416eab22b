// The keyboard snapshot: state bytes to 0/1, lost input re-acquired, any
// other failure fatal.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "tests/support/expect_fatal.h"
#include "viewer/shell/frame_clock.h"
#include "viewer/shell/keyboard.h"

using namespace qrxtest;

namespace {

class Keyboard : public testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }
};

KeySnapshot raw(std::initializer_list<std::pair<int, uint8_t>> bytes) {
    KeySnapshot s{};
    for (auto [k, v] : bytes) s[static_cast<size_t>(k)] = v;
    return s;
}

}  // namespace

TEST_F(Keyboard, OnlyBitSevenCounts) {
    ASSERT_EQ(init_keyboard(), 0);
    fake.script.push_back(raw({{0x01, 0x80}, {0x1C, 0xFF}, {0xC8, 0x7F}, {0xD0, 0x01}}));
    EXPECT_EQ(read_keyboard(), 0);
    EXPECT_EQ(key_down[0x01], 1);
    EXPECT_EQ(key_down[0x1C], 1);
    EXPECT_EQ(key_down[0xC8], 0);
    EXPECT_EQ(key_down[0xD0], 0);
}

TEST_F(Keyboard, HeldKeysStayHeldAndReleaseInTheNextSnapshot) {
    ASSERT_EQ(init_keyboard(), 0);
    fake_hold({KEY_DOWN}, 3);
    fake_hold({}, 1);
    for (int i = 0; i < 3; ++i) {
        read_keyboard();
        EXPECT_EQ(key_down[KEY_DOWN], 1) << i;
    }
    read_keyboard();
    EXPECT_EQ(key_down[KEY_DOWN], 0);
}

TEST_F(Keyboard, WithoutADeviceNothingIsRead) {
    EXPECT_EQ(read_keyboard(), 0);
    EXPECT_EQ(fake.keyboard_reads, 0);
    for (uint8_t k : key_down) EXPECT_EQ(k, 0);
}

TEST_F(Keyboard, SetupStopsAtTheFirstFailingStep) {
    fake.results["keyboard_set_format"] = KEYBOARD_ERR_GENERIC;
    EXPECT_EQ(init_keyboard(), KEYBOARD_ERR_GENERIC);
    EXPECT_EQ(fake_call_index("keyboard_acquire"), -1);
    // What was created is released at shutdown.
    shutdown_keyboard();
    EXPECT_GE(fake_call_index("keyboard_release_device"), 0);
    EXPECT_GE(fake_call_index("keyboard_release"), 0);
}

TEST_F(Keyboard, LostInputIsReacquiredAndReadAgain) {
    ASSERT_EQ(init_keyboard(), 0);
    fake.calls.clear();
    fake.result_queue["keyboard_get_state"] = {KEYBOARD_ERR_INPUT_LOST};
    fake_hold({KEY_RETURN});
    EXPECT_EQ(read_keyboard(), 0);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"keyboard_acquire"});
    EXPECT_EQ(key_down[KEY_RETURN], 1);
}

TEST_F(Keyboard, FailedReacquireKeepsThePreviousSnapshot) {
    ASSERT_EQ(init_keyboard(), 0);
    fake_hold({KEY_ESCAPE});
    read_keyboard();
    fake.result_queue["keyboard_get_state"] = {KEYBOARD_ERR_INPUT_LOST};
    fake.result_queue["keyboard_acquire"] = {KEYBOARD_ERR_GENERIC};
    EXPECT_EQ(read_keyboard(), KEYBOARD_ERR_GENERIC);
    EXPECT_EQ(key_down[KEY_ESCAPE], 1);
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(Keyboard, AnyOtherReadFailureIsFatal) {
    ASSERT_EQ(init_keyboard(), 0);
    fake.result_queue["keyboard_get_state"] = {KEYBOARD_ERR_GENERIC};
    const FatalEnd end = expect_fatal([] { read_keyboard(); });
    if (!end.ended) return;
    EXPECT_EQ(end.status, 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Error updating keyboard");
    EXPECT_EQ(fake.messages[0].caption, "!Quorlix Issue Six!");
}

// A key that went down and up again between two snapshots reads as held in
// the second one only when the two were taken a frame apart by a running
// screen; after a pause in reading it is stale and dropped.
struct PressCase {
    const char* name;
    bool snapshot_before;  // a snapshot was taken before the press
    int frames_between;    // frame slots between that snapshot and the next
    uint64_t pause_us;     // time spent besides the frame slots
    bool reads_held;
    friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class KeyboardPress : public Keyboard, public testing::WithParamInterface<PressCase> {};

const PressCase press_cases[] = {
    {"same_frame", true, 0, 0, true},         {"next_frame", true, 1, 0, true},
    {"slow_frame", true, 1, 60000, true},     {"song_strip_pass", true, 2, 0, true},
    {"three_frames", true, 3, 0, false},      {"intro_long", true, 157, 0, false},
    {"message_box", true, 0, 3000000, false}, {"first_snapshot", false, 0, 0, false},
};

TEST_P(KeyboardPress, CountsOnlyBetweenConsecutiveSnapshots) {
    const PressCase& c = GetParam();
    ASSERT_EQ(init_keyboard(), 0);
    if (c.snapshot_before) {
        fake_hold({});
        read_keyboard();
    }
    for (int i = 0; i < c.frames_between; ++i) wait_for_frame_slot();
    fake.clock_us += c.pause_us;
    fake_tap(KEY_RETURN);
    fake_hold({});
    read_keyboard();
    EXPECT_EQ(key_down[KEY_RETURN], c.reads_held ? 1 : 0);
    // Once only: the next snapshot shows the key released.
    fake_hold({});
    read_keyboard();
    EXPECT_EQ(key_down[KEY_RETURN], 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardPress, testing::ValuesIn(press_cases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });
