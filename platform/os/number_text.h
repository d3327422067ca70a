#pragma once
// Whole decimal numbers typed by people: settings, environment variables, command-line values.

namespace os {

// The whole text as a decimal number inside [low, high]: true with *out set; false for an
// empty text, trailing characters or a value outside the range (*out unchanged).
bool ParseBoundedNumber(const char* text, long low, long high, long* out);

}  // namespace os
