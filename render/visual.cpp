/*
 * Supplies a drawable's defaults: identity placement, an exact type match through the virtual
 * GetType, and one table for both colour slots.
 */
#include "render/visual.h"

Visual::Visual() : m_matrix(IdentityMatrix34()) {}

Visual::~Visual() = default;

bool Visual::IsKindOf(int type) const { return type == GetType(); }

int Visual::GetType() const { return kVisualTypeVisual; }

void Visual::SetColourTables(const uint8_t* table) {
  m_colourTable1 = table;
  m_colourTable2 = table;
}
