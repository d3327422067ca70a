/*
 * Keeps two stores for a level: a growing array of part trees found by index, and three banks of
 * ready-built meshes, one per size class. A tree's class is worked out once at registration, and
 * that number picks the bank to take a mesh from. A taken mesh leaves a null slot behind and
 * belongs to the taker until it is returned. Both stores grow by doubling when they run out, and
 * freeing puts them back to the empty state that initialisation can fill again.
 */
#include "render/wreckage_models.h"

#include <new>

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/model_mesh_data.h"
#include "render/model_node.h"
#include "render/otf_char_mesh.h"

namespace {

struct RegisteredPart {
  ModelNode* part;
  int32_t sizeClass;
};

// The first gPartCount entries of gPartCapacity are in use. Entries are never removed singly, so
// an index stays valid until FreeWreckageBanks.
RegisteredPart* gParts = nullptr;
int gPartCount = 0;
int gPartCapacity = 0;

// A null slot stands for a visual that is out with a taker, so size counts slots and not free
// visuals.
struct WreckBank {
  OtfCharMesh** slots = nullptr;
  int size = 0;
};
WreckBank gBanks[kWreckSizeClasses];

// Moves only the array. The trees stay where they are, so pointers handed out by GetWreckageModel
// survive growth. On failure the old array is untouched.
bool GrowRegistry(int capacity) {
  auto* grown = static_cast<RegisteredPart*>(MemAlloc(sizeof(RegisteredPart) * size_t(capacity)));
  if (!grown) return false;
  for (int i = 0; i < gPartCount; ++i) grown[i] = gParts[i];
  MemFree(gParts);
  gParts = grown;
  gPartCapacity = capacity;
  return true;
}

OtfCharMesh* NewBankVisual(int sizeClass) {
  void* block = MemAlloc(sizeof(OtfCharMesh));
  if (!block) return nullptr;
  return ::new (block) OtfCharMesh(kWreckClassVertices[sizeClass], kWreckClassFaces[sizeClass]);
}

// The bank at newSize slots, the slots past the old ones filled with new visuals. False (the
// bank as it was) when the memory cannot be had.
bool GrowBank(WreckBank& bank, int sizeClass, int newSize) {
  auto** slots = static_cast<OtfCharMesh**>(MemAlloc(sizeof(OtfCharMesh*) * size_t(newSize)));
  if (!slots) return false;
  for (int i = 0; i < newSize; ++i) slots[i] = i < bank.size ? bank.slots[i] : nullptr;
  for (int i = bank.size; i < newSize; ++i) {
    slots[i] = NewBankVisual(sizeClass);
    if (!slots[i]) {
      // Deletes only the visuals made in this call. Those below bank.size still belong to the old
      // array, which stays in use.
      for (int k = bank.size; k < i; ++k) delete slots[k];
      MemFree(slots);
      return false;
    }
  }
  MemFree(bank.slots);
  bank.slots = slots;
  bank.size = newSize;
  return true;
}

// Needs an exact match of both capacities, unlike WreckSizeClass, which looks for the first class
// large enough.
int ClassOfVisual(const OtfCharMesh* visual) {
  for (int c = 0; c < kWreckSizeClasses; ++c)
    if (visual->m_vertexCapacity == kWreckClassVertices[c] && visual->m_faceCapacity == kWreckClassFaces[c]) return c;
  return -1;
}

}  // namespace

// Both limits must hold, and the classes ascend, so the first hit is the smallest fit. With 30
// vertices and 10 faces, class 0 fails on 30 > 20 and class 1 is returned.
int WreckSizeClass(int32_t vertices, int32_t faces) {
  for (int c = 0; c < kWreckSizeClasses; ++c)
    if (kWreckClassVertices[c] >= vertices && kWreckClassFaces[c] >= faces) return c;
  return -1;
}

int WreckSizeClassOf(const ModelNode* part) {
  if (!part) return -1;
  const MeshData* mesh = part->m_mesh;
  // A root without a mesh counts as class 0, while -1 is left for a null part or a mesh too large.
  return mesh ? WreckSizeClass(mesh->m_vertexCount, mesh->m_faceCount) : 0;
}

