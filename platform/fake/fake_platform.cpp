/*
 * Plays the system, display, keyboard and sound services on one global, fake, which a test fills
 * in before a run and inspects after it. Most calls pass through record, which logs the call and
 * then looks up the result the test asked for, so a call made to fail is in the log too. Keyboard
 * reads are fed from the script, and a successful unlock turns the surface into the visible frame.
 * Time here moves on only through sys_sleep_until_us.
 */
#include "platform/fake/fake_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

FakePlatform fake;

// Replacing the whole object also drops callbacks, scripts and queued results, so a test sets
// these after the reset.
void fake_reset() { fake = FakePlatform{}; }

KeySnapshot keys(std::initializer_list<int> held) {
    KeySnapshot s{};
    // The mask keeps the index inside the 256 entries: 0x19D would land on 0x9D.
    for (int k : held) s[static_cast<size_t>(k) & 0xFF] = 0x80;
    return s;
}

void fake_hold(std::initializer_list<int> held, int count) {
    KeySnapshot s = keys(held);
    for (int i = 0; i < count; ++i) fake.script.push_back(s);
}

void fake_tap(int key) { fake.presses[static_cast<size_t>(key) & 0xFF] = 1; }

std::vector<std::string> fake_calls_starting(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : fake.calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

// A prefix match: "BASS_MusicPlay" also finds "BASS_MusicPlayEx(1,0,4,1)". Adding the opening
// bracket to the name tells such calls apart.
long fake_call_index(const std::string& name) {
    for (size_t i = 0; i < fake.calls.size(); ++i)
        if (fake.calls[i].compare(0, name.size(), name) == 0) return static_cast<long>(i);
    return -1;
}

namespace {

// Queued results go first, one per call, then the standing one, then 0. With -1 and 0 queued and 5
// listed, successive calls get -1, 0, 5, 5.
int32_t result_of(const std::string& name) {
    auto q = fake.result_queue.find(name);
    if (q != fake.result_queue.end() && !q->second.empty()) {
        int32_t r = q->second.front();
        q->second.pop_front();
        return r;
    }
    auto it = fake.results.find(name);
    return it == fake.results.end() ? 0 : it->second;
}

int32_t record(const std::string& name, const std::string& args = "") {
    fake.calls.push_back(args.empty() ? name : name + "(" + args + ")");
    return result_of(name);
}

std::string join(std::initializer_list<long long> v) {
    std::string s;
    for (long long x : v) {
        if (!s.empty()) s += ",";
        s += std::to_string(x);
    }
    return s;
}

}  // namespace

// ---- system ---------------------------------------------------------------

WindowHandle sys_create_window(const char* class_name, const char* title) {
    record("sys_create_window", std::string(class_name) + "," + title);
    return fake.window_fails ? 0 : 1;
}

void sys_message_box(const char* text, const char* caption, uint32_t style, int status, const char* advice) {
    record("sys_message_box", caption);
    // The log entry above holds only the caption; text, style and status are found here. A null
    // advice is stored as an empty string.
    fake.messages.push_back({text, caption, style, status, advice ? advice : ""});
    if (fake.echo_messages) {
        std::string t = text;
        if (!t.empty() && t.back() == '\n') t.pop_back();
        std::fprintf(stderr, "%s: %s\n", caption, t.c_str());
        if (advice) std::fprintf(stderr, "%s\n", advice);
    }
}

void sys_show_cursor(bool show) { record("sys_show_cursor", show ? "1" : "0"); }

uint32_t sys_tick_count() {
    record("sys_tick_count");
    return fake.tick;
}

uint64_t sys_clock_us() { return fake.clock_us; }

void sys_sleep_until_us(uint64_t deadline) {
    ++fake.sleeps;
    // A deadline already past leaves the clock alone, so it never runs backwards: at 1000000, a
    // deadline of 1016000 moves it there and one of 990000 changes nothing.
    if (deadline > fake.clock_us) fake.clock_us = deadline;
}

bool sys_close_requested() { return fake.close_requested; }

void sys_exit(int status) {
    // Logged before the throw, so a test that catches FakeExit still finds the call.
    fake.calls.push_back("sys_exit(" + std::to_string(status) + ")");
    if (fake.exit_throws) throw FakeExit{status};
    std::fflush(nullptr);
    std::exit(status);
}

// ---- display --------------------------------------------------------------

void display_set_options(const DisplayOptions& options) {
    record("display_set_options", join({options.window ? 1 : 0, options.monitor, options.integer_scale ? 1 : 0}));
    fake.display_options = options;
}
int32_t display_create() { return record("display_create"); }
int32_t display_set_cooperative(WindowHandle) { return record("display_set_cooperative"); }
int32_t display_set_mode(int32_t w, int32_t h, int32_t bits) { return record("display_set_mode", join({w, h, bits})); }
int32_t display_get_mode(DisplayModeMasks* masks) {
    int32_t r = record("display_get_mode");
    // On failure the caller's masks stay as they were.
    if (r == 0) *masks = fake.mode;
    return r;
}
int32_t display_create_primary() {
    int32_t r = record("display_create_primary");
    // The size follows the pitch at this moment, 1280 x 480 = 614400 bytes by default. A test that
    // wants another pitch sets it before this call, because lock and unlock go on using it with
    // this buffer.
    if (r == 0) fake.surface.assign(static_cast<size_t>(fake.surface_pitch) * 480, 0);
    return r;
}
void display_wait_vertical_blank() {
    record("display_wait_vertical_blank");
    ++fake.vblank_waits;
}
int32_t display_lock(bool wait, uint8_t** pixels, int32_t* pitch) {
    int32_t r = record("display_lock", wait ? "wait" : "nowait");
    if (r == 0) {
        *pixels = fake.surface.data();
        *pitch = fake.surface_pitch;
    }
    return r;
}
int32_t display_unlock() {
    int32_t r = record("display_unlock");
    // A failed unlock presents nothing: the count, the times and the last frame keep their values.
    if (r != 0) return r;
    ++fake.presents;
    fake.present_times.push_back(fake.clock_us);
    fake.last_frame.resize(640 * 480);
    // Copied row by row because the pitch may exceed the 1280 visible bytes. With a pitch of 1536,
    // row 2 starts at byte 3072 of the surface but at pixel 1280 of the frame.
    for (int y = 0; y < 480; ++y)
        std::memcpy(&fake.last_frame[static_cast<size_t>(y) * 640],
                    fake.surface.data() + static_cast<size_t>(y) * fake.surface_pitch, 1280);
    if (fake.capture_frames) fake.frames.push_back(fake.last_frame);
    // Runs last, so the callback sees the finished frame, and moving the clock there does not
    // alter the time just noted.
    if (fake.on_present) fake.on_present();
    return 0;
}
int32_t display_restore_surface() { return record("display_restore_surface"); }
int32_t display_restore_mode() { return record("display_restore_mode"); }
void display_release_primary() { record("display_release_primary"); }
void display_release() { record("display_release"); }

// ---- keyboard -------------------------------------------------------------

int32_t keyboard_create() { return record("keyboard_create"); }
int32_t keyboard_create_device() { return record("keyboard_create_device"); }
int32_t keyboard_set_format() { return record("keyboard_set_format"); }
int32_t keyboard_acquire() { return record("keyboard_acquire"); }
int32_t keyboard_get_state(uint8_t state[256]) {
    // Not recorded in `calls`: screens read every frame and the log would
    // drown; `keyboard_reads` counts them instead.
    ++fake.keyboard_reads;
    int32_t r = result_of("keyboard_get_state");
    // A failed read counts as a read but uses up no snapshot, so the script resumes where it was.
    if (r != 0) return r;
    KeySnapshot s;
    if (!fake.script.empty()) {
        s = fake.script.front();
        fake.script.pop_front();
    } else {
        // Tested before it is lowered: a value of 2 allows two idle reads and throws on the third,
        // and 0 throws on the first read after the script ends.
        if (fake.idle_reads_left-- <= 0) throw FakeScriptExhausted{};
        s = fake.idle;
    }
    // The callback edits this local copy, so its changes reach the caller but not fake.idle.
    if (fake.on_read) fake.on_read(s);
    std::memcpy(state, s.data(), 256);
    return 0;
}
void keyboard_get_presses(uint8_t pressed[256]) {
    std::memcpy(pressed, fake.presses.data(), 256);
    // Each press is reported once; a second call without a new fake_tap gives all zeros.
    fake.presses.fill(0);
}
void keyboard_unacquire() { record("keyboard_unacquire"); }
void keyboard_release_device() { record("keyboard_release_device"); }
void keyboard_release() { record("keyboard_release"); }

// ---- sound ----------------------------------------------------------------

uint32_t BASS_GetVersion() {
    record("BASS_GetVersion");
    return fake.version;
}
int BASS_Init(int device, uint32_t frequency, uint32_t flags, WindowHandle window) {
    int32_t r = record("BASS_Init", join({device, frequency, flags, static_cast<long long>(window)}));
    // The sense is turned round here: the fake's 0 for success becomes the sound library's
    // nonzero.
    if (r != 0) return 0;  // a listed result means failure
    fake.sound_initialised = true;
    return 1;
}
int BASS_Start() {
    record("BASS_Start");
    return 1;
}
MusicHandle BASS_MusicLoad(int mem, const char* file, uint32_t offset, uint32_t length, uint32_t flags) {
    fake.calls.push_back("BASS_MusicLoad(" + std::to_string(mem) + "," + file + "," + std::to_string(offset) + "," +
                         std::to_string(length) + "," + std::to_string(flags) + ")");
    // A missing module is settled first, so it leaves any queued result for the next load. A
    // failed load uses up no handle and keeps the previous playing_module.
    if (fake.missing_modules.count(file) || result_of("BASS_MusicLoad") != 0) return 0;
    fake.playing_module = file;
    return fake.next_handle++;
}
int BASS_MusicPlay(MusicHandle handle) {
    int32_t r = record("BASS_MusicPlay", std::to_string(handle));
    if (r != 0) return 0;
    fake.sound_playing = true;
    return 1;
}
int BASS_MusicPlayEx(MusicHandle handle, uint32_t position, int flags, int reset) {
    record("BASS_MusicPlayEx", join({handle, position, flags, reset}));
    fake.sound_playing = true;
    return 1;
}
int BASS_ChannelStop(MusicHandle handle) {
    record("BASS_ChannelStop", std::to_string(handle));
    // One flag serves all handles, so stopping any of them clears it. playing_module still names
    // the last song loaded.
    fake.sound_playing = false;
    return 1;
}
void BASS_MusicFree(MusicHandle handle) { record("BASS_MusicFree", std::to_string(handle)); }
int BASS_Stop() {
    record("BASS_Stop");
    return 1;
}
void BASS_Free() {
    record("BASS_Free");
    fake.sound_initialised = false;
}

// Asked once a frame: not recorded, like the keyboard's reads.
bool sound_output_lost() { return fake.output_lost; }
