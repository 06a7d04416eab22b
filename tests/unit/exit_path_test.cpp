// The exit path: the steps subsystems register run around the message box in
// the order they were added, a catcher takes the message in place of the box
// and the exit, and a close request goes to the handler the program set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/support/viewer_support.h"
#include "viewer/shell/fatal.h"
#include "viewer/shell/keyboard.h"

using namespace qrxtest;

namespace {

// Ends the viewer in several ways and checks the order of what happens on the way out. Exit steps
// write their names into the fake's call list, so they appear in sequence with the message box and
// the exit. The fake exit is an exception that carries the status; run_to_end runs a body and
// hands that status back. Steps, catcher and close handler are global state, so a reset surrounds
// the tests.
class ExitPath : public testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }

    // The calls from the first step on, with the steps among them.
    static std::vector<std::string> calls_from(const std::string& first) {
        std::vector<std::string> tail;
        // fake_call_index gives -1 for a call that was not made; the loop then does not run and
        // the result is empty.
        for (long i = fake_call_index(first); i >= 0 && i < static_cast<long>(fake.calls.size()); ++i)
            tail.push_back(fake.calls[static_cast<size_t>(i)]);
        return tail;
    }

    // Takes a plain function pointer, so the lambdas passed to it can't capture anything.
    static int status_of(void (*body)()) { return run_to_end(body).status; }
};

void step_a() { fake.calls.push_back("step_a"); }
void step_b() { fake.calls.push_back("step_b"); }
void step_c() { fake.calls.push_back("step_c"); }
void step_d() { fake.calls.push_back("step_d"); }

// Kept at file level because the catcher is a plain function and has no other place to leave the
// message.
std::string caught;
[[noreturn]] void catch_message(const char* message) {
    caught = message;
    // A catcher must not return. The status -2 can't be mistaken for the 1 of a fatal error or the
    // 0 of a setup error.
    throw FakeExit{-2};
}

}  // namespace

TEST_F(ExitPath, StepsRunAroundTheMessageInTheOrderTheyWereAdded) {
    // The two kinds are added alternately to show that order counts within a kind: b and d run
    // before the box, a and c after it.
    add_exit_step(step_a, ExitStepTime::after_message);
    add_exit_step(step_b, ExitStepTime::before_message);
    add_exit_step(step_c, ExitStepTime::after_message);
    add_exit_step(step_d, ExitStepTime::before_message);
    add_exit_step(step_a, ExitStepTime::before_message);  // already there: keeps its place
    EXPECT_EQ(status_of([] { fatal_error("Boom\n"); }), 1);
    EXPECT_EQ(calls_from("step_b"),
              (std::vector<std::string>{"step_b", "step_d", "sys_message_box(!Quorlix Issue Six!)", "step_a", "step_c",
                                        "sys_exit(1)"}));
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Boom\n");
    EXPECT_EQ(fake.messages[0].style, MB_ICONERROR);
}

TEST_F(ExitPath, ARemovedStepDoesNotRunAndTheSetupErrorRunsNone) {
    add_exit_step(step_a, ExitStepTime::before_message);
    add_exit_step(step_b, ExitStepTime::after_message);
    remove_exit_step(step_a);
    remove_exit_step(step_c);  // never added: nothing happens
    EXPECT_EQ(status_of([] { fatal_error("x"); }), 1);
    EXPECT_EQ(fake_call_index("step_a"), -1);
    EXPECT_GT(fake_call_index("step_b"), fake_call_index("sys_message_box"));

    // Clears the recorded calls. step_b has not been removed, yet the setup error must show its
    // box and exit with status 0 without running it.
    fake_reset();
    EXPECT_EQ(status_of([] { fatal_setup_error("DirectX Surface"); }), 0);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"sys_message_box(!Error!)", "sys_exit(0)"}));
}

TEST_F(ExitPath, ACatcherGetsTheMessageAfterEveryStepInPlaceOfTheBoxAndTheExit) {
    add_exit_step(step_a, ExitStepTime::after_message);
    add_exit_step(step_b, ExitStepTime::before_message);
    set_fatal_catcher(catch_message);
    EXPECT_EQ(status_of([] { fatal_error("Image to wide\n"); }), -2);
    EXPECT_EQ(caught, "Image to wide\n");
    // The whole list is compared, so a message box or a sys_exit call beside the catcher would
    // fail the test.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"step_b", "step_a"}));

    fake_reset();
    EXPECT_EQ(status_of([] { fatal_setup_error("DirectX Modeset"); }), -2);
    EXPECT_EQ(caught, "DirectX Modeset");
    EXPECT_TRUE(fake.calls.empty());

    // A null pointer takes the catcher out, and the box and status 1 come back.
    set_fatal_catcher(nullptr);
    EXPECT_EQ(status_of([] { fatal_error("x"); }), 1);
    EXPECT_EQ(fake.messages.size(), 1u);
}

TEST_F(ExitPath, ACloseRequestGoesToTheCloseHandlerOrEndsWithStatusZero) {
    ASSERT_EQ(init_keyboard(), 0);
    // The request stays set after the first read, so the second one below meets it again without
    // setting it anew.
    fake.close_requested = true;
    EXPECT_EQ(status_of([] { read_keyboard(); }), 0);
    // The close request is handled before the keyboard is polled.
    EXPECT_EQ(fake_call_index("keyboard_get_state"), -1);

    set_close_handler([] {
        fake.calls.push_back("close_handler");
        // Status 7 tells the handler's exit from the default one with 0.
        throw FakeExit{7};
    });
    EXPECT_EQ(status_of([] { read_keyboard(); }), 7);
    EXPECT_GE(fake_call_index("close_handler"), 0);
}
