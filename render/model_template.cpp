/*
 * Keeps a list of loaded models, each with a pool of copies handed out and taken back by name.
 * Level start sends every mention through MentionModel, which finds or creates the template and
 * adds an instance. FreeModelTemplates deletes what the list and pools hold, so instances still
 * out at that moment are not deleted by it.
 */
#include "render/model_template.h"

#include <cctype>
#include <new>

#include "app/memory/memory.h"
#include "render/model.h"
#include "render/model_name_services.h"

namespace {

PtrList* gTemplates = nullptr;

bool SameName(const char* a, const char* b) {
  if (!a || !b) return false;
  // The loop stops at the shorter name's end, and the final comparison then rejects prefixes:
  // "tank" against "tank2" compares 0 with '2'.
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

// The list is built in MemAlloc memory, so it must be released with MemFree, not delete.
PtrList* NewPtrList() {
  void* block = MemAlloc(sizeof(PtrList));
  return block ? ::new (block) PtrList() : nullptr;
}

// One mention of a model name by an attribute record.
void MentionModel(const char* name) {
  if (!name || !*name) return;
  // Three mentions of one name give one template with three instances: the first creates and
  // preloads, the other two add one each.
  if (ModelTemplate* t = FindModelTemplate(name)) {
    AddModelInstances(t, 1);
    return;
  }
  CreateModelTemplate(name);
  PreloadModelInstance(name);
}

}  // namespace

ModelTemplate* FindModelTemplate(const char* name) {
  if (!gTemplates || !name) return nullptr;
  for (PtrListNode* n = gTemplates->head; n; n = n->next) {
    auto* t = static_cast<ModelTemplate*>(n->data);
    // The match is on the loaded Model's own name, and a template without a Model is passed over.
    if (t && t->m_model && SameName(t->m_model->m_name, name)) return t;
  }
  return nullptr;
}

int PooledInstanceCount(const ModelTemplate* model) {
  int count = 0;
  for (PtrListNode* n = model && model->m_pool ? model->m_pool->head : nullptr; n; n = n->next) ++count;
  return count;
}

int CreateModelTemplates() {
  if (!gTemplates) gTemplates = NewPtrList();
  ModelNames().ForEachModelMention(MentionModel);
  return 1;
}

int CreateModelTemplate(const char* name) {
  if (!gTemplates) gTemplates = NewPtrList();
  void* block = MemAlloc(sizeof(ModelTemplate));
  if (!block || !gTemplates) {
    MemFree(block);
    return 0;
  }
  auto* t = ::new (block) ModelTemplate();
  t->m_pool = NewPtrList();
  PtrList::AddHead(gTemplates, t);
  Model* model = new Model;
  model->Load(name);
  t->m_model = model;
  return 1;
}

int PreloadModelInstance(const char* name) {
  ModelTemplate* t = FindModelTemplate(name);
  if (!t) {
    CreateModelTemplate(name);
    t = FindModelTemplate(name);
  }
  if (t) AddModelInstances(t, 1);
  return 1;
}

int AddModelInstances(ModelTemplate* model, int n) {
  if (!model || !model->m_model || !model->m_pool) return 1;
  for (int i = 0; i < n; ++i) PtrList::AddHead(model->m_pool, new Model(*model->m_model));
  return 1;
}

Model* TakeModelInstance(const char* name) {
  ModelTemplate* t = FindModelTemplate(name);
  if (!t) return nullptr;
  if (!t->m_pool || !t->m_pool->head) AddModelInstances(t, 1);
  // The instance leaves the pool here and belongs to the caller until ReturnModelInstance.
  return static_cast<Model*>(PtrList::RemoveHead(t->m_pool));
}

void ReturnModelInstance(Model* model) {
  if (!model) return;
  // The pool is found through the instance's name, so that name must still match its template's.
  ModelTemplate* t = FindModelTemplate(model->m_name);
  if (t && t->m_pool) PtrList::AddHead(t->m_pool, model);
}

ModelNode* GetTemplateRootPart(const Model* model) {
  ModelTemplate* t = model ? FindModelTemplate(model->m_name) : nullptr;
  return t ? t->m_model->GetPart(0) : nullptr;
}

int FreeModelTemplates() {
  if (!gTemplates) return 1;
  while (auto* t = static_cast<ModelTemplate*>(PtrList::RemoveHead(gTemplates))) {
    delete t->m_model;
    while (auto* instance = static_cast<Model*>(PtrList::RemoveHead(t->m_pool))) delete instance;
    PtrList::FreeNodes(t->m_pool);
    MemFree(t->m_pool);
    // Placement new needs an explicit destructor call, as MemFree only releases the memory.
    t->~ModelTemplate();
    MemFree(t);
  }
  PtrList::FreeNodes(gTemplates);
  MemFree(gTemplates);
  gTemplates = nullptr;
  return 1;
}
