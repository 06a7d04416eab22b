#include "configurator/gtk_view.h"

#include <gtk/gtk.h>

#include "configurator/model.h"

namespace {

// The dialog is laid out in dialog units of an 8-point sans-serif font:
// 4 horizontal units are 6 pixels, 8 vertical units are 13 pixels.
int pixels_x(int units) { return units * 6 / 4; }
int pixels_y(int units) { return units * 13 / 8; }

constexpr int client_width = 176;
constexpr int client_height = 101;
// The list's closed height; the template's 70 units are its dropped-down
// height, which the toolkit sizes itself.
constexpr int closed_list_height = 13;

struct Placement {
    int x, y, width, height;
};

struct View {
    GtkWidget* window = nullptr;
    GtkWidget* toggle_label = nullptr;
    GtkWidget* vsync = nullptr;
    GtkWidget* rate_label = nullptr;
    GtkWidget* ok = nullptr;
    GtkWidget* cancel = nullptr;
    GtkWidget* sample_rate = nullptr;
    GtkWidget* mmx = nullptr;
    GtkWidget* background = nullptr;
    DialogControls controls;
    bool showing = false;  // set while the controls are being set from the model
    int quit_code = 0;
};

View view;

// Small widgets for a small font: the theme's paddings are made for larger
// dialogs and would push the controls out of their places.
constexpr const char* dialog_css =
    "window, window * { font-family: sans-serif; font-size: 8pt; }"
    "button { min-height: 0; min-width: 0; padding: 0 4px; }"
    "combobox button { padding: 0 2px; }"
    "checkbutton { padding: 0; }"
    "checkbutton check { min-width: 12px; min-height: 12px; margin: 0 4px 0 0; }";

void apply_css() {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, dialog_css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

bool is_active(GtkWidget* box) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)) != FALSE; }

void read_controls() {
    view.controls.vsync_checked = is_active(view.vsync);
    view.controls.mmx_checked = is_active(view.mmx);
    view.controls.background_checked = is_active(view.background);
    view.controls.background_enabled = gtk_widget_get_sensitive(view.background) != FALSE;
    view.controls.sample_rate_selected = gtk_combo_box_get_active(GTK_COMBO_BOX(view.sample_rate));
}

void show_controls() {
    view.showing = true;
    GtkTreeModel* entries = gtk_combo_box_get_model(GTK_COMBO_BOX(view.sample_rate));
    for (size_t i = static_cast<size_t>(gtk_tree_model_iter_n_children(entries, nullptr));
         i < view.controls.sample_rate_list.size(); ++i)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(view.sample_rate), view.controls.sample_rate_list[i].c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(view.sample_rate), view.controls.sample_rate_selected);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.vsync), view.controls.vsync_checked);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.mmx), view.controls.mmx_checked);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.background), view.controls.background_checked);
    gtk_widget_set_sensitive(view.background, view.controls.background_enabled);
    view.showing = false;
}

void command(int control) {
    if (view.showing || view.window == nullptr) return;
    read_controls();
    DialogAction action = settings_dialog_command(view.controls, control);
    if (action == DialogAction::destroy_window) {
        GtkWidget* window = view.window;
        view.window = nullptr;
        gtk_widget_destroy(window);
        return;
    }
    show_controls();
}

// Clicked buttons, toggled check boxes and the list's changed selection.
void on_command(GtkWidget*, gpointer control) { command(GPOINTER_TO_INT(control)); }

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer) {
    command(control_cancel);
    return TRUE;  // the command has destroyed the window itself
}

void on_destroy(GtkWidget*, gpointer) {
    view.window = nullptr;
    view.quit_code = settings_dialog_destroyed();
    gtk_main_quit();
}

// Return and Escape mean nothing in this dialog: neither confirms nor
// cancels it, nor presses the control that has the focus.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer) {
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
        case GDK_KEY_Escape: return TRUE;
        default: return FALSE;
    }
}

void place(GtkWidget* fixed, GtkWidget* widget, Placement units, const char* tooltip) {
    gtk_widget_set_size_request(widget, pixels_x(units.width), pixels_y(units.height));
    gtk_fixed_put(GTK_FIXED(fixed), widget, pixels_x(units.x), pixels_y(units.y));
    gtk_widget_set_tooltip_text(widget, tooltip);
}

