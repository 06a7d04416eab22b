// The keyboard service: the system keyboard as 256 key states indexed by the
// keyboard scan-code set the viewer's screens test (Escape 0x01, Return 0x1C,
// Right Ctrl 0x9D, arrows 0xC8/0xCB/0xCD/0xD0, ...).
#pragma once
#include <cstdint>

constexpr int32_t KEYBOARD_OK = 0;
constexpr int32_t KEYBOARD_ERR_GENERIC = static_cast<int32_t>(0x80004005u);
constexpr int32_t KEYBOARD_ERR_INPUT_LOST = static_cast<int32_t>(0x8007001Eu);

// Each returns 0 on success or a negative code.
int32_t keyboard_create();         // the input service object
int32_t keyboard_create_device();  // the system keyboard
int32_t keyboard_set_format();     // 256 one-byte keys, byte k for scan code k
int32_t keyboard_acquire();
// Fills 256 bytes; bit 7 of byte k is set while key k is down.
int32_t keyboard_get_state(uint8_t state[256]);
// Fills 256 bytes: byte k is 1 when key k went down at least once since the
// previous call (or since the keyboard was acquired), 0 otherwise; then
// forgets those presses. Called right after keyboard_get_state, it shows a
// key that went down and up again between two reads, which the state
// misses. Keys the platform keeps for itself (F11, F12) never show.
void keyboard_get_presses(uint8_t pressed[256]);
void keyboard_unacquire();
void keyboard_release_device();
void keyboard_release();
