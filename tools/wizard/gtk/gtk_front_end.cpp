/*
 * Shows the main and the driver dialog as GTK windows and passes the user's input to MainDialog
 * and DriverDialog, which hold the choices. RunGtkWizard builds the main window, connects its
 * signals and stays in gtk_main until that window is destroyed. The driver dialog runs a nested
 * loop of its own and refills its lists from DriverDialog after a selection. OpenGtk has to
 * succeed before RunGtkWizard, since widgets need an initialised GTK.
 */
#include "tools/wizard/gtk/gtk_front_end.h"

#include <gtk/gtk.h>

#include "tools/wizard/driver_dialog.h"
#include "tools/wizard/gtk/panel_picture.h"

namespace wizard {

namespace {

// Button ids of the main dialog.
constexpr int kOkId = 1, kCancelId = 2, kD3DOptionsId = 3, kHelpId = 57670;

// State that the signal handlers share through their data pointer. It lives on the stack of
// RunGtkWizard, which does not return before gtk_main ends.
struct MainWindow {
  MainDialog* dialog = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* list = nullptr;
  GtkWidget* d3dButton = nullptr;
  // Set only by OK, so closing the window in some other way counts as not confirmed.
  bool confirmed = false;
};

// The 8-bit test of the desktop: our displays are never palette-based.
bool IsDisplay8Bit() { return false; }

// Position and size come in panel units and are scaled to pixels by kUnitX and kUnitY, with
// fractions cut off. The size is a request, which GTK treats as a minimum.
GtkWidget* Place(GtkWidget* fixed, GtkWidget* w, double x, double y, double cx, double cy) {
  gtk_widget_set_size_request(w, int(cx * kUnitX), int(cy * kUnitY));
  gtk_fixed_put(GTK_FIXED(fixed), w, int(x * kUnitX), int(y * kUnitY));
  return w;
}

// Has to run after each change of the selection, because the button's state depends on the
// selected build.
void UpdateD3DButton(MainWindow* m) { gtk_widget_set_sensitive(m->d3dButton, m->dialog->D3DButtonEnabled()); }

gboolean DrawBackground(GtkWidget* w, cairo_t* cr, gpointer) {
  DrawPanelPicture(cr, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w), IsDisplay8Bit());
  // FALSE lets GTK carry on with its own drawing of the widget.
  return FALSE;
}

void OnListChanged(GtkComboBox* combo, gpointer data) {
  auto* m = static_cast<MainWindow*>(data);
  // GTK reports -1 here when no entry is active.
  m->dialog->Select(gtk_combo_box_get_active(combo));
  UpdateD3DButton(m);
}

void Message(GtkWidget* parent, const char* title, const char* first, const char* second) {
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* d = gtk_message_dialog_new(GTK_WINDOW(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", first);
  gtk_window_set_title(GTK_WINDOW(d), title);
  if (second) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(d), "%s", second);
  // Blocks in a nested main loop until the user answers; the dialog is not destroyed by the
  // answer, hence the call below.
  gtk_dialog_run(GTK_DIALOG(d));
  gtk_widget_destroy(d);
}

void ShowAbout(GtkWidget* parent) {
  Message(parent, "About Kelvane", "Kelvane v. 0.1", "Chooses the build of Sarnhold to play");
}

gboolean OnButtonPress(GtkWidget*, GdkEventButton* e, gpointer data) {
  // Takes only the single press of button 3, normally the right one; FALSE passes other events on
  // to further handlers.
  if (e->type != GDK_BUTTON_PRESS || e->button != 3) return FALSE;
  auto* m = static_cast<MainWindow*>(data);
  GtkWidget* menu = gtk_menu_new();
  GtkWidget* about = gtk_menu_item_new_with_mnemonic("_About kelvane...");
  // The swapped connection passes m->window as the first argument, which is the parent that
  // ShowAbout expects.
  g_signal_connect_swapped(about, "activate", G_CALLBACK(ShowAbout), m->window);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), about);
  gtk_widget_show_all(menu);
  gtk_menu_popup_at_pointer(GTK_MENU(menu), reinterpret_cast<GdkEvent*>(e));
  return TRUE;
}

