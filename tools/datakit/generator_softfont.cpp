// The built-in soft font, fonts\softfont.txt: 125 glyphs of 5 x 5 in the order the game maps
// characters to them (letters, digits, punctuation, the 64 accented letters of codes 0xC0 to
// 0xFF, and the glyph of every other code). Each glyph follows a "//" line; its 5 rows are
// patterns of '*' (a set pixel), ' ' (an empty pixel) and '.' (no column: the glyph is
// narrower).
#include <string>

#include "tools/datakit/generator.h"
#include "tools/datakit/glyph_designs.h"

namespace datakit {

namespace {

void AddGlyph(std::string* text, const Glyph& g, const std::string& name) {
  *text += "// " + name + "\n";
  for (const char* row : g.rows) *text += std::string(row) + "\n";
}

void MakeSoftFont(KitOutput& out) {
  std::string text = "// The built-in soft font: 125 glyphs of 5 x 5.\n\n";
  for (const Glyph& g : kLetters) AddGlyph(&text, g, g.name);
  for (const Glyph& g : kDigits) AddGlyph(&text, g, g.name);
  for (const Glyph& g : kPunctuation) AddGlyph(&text, g, g.name);
  // Codes 0xC0 to 0xFF, capitals then small letters, as their plain letters (0xD7 and 0xF7,
  // the multiplication and division signs, as an X and a dash).
  const char* plain = "AAAAAAACEEEEIIIIDNOOOOOXOUUUUYPBAAAAAAACEEEEIIIIDNOOOOO-OUUUUYPY";
  for (int i = 0; i < 64; ++i) AddGlyph(&text, GlyphOf(plain[i]), "code " + std::to_string(0xC0 + i));
  AddGlyph(&text, kOther, "every other code");
  out.Add("loose", "fonts\\softfont.txt", text);
}

}  // namespace

}  // namespace datakit

DATAKIT_GENERATOR(softfont, datakit::MakeSoftFont);
