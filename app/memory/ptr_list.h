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

  // Inserts a node holding data at the head and returns it (null when no memory is left).
  static PtrListNode* AddHead(PtrList* list, void* data);
  // Unlinks and frees the first node; its data, or null for an empty list.
  static void* RemoveHead(PtrList* list);
  // Unlinks and frees one node of the list.
  static void RemoveNode(PtrList* list, PtrListNode* node);
  // Frees every node of the list (not the data they point to); the list is then empty.
  static void FreeNodes(PtrList* list);
};
