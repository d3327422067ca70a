/*
 * Maintains a doubly linked list through static functions that do nothing for a null list.
 * RemoveHead goes through RemoveNode, which repairs both ends, so a list that loses its last node
 * has a null head and tail.
 */
#include "app/memory/ptr_list.h"

#include <new>

#include "app/memory/memory.h"

PtrListNode* PtrList::AddHead(PtrList* list, void* data) {
  if (!list) return nullptr;
  void* block = MemAlloc(sizeof(PtrListNode));
  if (!block) return nullptr;
  auto* node = ::new (block) PtrListNode();
  node->data = data;
  node->next = list->head;
  if (list->head) list->head->prev = node;
  list->head = node;
  if (!list->tail) list->tail = node;
  return node;
}

void* PtrList::RemoveHead(PtrList* list) {
  if (!list || !list->head) return nullptr;
  void* data = list->head->data;
  RemoveNode(list, list->head);
  return data;
}

// A null prev is taken to mean the head and a null next the tail, so the node must belong to this
// list.
void PtrList::RemoveNode(PtrList* list, PtrListNode* node) {
  if (!list || !node) return;
  if (node->prev) node->prev->next = node->next;
  else list->head = node->next;
  if (node->next) node->next->prev = node->prev;
  else list->tail = node->prev;
  MemFree(node);
}

void PtrList::FreeNodes(PtrList* list) {
  if (!list) return;
  for (PtrListNode* n = list->head; n;) {
    PtrListNode* next = n->next;
    MemFree(n);
    n = next;
  }
  list->head = nullptr;
  list->tail = nullptr;
}
