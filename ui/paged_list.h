#pragma once
// The paged list: a list box that the screens scroll by whole items (message 1011
// horizontally, 1013 vertically), moving the items in a short ease-out animation run by
// idle passes.

#include "ui/list_box.h"

class PagedListGadget : public ListBoxGadget {
 public:
  PagedListGadget(int32_t objectId, int flags, UiCallback notify);

  int Activate() override;
  virtual int StepPageX(int);
  virtual int StepPageY(int);
  // Direction < 0 pages on (the content moves left or up), > 0 back.
  int PageX(int direction);
  int PageY(int direction);

  int32_t pageAnimating = 0;
  int32_t pageTotal = 0;
  int32_t pageDone = 0;

 private:
  void FinishPage();
  void StopPage();
  int32_t pageHorizontal_ = 1;
};
