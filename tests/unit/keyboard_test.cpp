// The keyboard snapshot: state bytes to 0/1, lost input re-acquired, any
// other failure fatal.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/test_issue.h"
#include "viewer/shell/keyboard.h"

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
    try {
        read_keyboard();
        FAIL() << "read_keyboard returned";
    } catch (const FakeExit& e) {
        EXPECT_EQ(e.status, 1);
    }
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Error updating keyboard");
    EXPECT_EQ(fake.messages[0].caption, "!Quorlix Issue Six!");
}
