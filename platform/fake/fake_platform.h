// In-memory platform for tests. It records every platform call in order,
// lets a test inject failures, scripts keyboard snapshots and captures every
// presented frame. Reset it with fake_reset() at the start of each test.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/system.h"

// Thrown by sys_exit when `exit_throws` is set, so a test can run the
// viewer's entry point and catch its end.
struct FakeExit {
    int status;
};

// Thrown when a screen keeps reading the keyboard after the script ran out
// and `idle_reads_left` reached zero: the flow under test did not end.
struct FakeScriptExhausted {};

struct FakeMessage {
    std::string text;
    std::string caption;
    uint32_t style;
    int status = 0;      // the exit status the box leads to
    std::string advice;  // the line after it on standard error, if any
};

using KeySnapshot = std::array<uint8_t, 256>;

struct FakePlatform {
    // Every call, in order, as "name" or "name(args)".
    std::vector<std::string> calls;

    // Results to return, by call name (e.g. "display_set_mode",
    // "keyboard_acquire", "BASS_Init"); a name not listed succeeds.
    std::map<std::string, int32_t> results;
    // Results for successive calls, consumed first (e.g. two lock results).
    std::map<std::string, std::deque<int32_t>> result_queue;

    // System.
    bool exit_throws = true;     // sys_exit throws FakeExit instead of exiting
    bool echo_messages = false;  // also print "caption: text" on stderr
    bool window_fails = false;
    bool close_requested = false;
    uint32_t tick = 12345;
    // The frame clock's time: sys_sleep_until_us moves it on at once. A test
    // makes a frame "late" by moving it on itself (from on_present, say).
    uint64_t clock_us = 1000000;
    long sleeps = 0;  // sys_sleep_until_us calls
    std::vector<FakeMessage> messages;

    // Display.
    DisplayModeMasks mode{0xF800, 0x07E0, 0x001F};
    int32_t surface_pitch = 1280;
    std::vector<uint8_t> surface;  // 480 rows of surface_pitch bytes
    bool capture_frames = false;
    std::vector<std::vector<uint16_t>> frames;  // 640 x 480 each, when capturing
    std::vector<uint16_t> last_frame;           // the visible picture after the last unlock
    int presents = 0;                           // successful unlocks
    int vblank_waits = 0;
    std::vector<uint64_t> present_times;  // clock_us at every successful unlock
    DisplayOptions display_options;       // as display_set_options last gave them
    std::function<void()> on_present;     // called after every successful unlock

    // Keyboard. Each read takes the next snapshot; once the script is empty
    // it returns `idle` and counts down `idle_reads_left`.
    std::deque<KeySnapshot> script;
    KeySnapshot idle{};
    long idle_reads_left = 100000;
    std::function<void(KeySnapshot&)> on_read;  // may edit the snapshot being returned
    // Presses the next keyboard_get_presses reports (1 = went down since the
    // previous read); it clears them. fake_tap adds one.
    KeySnapshot presses{};
    long keyboard_reads = 0;

    // Sound.
    uint32_t version = 0x00080000;
    std::set<std::string> missing_modules;  // BASS_MusicLoad returns 0 for these
    uint32_t next_handle = 1;
    bool sound_initialised = false;
    bool sound_playing = false;
    std::string playing_module;
    bool output_lost = false;  // what sound_output_lost reports
};

extern FakePlatform fake;

// Restores every field to its default and clears the records.
void fake_reset();

// Helpers for scripts: a snapshot with the given scan codes held (state 0x80).
KeySnapshot keys(std::initializer_list<int> held);
// Appends `count` copies of the snapshot to the script.
void fake_hold(std::initializer_list<int> held, int count = 1);

// A key that went down (and maybe up again) since the last read: reported
// by the next keyboard_get_presses.
void fake_tap(int key);

// The calls whose names start with `prefix`, in order.
std::vector<std::string> fake_calls_starting(const std::string& prefix);
// Index of the first call equal to or starting with `name`, or -1.
long fake_call_index(const std::string& name);