// ---- The driver dialog ----

struct DriverWindow {
  DriverDialog* dialog = nullptr;
  // Held in the order driver, device, mode, the same order as the control ids 1000 to 1002.
  GtkWidget* lists[3] = {};
  bool filling = false;
};

void FillCombo(GtkWidget* combo, const ListContents& contents) {
  gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo));
  for (const std::string& label : contents.labels) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), label.c_str());
  // A selection of -1 leaves the combo with no active entry.
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), contents.selection);
  gtk_widget_set_sensitive(combo, contents.enabled);
}

void FillDriverWindow(DriverWindow* d) {
  // Emptying and refilling a combo emits "changed". The flag makes OnDriverListChanged ignore
  // those signals; without it a refill would be taken for a user's choice and start another
  // refill.
  d->filling = true;
  FillCombo(d->lists[0], d->dialog->Drivers());
  FillCombo(d->lists[1], d->dialog->Devices());
  FillCombo(d->lists[2], d->dialog->Modes());
  d->filling = false;
}

void OnDriverListChanged(GtkComboBox* combo, gpointer data) {
  auto* d = static_cast<DriverWindow*>(data);
  if (d->filling) return;
  // The position in lists gives the control id: the mode combo at index 2 becomes 1000 + 2 = 1002.
  for (int i = 0; i < 3; ++i)
    if (d->lists[i] == GTK_WIDGET(combo)) d->dialog->OnSelectionDone(kDriverList + i, gtk_combo_box_get_active(combo));
  // All three lists are refilled because a new driver also changes the devices and modes on offer.
  FillDriverWindow(d);
}

void RunDriverDialog(GtkWidget* parent, DriverDialog& dialog) {
  GtkWidget* w = gtk_dialog_new_with_buttons("Select New Direct3D Driver", GTK_WINDOW(parent),
                                             GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "OK",
                                             kDialogOk, "Cancel", kDialogCancel, nullptr);
  gtk_window_set_position(GTK_WINDOW(w), GTK_WIN_POS_CENTER_ON_PARENT);
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 8);
  DriverWindow d;
  d.dialog = &dialog;
  const char* labels[3] = {"Driver:", "Device:", "Mode:"};
  for (int i = 0; i < 3; ++i) {
    GtkWidget* label = gtk_label_new(labels[i]);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), label, 0, i, 1, 1);
    d.lists[i] = gtk_combo_box_text_new();
    gtk_widget_set_size_request(d.lists[i], int(138 * kUnitX), -1);
    gtk_grid_attach(GTK_GRID(grid), d.lists[i], 1, i, 1, 1);
  }
  FillDriverWindow(&d);
  // Connected after the first fill, so that fill reaches no handler. The handlers keep the address
  // of the local d, which is valid because the window is destroyed before this function returns.
  for (GtkWidget* list : d.lists) g_signal_connect(list, "changed", G_CALLBACK(OnDriverListChanged), &d);
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(w))), grid);
  gtk_widget_show_all(w);
  // Cancel, Escape or closing the window gives a different response, and the pending choice is
  // dropped.
  if (gtk_dialog_run(GTK_DIALOG(w)) == kDialogOk) dialog.OnOk();
  gtk_widget_destroy(w);
}

