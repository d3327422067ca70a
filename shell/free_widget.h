#pragma once
// Freeing a widget that a front-end screen owns through a pointer of its own.

#include <type_traits>

#include "ui/button_gadget.h"

// Deletes the widget, a button deactivated first, and clears the pointer; nothing when null.
template <typename T>
void FreeWidget(T*& widget) {
  if (!widget) return;
  if constexpr (std::is_base_of_v<ButtonGadgetBase, T>) widget->Deactivate();
  delete widget;
  widget = nullptr;
}
