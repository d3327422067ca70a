#include "app/core/detail_services.h"

namespace {

DetailServices gNeutralDetailServices;
// Never null, so DetailView needs no check. An installed object is not owned here and must outlive
// its use.
DetailServices* gDetailServices = &gNeutralDetailServices;

}  // namespace

void SetDetailServices(DetailServices* services) {
  gDetailServices = services ? services : &gNeutralDetailServices;
}
DetailServices& DetailView() { return *gDetailServices; }

int DetailServices::DefaultViewDistance() { return 22000; }
void DetailServices::ViewSizeChanged() {}
