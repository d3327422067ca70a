/*
 * Fills the table with 1/n, setting entry 0 apart to avoid dividing by zero.
 */
#include "units/reciprocal_table.h"

float gUnitReciprocals[kUnitReciprocalCount];

void InitReciprocalTable() {
  gUnitReciprocals[0] = 0.0f;
  for (int n = 1; n < kUnitReciprocalCount; ++n) gUnitReciprocals[n] = 1.0f / float(n);
}
