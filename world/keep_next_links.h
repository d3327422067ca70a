#pragma once
// Doubly linked lists of objects through a pair of member pointers (the owners' object lists,
// the list of effect entities). Taking an element out keeps its own next link and clears its
// previous one, so that a walk standing on the element can go on to the one after it.

template <class T, T* T::*Next, T* T::*Prev>
struct KeepNextLinks {
  // Inserts self directly after at (a list head or an element); self leaves its list first.
  static void InsertAfter(T* self, T* at) {
    if (self->*Prev) Remove(self);
    self->*Prev = at;
    self->*Next = at->*Next;
    if (self->*Next) (self->*Next)->*Prev = self;
    at->*Next = self;
  }
  static void Remove(T* self) {
    T* prev = self->*Prev;
    if (!prev) return;
    prev->*Next = self->*Next;
    if (self->*Next) (self->*Next)->*Prev = prev;
    self->*Prev = nullptr;
  }
};
