// kelvane: finds which builds of the game this machine can run, lets the user choose one
// (on GTK, or on the terminal when there is no display or --text asks for it), records the
// choice in DravokInfo.cfg and becomes the launcher.

#include <cstring>
#include <iostream>

#include "platform/os/build_table.h"
#include "tools/launcher/process.h"
#include "tools/wizard/info_file.h"
#include "tools/wizard/main_dialog.h"
#include "tools/wizard/text_front_end.h"
#ifdef SARNHOLD_WIZARD_GTK
#include "tools/wizard/gtk/gtk_front_end.h"
#endif

int main(int argc, char** argv) {
  bool text = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--text") == 0) text = true;
  wizard::Detection detection;
  wizard::MainDialog dialog(&detection, wizard::kInfoFileName);
  bool confirmed = false;
#ifdef SARNHOLD_WIZARD_GTK
  if (!text && wizard::OpenGtk(&argc, &argv)) {
    dialog.Init();
    confirmed = wizard::RunGtkWizard(dialog);
  } else
#endif
  {
    dialog.Init();
    const wizard::TextOutcome outcome = wizard::RunTextWizard(dialog, std::cin, std::cout);
    if (outcome == wizard::TextOutcome::kEndOfInput) return 1;
    confirmed = outcome == wizard::TextOutcome::kConfirmed;
  }
  if (!confirmed) return 0;
  // Become the launcher; when it cannot be started the wizard just ends.
  const std::string launcher = os::ProgramPathForCall(os::kLauncherProgram);
  launcher::RealProcessOps().Replace(launcher, {launcher});
  return 0;
}