void OnButton(GtkButton* button, gpointer data) {
  auto* m = static_cast<MainWindow*>(data);
  // The id was stored on the widget by MakeButton, which lets one handler serve all the buttons.
  const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "id"));
  switch (id) {
    case kOkId:
      m->dialog->OnOK();
      m->confirmed = true;
      // Destroying the window emits "destroy", which is connected to gtk_main_quit and so ends
      // RunGtkWizard's loop. The dialog is told first, while the window still exists.
      gtk_widget_destroy(m->window);
      break;
    case kCancelId:
      m->dialog->OnCancel();
      gtk_widget_destroy(m->window);
      break;
    case kD3DOptionsId:
      // The lambda runs only if there is a current driver; otherwise the button does nothing.
      OnDriverOptions(m->dialog->GetDetection(), [&](DriverDialog& d) { RunDriverDialog(m->window, d); });
      break;
    case kHelpId:
      Message(m->window, "kelvane", "No help exists for kelvane.", nullptr);
      break;
  }
}

// The buttons share one row and one size, so only x varies. The underscore in a text marks the
// shortcut letter.
GtkWidget* MakeButton(MainWindow* m, GtkWidget* fixed, int id, const char* text, double x) {
  GtkWidget* b = gtk_button_new_with_mnemonic(text);
  g_object_set_data(G_OBJECT(b), "id", GINT_TO_POINTER(id));
  g_signal_connect(b, "clicked", G_CALLBACK(OnButton), m);
  return Place(fixed, b, x, 168, 51, 15);
}

}  // namespace

// Unlike gtk_init, this returns false when the display cannot be opened instead of ending the
// program, so the caller can react.
bool OpenGtk(int* argc, char*** argv) { return gtk_init_check(argc, argv); }

bool RunGtkWizard(MainDialog& dialog) {
  MainWindow m;
  m.dialog = &dialog;
  m.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(m.window), "kelvane");
  gtk_window_set_decorated(GTK_WINDOW(m.window), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(m.window), FALSE);
  gtk_window_set_position(GTK_WINDOW(m.window), GTK_WIN_POS_CENTER);
  gtk_widget_set_size_request(m.window, kPanelWidth, kPanelHeight);
  g_signal_connect(m.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // The event box surrounds the picture and the controls, so presses on the panel reach
  // OnButtonPress.
  GtkWidget* events = gtk_event_box_new();
  gtk_widget_add_events(events, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(events, "button-press-event", G_CALLBACK(OnButtonPress), &m);
  GtkWidget* overlay = gtk_overlay_new();
  GtkWidget* picture = gtk_drawing_area_new();
  gtk_widget_set_size_request(picture, kPanelWidth, kPanelHeight);
  g_signal_connect(picture, "draw", G_CALLBACK(DrawBackground), nullptr);
  gtk_container_add(GTK_CONTAINER(overlay), picture);
  GtkWidget* fixed = gtk_fixed_new();
  // Overlay children are drawn above the main child, which keeps the controls in front of the
  // picture.
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), fixed);
  gtk_container_add(GTK_CONTAINER(events), overlay);
  gtk_container_add(GTK_CONTAINER(m.window), events);

  MakeButton(&m, fixed, kOkId, "OK", 19);
  MakeButton(&m, fixed, kCancelId, "Cancel", 96);
  MakeButton(&m, fixed, kHelpId, "_Help", 248);
  m.list = Place(fixed, gtk_combo_box_text_new(), 60, 63, 204, 14);
  for (const BuildListEntry& e : dialog.List()) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(m.list), e.name.c_str());
  // Set before the handler is connected, so showing the initial selection does not call Select.
  gtk_combo_box_set_active(GTK_COMBO_BOX(m.list), dialog.Selection());
  g_signal_connect(m.list, "changed", G_CALLBACK(OnListChanged), &m);
  // OnListChanged uses this pointer, so it must be set before gtk_main starts to deliver the
  // user's changes.
  m.d3dButton = MakeButton(&m, fixed, kD3DOptionsId, "D3D Options", 172);
  // The initial selection reached no handler, so the button's state is set here once.
  UpdateD3DButton(&m);

  gtk_widget_show_all(m.window);
  gtk_main();
  // The widgets are gone by now; only the plain members of m may still be read.
  return m.confirmed;
}

}  // namespace wizard
