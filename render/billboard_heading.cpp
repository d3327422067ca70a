/*
 * Caches one heading's table sine and cosine, initially those of angle 0.
 */
#include "render/billboard_heading.h"

#include "app/core/lookup_tables.h"

float gBillboardSin = 0.0f;
float gBillboardCos = 1.0f;

void SetBillboardHeading(int angle) {
  gBillboardSin = TableSin(angle);
  gBillboardCos = TableCos(angle);
}
