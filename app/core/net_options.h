#pragma once
// The network connection option of the command line.

// Takes the text after "-net": its leading decimal digits.
void ParseNetOption(const char* text);
