#pragma once
// What the detail settings need of the game above them: the back-end's default view distance
// and the HUD laid out again when the view size changes. The game installs its implementation
// with SetDetailServices at start-up, before the profile is read; until it does, a neutral one
// answers the default view distance of 22000 and lays nothing out.

class DetailServices {
 public:
  virtual ~DetailServices() = default;
  // The view distance the back-end in use starts with.
  virtual int DefaultViewDistance();
  // The view size has been set: the HUD takes the new view.
  virtual void ViewSizeChanged();
};

// Installs the detail settings' services (null restores the neutral ones).
void SetDetailServices(DetailServices* services);
DetailServices& DetailView();
