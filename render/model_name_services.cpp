/*
 * Holds one pointer to the installed services; it falls back to a neutral object, so ModelNames
 * always has a target.
 */
#include "render/model_name_services.h"

namespace {

ModelNameServices gNeutralModelNames;
ModelNameServices* gModelNameServices = &gNeutralModelNames;

}  // namespace

void SetModelNameServices(ModelNameServices* services) {
  gModelNameServices = services ? services : &gNeutralModelNames;
}
ModelNameServices& ModelNames() { return *gModelNameServices; }

void ModelNameServices::ForEachModelMention(void (*)(const char*)) {}
