#pragma once
// PtrList: a list {head, tail} of nodes {previous, next, data} holding pointers it does not
// own. The nodes are MemAlloc blocks.

struct PtrListNode {
  PtrListNode* prev = nullptr;
  PtrListNode* next = nullptr;
  void* data = nullptr;
};

struct PtrList {
  PtrListNode* head = nullptr;
  PtrListNode* tail = nullptr;

  // Inserts a node holding data at the head.
  static void AddHead(PtrList* list, void* data);
  // Frees every node of the list (not the data they point to); the list is then empty.
  static void FreeNodes(PtrList* list);
};
