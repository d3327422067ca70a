#pragma once
// What the model templates need of the world above the renderer: the model names its
// attribute records mention, each mention in the order the level start loads them (every
// unit record's art files, then every weapon record's muzzle-flash art). The world installs
// its implementation when it names its attribute types (world/attribs.h); until then (and in
// tests that install none) a neutral one mentions no model.

class ModelNameServices {
 public:
  virtual ~ModelNameServices() = default;

  // Calls mention once per mention of a model name, in load order; a null or empty name may
  // be passed (a record without that art).
  virtual void ForEachModelMention(void (*mention)(const char* name));
};

// Installs the model name services (null restores the neutral ones).
void SetModelNameServices(ModelNameServices* services);
ModelNameServices& ModelNames();
