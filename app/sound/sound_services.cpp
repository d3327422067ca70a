/*
 * Keeps one pointer to the services in use, which starts at the neutral object, so SoundView can
 * dereference it without a null test.
 */
#include "app/sound/sound_services.h"

namespace {

SoundServices gNeutralSoundServices;
SoundServices* gSoundServices = &gNeutralSoundServices;

}  // namespace

void SetSoundServices(SoundServices* services) {
  // The pointer is borrowed: an installed object must outlive its use.
  gSoundServices = services ? services : &gNeutralSoundServices;
}
SoundServices& SoundView() { return *gSoundServices; }

bool SoundServices::ListenerView(Vector3* position, int* yaw) {
  *position = Vector3{};
  *yaw = 0;
  return false;
}
ListenerViewKind SoundServices::ListenerKind() { return kListenerNoCamera; }
bool SoundServices::FrontEndShown() { return false; }
const Placement* SoundServices::SourcePlacement(const GameObject*) { return nullptr; }
void SoundServices::ShowEnvironment(float, float, float) {}
