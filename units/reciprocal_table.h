#pragma once
// The table of reciprocals 1/n that the units' averaging uses.

// Fills the table; once at start-up.
void InitReciprocalTable();
