#pragma once
// The demo data set's models: simple low-polygon shapes for every model the attribute files
// name, written into xgame.cln as models\<name>.bdm (stored, as the model reader wants them).

#include <string>
#include <vector>

#include "tools/datakit/model_writer.h"

namespace datakit {

struct DemoModel {
  std::string path;  // game path, e.g. "models\dravok.bdm"
  ModelFileSpec blueprint;
};

// Every demo model, in a fixed order.
const std::vector<DemoModel>& DemoModels();

}  // namespace datakit