GtkWidget* static_text(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    return label;
}

GtkWidget* check_box(const char* text, int control) {
    GtkWidget* box = gtk_check_button_new_with_label(text);
    g_signal_connect(box, "toggled", G_CALLBACK(on_command), GINT_TO_POINTER(control));
    return box;
}

GtkWidget* push_button(const char* text, int control) {
    GtkWidget* button = gtk_button_new_with_label(text);
    g_signal_connect(button, "clicked", G_CALLBACK(on_command), GINT_TO_POINTER(control));
    return button;
}

}  // namespace

bool open_window_system() {
    // The program takes no command-line options, so none are passed on.
    return gtk_init_check(nullptr, nullptr) != FALSE;
}

void create_settings_dialog() {
    apply_css();
    view.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(view.window), "Quorlix Configurator");
    gtk_window_set_resizable(GTK_WINDOW(view.window), FALSE);
    gtk_window_set_position(GTK_WINDOW(view.window), GTK_WIN_POS_CENTER);
    gtk_window_set_type_hint(GTK_WINDOW(view.window), GDK_WINDOW_TYPE_HINT_DIALOG);
    g_signal_connect(view.window, "delete-event", G_CALLBACK(on_delete), nullptr);
    g_signal_connect(view.window, "destroy", G_CALLBACK(on_destroy), nullptr);
    g_signal_connect(view.window, "key-press-event", G_CALLBACK(on_key_press), nullptr);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, pixels_x(client_width), pixels_y(client_height));
    gtk_container_add(GTK_CONTAINER(view.window), fixed);

    // The controls in template order.
    view.toggle_label = static_text("Toggle [on/off]");
    place(fixed, view.toggle_label, {7, 6, 61, 8}, "Display options for the magazine: tick one to turn it on.");

    view.vsync = check_box("VSync", control_vsync);
    place(fixed, view.vsync, {7, 21, 37, 10},
          "Paces the magazine to the display; without it the screens\n"
          "run as fast as the machine allows.");

    view.rate_label = static_text("Sample rate");
    place(fixed, view.rate_label, {5, 40, 38, 8}, "How the magazine plays its music.");

    view.ok = push_button("OK", control_ok);
    place(fixed, view.ok, {100, 57, 69, 14}, "Saves these settings for the magazine and closes.");

    view.cancel = push_button("Cancel", control_cancel);
    place(fixed, view.cancel, {99, 79, 70, 14}, "Closes and keeps the magazine's settings as they were.");

    // A list to choose from, with no field to type into: typed text would
    // clear the selection, and OK would then store a choice the magazine
    // refuses. The keyboard opens it with Space or Alt+Down.
    view.sample_rate = gtk_combo_box_text_new();
    g_signal_connect(view.sample_rate, "changed", G_CALLBACK(on_command), GINT_TO_POINTER(control_sample_rate));
    place(fixed, view.sample_rate, {5, 55, 87, closed_list_height},
          "Any rate turns the magazine's music on (it always plays at\n"
          "44100Hz); NO SOUND keeps the magazine silent.");

    view.mmx = check_box("MMX", control_mmx);
    place(fixed, view.mmx, {61, 20, 33, 10},
          "Copies and blends the screens eight bytes at a time;\n"
          "the backdrop picture is then always shown.");

    view.background = check_box("Background", control_background);
    place(fixed, view.background, {114, 20, 55, 10},
          "Shows the backdrop picture behind the contents and the\n"
          "articles; without it the text is shown on its own.");

    // Tab walks the controls in template order.
    GList* chain = nullptr;
    for (GtkWidget* control : {view.vsync, view.ok, view.cancel, view.sample_rate, view.mmx, view.background})
        chain = g_list_append(chain, control);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);

    // The OK button looks like the default one, though Return does not press it.
    gtk_widget_set_can_default(view.ok, TRUE);
    gtk_window_set_default(GTK_WINDOW(view.window), view.ok);

    settings_dialog_initialise(view.controls);
    show_controls();
    gtk_widget_show_all(view.window);
    gtk_widget_grab_focus(view.vsync);
}

int run_message_loop() {
    gtk_main();
    return view.quit_code;
}
