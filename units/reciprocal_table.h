#pragma once
// The table of reciprocals 1/n that the target search's averaging reads.

constexpr int kUnitReciprocalCount = 1024;
// Entry 0 is 0.0, entry n is 1/n.
extern float gUnitReciprocals[kUnitReciprocalCount];

// Fills the table; once at start-up.
void InitReciprocalTable();
