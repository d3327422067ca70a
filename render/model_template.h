#pragma once
// Model templates: every model the level's unit and weapon attributes name is loaded once at
// level start into a ModelTemplate, which keeps the loaded Model and a pool of ready instances.
// An object takes an instance when it enters the world and gives it back when it leaves; the
// pools only grow during a level.

#include "app/memory/ptr_list.h"

class Model;
class ModelNode;

class ModelTemplate {
 public:
  ModelTemplate() = default;

  Model* m_model = nullptr;   // null until loaded
  PtrList* m_pool = nullptr;  // instance Models
};

// Level start, after the attribute files: one template per model name (compared without
// regard to case), and one pooled instance per mention of the name by a unit record's art
// files or a weapon record's muzzle-flash art. Returns 1.
int CreateModelTemplates();
// Level end: every template's Model, its instances and the list. Returns 1.
int FreeModelTemplates();

// An instance of the named template (the pool's head, or a new one when the pool is empty);
// null when no template has that name.
Model* TakeModelInstance(const char* name);
// Back to the head of the pool of the template of its name; ignored when none matches.
void ReturnModelInstance(Model* model);
// Part 0 of the template Model of the same name (the unscrolled geometry), or null.
ModelNode* GetTemplateRootPart(const Model* model);
// One more instance of the named template, loading the template first when it is missing.
int PreloadModelInstance(const char* name);
// A new template at the head of the list with its Model loaded from the file of that name.
int CreateModelTemplate(const char* name);
// n new instances at the head of the template's pool.
int AddModelInstances(ModelTemplate* model, int n);

// The template of a name, or null (for the tests and the services).
ModelTemplate* FindModelTemplate(const char* name);
// Instances waiting in a template's pool.
int PooledInstanceCount(const ModelTemplate* model);
