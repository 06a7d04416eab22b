/*
 * Carries the shared settings record into the dialog's controls and back. Initialisation loads the
 * record and derives the controls from it; commands then change only the controls, until OK copies
 * them into the record and saves it.
 */
#include "configurator/model.h"

#include <cstdio>

void settings_dialog_initialise(DialogControls& controls) {
    controls.sample_rate_list.assign(sample_rate_entries.begin(), sample_rate_entries.end());
    load_settings();
    int choice = settings.sample_rate_choice;
    // The list must already be filled, as its size is the bound: a stored 4 selects -1, which OK
    // would then save.
    bool in_list = choice >= 0 && choice < static_cast<int>(controls.sample_rate_list.size());
    controls.sample_rate_selected = in_list ? choice : -1;
    controls.vsync_checked = settings.vsync != 0;
    controls.mmx_checked = settings.mmx != 0;
    controls.background_checked = settings.background != 0;
    // Comes last so that a record with mmx 1 and background 0 still shows Background checked.
    apply_mmx_rule(controls);
}

void apply_mmx_rule(DialogControls& controls) {
    if (controls.mmx_checked) {
        controls.background_checked = true;
        controls.background_enabled = false;
    } else {
        controls.background_enabled = true;
    }
}

DialogAction settings_dialog_command(DialogControls& controls, int control) {
    switch (control) {
        case control_ok:
            settings.vsync = controls.vsync_checked ? 1 : 0;
            settings.mmx = controls.mmx_checked ? 1 : 0;
            settings.background = controls.background_checked ? 1 : 0;
            settings.sample_rate_choice = controls.sample_rate_selected;
            save_settings();
            return DialogAction::destroy_window;
        case control_cancel: return DialogAction::destroy_window;
        case control_mmx: apply_mmx_rule(controls); return DialogAction::none;
        default: return DialogAction::none;
    }
}

int settings_dialog_destroyed() { return 0; }

int finish_configurator(int quit_code) {
    // Reached after Cancel too, when it writes back the loaded values, or the defaults if no file
    // existed.
    save_settings();
    return quit_code;
}

std::string dialog_error_text(unsigned code) {
    char text[32];
    std::snprintf(text, sizeof text, "Error x%x", code);
    return text;
}
