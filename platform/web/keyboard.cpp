// The keyboard service in the browser: the page's key events, by
// KeyboardEvent.code (the key's place on the keyboard, whatever the layout),
// mapped to the 256-entry scan-code table the viewer reads (the PC's set-1
// numbering, extended keys at 0x80 + their second byte). Right Ctrl, Right
// Alt and Right Shift are keys of their own.
//
// Keys the magazine knows are kept from the browser (their default action is
// prevented), except F11 and F12, which stay the browser's full screen and
// tools (the magazine never sees them, as on the desktop, where they are the
// platform's own too), and anything typed with Ctrl or the system key held,
// so that the browser's own shortcuts keep working. What a browser never
// hands over is listed in the README.
#include "platform/keyboard.h"

#include <emscripten/html5.h>

#include <cstring>

#include "platform/web/web_backend.h"

namespace {

struct KeyPair {
    const char* code;
    uint8_t scan;
};

// clang-format off
constexpr KeyPair key_pairs[] = {
    {"Escape", 0x01},
    {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04}, {"Digit4", 0x05}, {"Digit5", 0x06},
    {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09}, {"Digit9", 0x0A}, {"Digit0", 0x0B},
    {"Minus", 0x0C}, {"Equal", 0x0D}, {"Backspace", 0x0E}, {"Tab", 0x0F},
    {"KeyQ", 0x10}, {"KeyW", 0x11}, {"KeyE", 0x12}, {"KeyR", 0x13}, {"KeyT", 0x14},
    {"KeyY", 0x15}, {"KeyU", 0x16}, {"KeyI", 0x17}, {"KeyO", 0x18}, {"KeyP", 0x19},
    {"BracketLeft", 0x1A}, {"BracketRight", 0x1B}, {"Enter", 0x1C}, {"ControlLeft", 0x1D},
    {"KeyA", 0x1E}, {"KeyS", 0x1F}, {"KeyD", 0x20}, {"KeyF", 0x21}, {"KeyG", 0x22},
    {"KeyH", 0x23}, {"KeyJ", 0x24}, {"KeyK", 0x25}, {"KeyL", 0x26},
    {"Semicolon", 0x27}, {"Quote", 0x28}, {"Backquote", 0x29}, {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},
    {"KeyZ", 0x2C}, {"KeyX", 0x2D}, {"KeyC", 0x2E}, {"KeyV", 0x2F}, {"KeyB", 0x30},
    {"KeyN", 0x31}, {"KeyM", 0x32},
    {"Comma", 0x33}, {"Period", 0x34}, {"Slash", 0x35}, {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37}, {"AltLeft", 0x38}, {"Space", 0x39}, {"CapsLock", 0x3A},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F},
    {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44},
    {"NumLock", 0x45}, {"ScrollLock", 0x46},
    {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B}, {"Numpad5", 0x4C}, {"Numpad6", 0x4D}, {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51}, {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56}, {"F11", 0x57}, {"F12", 0x58},
    {"F13", 0x64}, {"F14", 0x65}, {"F15", 0x66},
    {"NumpadEqual", 0x8D}, {"NumpadEnter", 0x9C}, {"ControlRight", 0x9D},
    {"NumpadComma", 0xB3}, {"NumpadDivide", 0xB5}, {"PrintScreen", 0xB7},
    {"AltRight", 0xB8}, {"Pause", 0xC5},
    {"Home", 0xC7}, {"ArrowUp", 0xC8}, {"PageUp", 0xC9}, {"ArrowLeft", 0xCB},
    {"ArrowRight", 0xCD}, {"End", 0xCF}, {"ArrowDown", 0xD0}, {"PageDown", 0xD1},
    {"Insert", 0xD2}, {"Delete", 0xD3},
    {"MetaLeft", 0xDB}, {"MetaRight", 0xDC}, {"ContextMenu", 0xDD},
};
// clang-format on

constexpr uint8_t SCAN_F11 = 0x57, SCAN_F12 = 0x58;

// Keys whose default action stays the browser's.
bool browser_keeps(const EmscriptenKeyboardEvent& e, uint8_t scan) {
    bool modifier = scan == 0x1D || scan == 0x9D || scan == 0x2A || scan == 0x36 || scan == 0x38 || scan == 0xB8 ||
                    scan == 0xDB || scan == 0xDC;
    return (e.ctrlKey || e.metaKey) && !modifier;
}

int scan_code(const char* code) {
    for (const KeyPair& k : key_pairs)
        if (std::strcmp(k.code, code) == 0) return k.scan;
    return -1;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
    int scan = scan_code(e->code);
    if (scan < 0 || scan == SCAN_F11 || scan == SCAN_F12) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        web_backend::key_held[scan] = true;
        web_backend::key_tapped[scan] = true;
    } else {
        web_backend::key_held[scan] = false;
    }
    return browser_keeps(*e, static_cast<uint8_t>(scan)) ? EM_FALSE : EM_TRUE;
}

// Keys let go of while the page had no focus send no key-up.
EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
    std::memset(web_backend::key_held, 0, sizeof web_backend::key_held);
    return EM_FALSE;
}

bool listening = false;
uint32_t waits_at_last_read = 0;

void listen(bool on) {
    em_key_callback_func key = on ? on_key : nullptr;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on ? on_blur : nullptr);
    listening = on;
}

}  // namespace

void web_backend::stop_key_events() {
    if (listening) listen(false);
}

int32_t keyboard_create() {
    if (!listening) listen(true);
    return KEYBOARD_OK;
}

int32_t keyboard_create_device() { return listening ? KEYBOARD_OK : KEYBOARD_ERR_GENERIC; }

int32_t keyboard_set_format() { return KEYBOARD_OK; }

int32_t keyboard_acquire() { return listening ? KEYBOARD_OK : KEYBOARD_ERR_GENERIC; }

// A snapshot with no frame wait since the last one would only repeat it: the
// page has had no chance to deliver events. Such a read waits for the next
// frame tick first, so a screen that only polls the keys polls at 60 Hz.
int32_t keyboard_get_state(uint8_t state[256]) {
    if (!listening) return KEYBOARD_ERR_INPUT_LOST;
    if (web_backend::frame_waits == waits_at_last_read) web_backend::wait_for_frame();
    waits_at_last_read = web_backend::frame_waits;
    for (int k = 0; k < 256; ++k) state[k] = web_backend::key_held[k] ? 0x80 : 0x00;
    return KEYBOARD_OK;
}

void keyboard_get_presses(uint8_t pressed[256]) {
    for (int k = 0; k < 256; ++k) pressed[k] = web_backend::key_tapped[k] ? 1 : 0;
    std::memset(web_backend::key_tapped, 0, sizeof web_backend::key_tapped);
}

void keyboard_unacquire() {}

void keyboard_release_device() {}

void keyboard_release() {
    if (listening) listen(false);
    std::memset(web_backend::key_held, 0, sizeof web_backend::key_held);
    std::memset(web_backend::key_tapped, 0, sizeof web_backend::key_tapped);
}
