#pragma once
// The front end's timed-element list: 50 slots of elements whose animation timer runs, each
// stepped once per shell frame by calling its Update.

class ScreenElement;

constexpr int kTimedElementSlots = 50;

// Puts the element into the first free slot and keeps the slot in its timedSlot; nothing when
// it already sits in its slot. 0 when every slot is taken (the element is not stepped).
int RegisterTimedElement(ScreenElement* element);
// Clears the element's slot when the element owns it.
void UnregisterTimedElement(ScreenElement* element);
// Calls Update of every registered element once, in slot order. An element may unregister
// itself (or another) from its Update.
void StepTimedElements();
// Registered elements (for the loop and tests), and the element of a slot or null.
int TimedElementCount();
ScreenElement* TimedElementAt(int slot);
