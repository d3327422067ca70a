#pragma once
// The key-assignment screen's key-binding list.

// A key captured by the input layer in key-assignment mode: message 1006 with the key's scan
// code to the key-binding list (object 200); what the event manager answers.
int ForwardKeyToShell(int scanCode);
