#pragma once
// The wizard's main dialog without its window: the list of the builds this machine can run
// (sorted by name, as the list control sorts), the preselection, the state of the
// "D3D Options" button, and what OK and Cancel do. The GTK and terminal front ends show it.

#include <string>
#include <vector>

#include "tools/wizard/detection.h"

namespace wizard {

struct BuildListEntry {
  std::string name;
  int build = 0;
};

class MainDialog {
 public:
  explicit MainDialog(Detection* detection, std::string infoPath = "DravokInfo.cfg");

  // Detects the builds, fills the list and selects the preselected build.
  void Init();
  const std::vector<BuildListEntry>& List() const { return list_; }
  int Selection() const { return selection_; }  // -1: none
  void Select(int entry);
  // The list entry of a build, or -1.
  int EntryOfBuild(int build) const;
  // "D3D Options" is enabled for a selected Direct3D build only.
  bool D3DButtonEnabled() const;

  // OK: with a selection, records it (for a Direct3D build after filling `gfx_guts`, whatever
  // that answers), then frees the detection's lists. The caller then starts the launcher.
  void OnOK();
  // Cancel: frees the lists; nothing is written.
  void OnCancel();

  Detection* GetDetection() const { return detection_; }

 private:
  Detection* detection_;
  std::string infoPath_;
  std::vector<BuildListEntry> list_;
  int selection_ = -1;
};

}  // namespace wizard
