#pragma once
// The demo data's 5 x 5 glyph designs: the letters, the digits, the punctuation of the
// built-in soft font (in its glyph order), the few other printable ASCII characters, and the
// box that stands for every other code. Each row is a pattern of '*' (a set pixel), ' ' (an
// empty pixel) and '.' (no column: the glyph is narrower).

namespace datakit {

struct Glyph {
  const char* name;
  const char* rows[5];
};

extern const Glyph kLetters[26];
extern const Glyph kDigits[10];
// Glyphs 36 to 59 of the built-in font: . ! ? space ( ) / , : - * [ ] \ < > _ " = + % $ # '
extern const Glyph kPunctuation[24];
extern const Glyph kOther;

// The design of a capital letter, digit or dash (the box for anything else), as the built-in
// font shows accented letters.
const Glyph& GlyphOf(char c);
// The design of a printable ASCII character (32 to 126, letters as capitals); null otherwise.
const Glyph* PrintableGlyph(char c);

}  // namespace datakit
