#pragma once
// The world objects' player services answered by the nine player records (team colours,
// statistics, identities, owner lists, the local slot and the tanks' positions).

// Installs them; the player records do it when they are made. Idempotent.
void InstallPlayerRecordServices();
