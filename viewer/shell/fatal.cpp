/*
 * Runs the registered exit steps around an error message and then ends the program, or hands the
 * message to a catcher that throws.
 */
#include "viewer/shell/fatal.h"

#include <vector>

#include "platform/system.h"

namespace {

struct RegisteredStep {
    ExitStep step;
    ExitStepTime when;
};

std::vector<RegisteredStep> exit_steps;
FatalCatcher catcher = nullptr;

// A step must not add or remove steps, as that could invalidate this loop's iterator.
void run_steps(ExitStepTime when) {
    for (const RegisteredStep& s : exit_steps)
        if (s.when == when) s.step();
}

}  // namespace

void add_exit_step(ExitStep step, ExitStepTime when) {
    // Only the function is compared, so adding it again with another time keeps the first time.
    for (const RegisteredStep& s : exit_steps)
        if (s.step == step) return;
    exit_steps.push_back({step, when});
}

void remove_exit_step(ExitStep step) {
    for (auto s = exit_steps.begin(); s != exit_steps.end(); ++s) {
        if (s->step == step) {
            exit_steps.erase(s);
            return;
        }
    }
}

void set_fatal_catcher(FatalCatcher c) { catcher = c; }

void fatal_error(const char* message, const char* advice) {
    run_steps(ExitStepTime::before_message);
    if (catcher) {
        // These run before the catcher because it never comes back here.
        run_steps(ExitStepTime::after_message);
        catcher(message);
    }
    sys_message_box(message, "!Quorlix Issue Six!", MB_ICONERROR, 1, advice);
    run_steps(ExitStepTime::after_message);
    sys_exit(1);
}

void fatal_setup_error(const char* message) {
    if (catcher) catcher(message);
    sys_message_box(message, "!Error!", MB_ICONERROR, 0);
    sys_exit(0);
}

void reset_exit_path() {
    exit_steps.clear();
    catcher = nullptr;
}
