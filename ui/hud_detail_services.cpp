/*
 * Connects the detail settings to the HUD and the renderer. Setting the unchanged HUD level again
 * is deliberate, because that call also restores the full viewport.
 */
#include "ui/hud_detail_services.h"

#include "app/core/detail_services.h"
#include "render/backend.h"
#include "ui/headsup.h"

namespace {

class HudDetailServices : public DetailServices {
 public:
  int DefaultViewDistance() override { return BackendDefaultViewDistance(); }
  void ViewSizeChanged() override { SetHudDisplay(GetHudDisplay()); }
};

HudDetailServices gHudDetailServices;

}  // namespace

void InstallHudDetailServices() { SetDetailServices(&gHudDetailServices); }