int16_t RegisterWreckageModel(ModelNode* part) {
  // The index is returned as int16_t, so the registry stops at 32767 entries, the last index being
  // 32766. Below that, room goes 100, 200, 400 and so on.
  if (gPartCount >= 32767 ||
      (gPartCount == gPartCapacity && !GrowRegistry(gPartCapacity ? 2 * gPartCapacity : kWreckRegistryStart))) {
    delete part;
    return -1;
  }
  gParts[gPartCount] = RegisteredPart{part, WreckSizeClassOf(part)};
  return static_cast<int16_t>(gPartCount++);
}

ModelNode* GetWreckageModel(int index) { return (index >= 0 && index < gPartCount) ? gParts[index].part : nullptr; }

int GetWreckageModelClass(int index) { return (index >= 0 && index < gPartCount) ? gParts[index].sizeClass : -1; }

int WreckageModelCount() { return gPartCount; }

void InitWreckageBanks() {
  if (gPartCapacity == 0) GrowRegistry(kWreckRegistryStart);
  // A bank that cannot be filled keeps size 0 and the others are still tried. TakeFromWreckageBank
  // later tries the start size again for it.
  for (int c = 0; c < kWreckSizeClasses; ++c)
    if (gBanks[c].size == 0 && !GrowBank(gBanks[c], c, kWreckBankStartSizes[c]))
      DebugPrintf("InitWreckageBanks: no memory for the bank of class %d\n", c);
}

void FreeWreckageBanks() {
  for (int i = 0; i < gPartCount; ++i) delete gParts[i].part;
  MemFree(gParts);
  gParts = nullptr;
  gPartCount = 0;
  gPartCapacity = 0;
  for (WreckBank& bank : gBanks) {
    // Visuals out with a taker are not in the slots, so they are not deleted here and remain the
    // taker's to return.
    for (int i = 0; i < bank.size; ++i) delete bank.slots[i];
    MemFree(bank.slots);
    bank = WreckBank{};
  }
}

OtfCharMesh* TakeFromWreckageBank(int sizeClass) {
  if (sizeClass < 0 || sizeClass >= kWreckSizeClasses) return nullptr;
  WreckBank& bank = gBanks[sizeClass];
  for (int i = 0; i < bank.size; ++i) {
    if (OtfCharMesh* visual = bank.slots[i]) {
      bank.slots[i] = nullptr;
      return visual;
    }
  }
  // The scan found every old slot null, so the first new visual will sit at the old size. A
  // drained bank of 75 grows to 150, slot 75 is handed out and 74 visuals stay free.
  const int first = bank.size;
  const int newSize = bank.size ? 2 * bank.size : kWreckBankStartSizes[sizeClass];
  DebugPrintf("BLOWOUT Wreckage's OTFcharBank.  bank:%d, newsize:%d\n", sizeClass, newSize);
  if (!GrowBank(bank, sizeClass, newSize)) return nullptr;
  OtfCharMesh* visual = bank.slots[first];
  bank.slots[first] = nullptr;
  return visual;
}

void ReturnToWreckageBank(OtfCharMesh* visual) {
  if (!visual) return;
  const int sizeClass = ClassOfVisual(visual);
  if (sizeClass >= 0) {
    WreckBank& bank = gBanks[sizeClass];
    for (int i = 0; i < bank.size; ++i) {
      if (!bank.slots[i]) {
        bank.slots[i] = visual;
        return;
      }
    }
  }
  // Not of a bank (or its bank was freed meanwhile): nothing else keeps it.
  delete visual;
}

int WreckageBankSize(int sizeClass) {
  return sizeClass >= 0 && sizeClass < kWreckSizeClasses ? gBanks[sizeClass].size : 0;
}

int WreckageBankFree(int sizeClass) {
  int n = 0;
  for (int i = 0; i < WreckageBankSize(sizeClass); ++i) n += gBanks[sizeClass].slots[i] ? 1 : 0;
  return n;
}

int WreckageBankSlotOf(int sizeClass, const OtfCharMesh* visual) {
  for (int i = 0; i < WreckageBankSize(sizeClass); ++i)
    if (gBanks[sizeClass].slots[i] == visual) return i;
  return -1;
}
