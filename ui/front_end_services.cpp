/*
 * Keeps the one pointer through which the UI reaches the front end. It starts at the neutral
 * object and never becomes null, so FrontEnd() can always dereference it.
 */
#include "ui/front_end_services.h"

namespace {
FrontEndServices gNeutralFrontEnd;
FrontEndServices* gFrontEnd = &gNeutralFrontEnd;
}  // namespace

void SetFrontEndServices(FrontEndServices* services) { gFrontEnd = services ? services : &gNeutralFrontEnd; }
FrontEndServices& FrontEnd() { return *gFrontEnd; }

int FrontEndServices::HandleEscape(int, int, int) { return 0; }
int FrontEndServices::SuspendInGameMenu(int, int, int) { return 0; }
void FrontEndServices::StoreHudDisplay(int) {}
