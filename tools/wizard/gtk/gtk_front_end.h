#pragma once
// The wizard's windows on GTK: the main dialog over its panel picture, the About box and the
// driver dialog.

#include "tools/wizard/main_dialog.h"

namespace wizard {

// Opens GTK; false when there is no display.
bool OpenGtk(int* argc, char*** argv);
// Shows the initialised dialog until OK or Cancel; true for OK (OnOK has run then).
bool RunGtkWizard(MainDialog& dialog);

}  // namespace wizard
