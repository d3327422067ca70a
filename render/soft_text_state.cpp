/*
 * Holds the one soft-text state and tests text for style codes, which count as ordinary characters
 * while the state's styleCodes is 0.
 */
#include "render/soft_text_state.h"

SoftTextState& SoftText() {
  // Made on the first call, whatever order the files' statics start in.
  static SoftTextState state;
  return state;
}

int IsSoftTextStyleCode(char c) {
  if (SoftText().styleCodes == 0) return 0;
  switch (c) {
    case '\n':
    case '\b':
    case '\v':
    case '\r':
    case '\f':
    case '\t':
    case '}':
    case '~':
      return 1;
    default:
      return 0;
  }
}

int SoftTextHasStyleCodes(const char* text) {
  if (!text) return 0;
  // '}' and '~' are printable: a string holding only them draws their glyphs.
  for (; *text; ++text)
    if (*text != '}' && *text != '~' && IsSoftTextStyleCode(*text)) return 1;
  return 0;
}
