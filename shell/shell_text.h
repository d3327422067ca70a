#pragma once
// The front end's texts from the string tables, and the numbers put into them.

#include <cstddef>
#include <cstdint>

// The text of string (file, index); "" when there is none.
const char* ShellString(uint32_t file, uint32_t index);
// The text with its first "%d" (or "%.1f" with the value as a number with one decimal)
// replaced by the value; any other "%" is copied as it stands, so a text of the tables is
// never read as a format. The result is cut to the buffer.
void FormatShellNumber(char* out, std::size_t size, const char* text, double value);
