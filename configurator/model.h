// The settings dialog without a window system: the state of its controls and
// the decisions of its dialog procedure, as plain functions. The GTK view
// copies its widgets into a DialogControls, calls one of these, and shows the
// result; everything that touches qrx.cfg happens in here.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "common/settings.h"

// The dialog's controls by id.
enum ControlId : int {
    control_ok = 1,
    control_cancel = 2,
    control_vsync = 1006,
    control_mmx = 1008,
    control_background = 1009,
    control_sample_rate = 1010,
};

// The sample-rate list's entries; an entry's index is the stored choice.
inline constexpr std::array<const char*, 4> sample_rate_entries = {"44100Hz", "22050Hz", "11025Hz", "NO SOUND"};

// What the controls show. A check box is checked or not; the list has the
// entries added so far and the selected index, -1 for none.
struct DialogControls {
    std::vector<std::string> sample_rate_list;
    int sample_rate_selected = -1;
    bool vsync_checked = false;
    bool mmx_checked = false;
    bool background_checked = false;
    bool background_enabled = true;

    bool operator==(const DialogControls&) const = default;
};

// What the window has to do after a command.
enum class DialogAction { none, destroy_window };

// Dialog initialisation: fills the list, reads qrx.cfg into `settings` (a
// missing file keeps the record) and sets the controls from the record; a
// choice outside the list selects nothing, a non-zero option byte checks its
// box, and the MMX rule is applied.
void settings_dialog_initialise(DialogControls& controls);

// While MMX is checked, Background is checked and disabled; unchecking MMX
// enables Background again and leaves it checked.
void apply_mmx_rule(DialogControls& controls);

// A command from control `control`:
//   OK      takes the record from the controls (each box 1 or 0, the list's
//           index or -1), writes qrx.cfg, and destroys the window;
//   Cancel  destroys the window; the record keeps what was loaded;
//   MMX     applies the MMX rule;
//   others  nothing (a check box toggles itself).
// Closing the window from its title bar is the Cancel command.
DialogAction settings_dialog_command(DialogControls& controls, int control);

// Destruction of the dialog window ends the program's loop; the returned
// value is the loop's quit code.
int settings_dialog_destroyed();

// After the loop: writes the record to qrx.cfg once more and returns the
// program's exit status (the quit code).
int finish_configurator(int quit_code);

// When the dialog cannot be created the program shows "Error x<code>" (hex,
// lower case) under this caption and ends with this status, neither reading
// nor writing qrx.cfg.
inline constexpr const char* configurator_error_caption = "Configurator Error";
inline constexpr int dialog_failed_status = 1;

// Our own code for "the window system cannot be reached" (no display, or one
// that refuses the connection): the toolkit gives no system error code then.
inline constexpr unsigned error_no_display = 0x1;

std::string dialog_error_text(unsigned code);
