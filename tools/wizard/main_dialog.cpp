/*
 * Holds the state of the main dialog for whichever front end shows it. Init must come first: it
 * runs the detection and builds the list that selections index. The front end then changes the
 * selection and ends with OnOK or OnCancel, both of which free the detection's driver list.
 */
#include "tools/wizard/main_dialog.h"

#include <algorithm>

#include "tools/wizard/info_file.h"

namespace wizard {

MainDialog::MainDialog(Detection* detection, std::string infoPath)
    : detection_(detection), infoPath_(std::move(infoPath)) {}

void MainDialog::Init() {
  detection_->DetectBuilds();
  list_.clear();
  for (int i = 0; i < os::kBuildCount; ++i)
    if (detection_->available[i]) list_.push_back({os::kBuilds[i].name, i});
  std::stable_sort(list_.begin(), list_.end(),
                   [](const BuildListEntry& a, const BuildListEntry& b) { return a.name < b.name; });
  selection_ = -1;
  // Looked up after the sort, because the selection is a position in the sorted list and not a
  // build index.
  if (const std::optional<int> build = detection_->PreselectBuild(infoPath_)) selection_ = EntryOfBuild(*build);
}

// An entry outside the list clears the selection, so a selection of 0 or more can index list_
// without a further check.
void MainDialog::Select(int entry) { selection_ = entry >= 0 && entry < int(list_.size()) ? entry : -1; }

int MainDialog::EntryOfBuild(int build) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i].build == build) return int(i);
  return -1;
}

bool MainDialog::D3DButtonEnabled() const { return selection_ >= 0 && os::kBuilds[list_[selection_].build].vi == 1; }

void MainDialog::OnOK() {
  if (selection_ >= 0) {
    const os::BuildEntry& b = os::kBuilds[list_[selection_].build];
    // Must run before WriteInfoFile, which copies the detection's guts into the file.
    if (b.vi == 1) detection_->FillGfxGuts();
    WriteInfoFile(infoPath_, b.ci, b.vi, *detection_);
  }
  detection_->FreeDriverList();
}

void MainDialog::OnCancel() { detection_->FreeDriverList(); }

}  // namespace wizard
