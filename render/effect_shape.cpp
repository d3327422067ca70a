/*
 * Turns SHAPE blocks into arrays of screen triangles and loads the textures they name.
 * RegisterEffectShapeBlocks hooks the counting and defining functions to the settings reader;
 * defining a block makes the registry run ParseBlock on the next shape. There a shape word creates
 * a PolyTemplate over the triangle array, and the corner, colour and texture words after it work
 * through that template or are ignored without one. Textures are looked up by name in a table
 * shared by all shapes.
 */
#include "render/effect_shape.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/os/debug.h"
#include "render/backend_effects.h"
#include "render/effect_settings.h"
#include "render/effect_shape_template.h"

namespace {

// The shapes of the level's SHAPE blocks.
SettingsRegistry<EffectShape> gShapes;

// The effect texture table: names with the texture loaded for each.
struct EffectTexture {
  // The name is a copy owned by this table; the texture belongs to the texture table and is not
  // released here.
  char* name;
  TexRecord* texture;
};
EffectTexture gEffectTextures[kMaxEffectTextures];
int gEffectTextureCount = 0;

// The block comes raw from the allocator, so each triangle is constructed in place. A count of 0
// gives null, which SetVert and SetColor never touch because their index test fails first.
ScreenTriangle* NewTriangles(int count) {
  if (count <= 0) return nullptr;
  void* block = MemAllocOrExit(sizeof(ScreenTriangle) * std::size_t(count), "a shape's triangles");
  ScreenTriangle* triangles = static_cast<ScreenTriangle*>(block);
  for (int i = 0; i < count; ++i) ::new (&triangles[i]) ScreenTriangle();
  return triangles;
}

void FreeEffectTextureNames() {
  for (int i = 0; i < gEffectTextureCount; ++i) MemFree(gEffectTextures[i].name);
  // The stale entries need no clearing, since lookups stop at the count.
  gEffectTextureCount = 0;
}

// The texture of an effect texture name, loaded once per level; null when the table is full
// or nothing loads.
TexRecord* FindEffectTexture(const char* name) {
  for (int i = 0; i < gEffectTextureCount; ++i)
    if (std::strcmp(gEffectTextures[i].name, name) == 0) return gEffectTextures[i].texture;
  if (gEffectTextureCount >= kMaxEffectTextures) {
    DebugPrintf("Error: more than %d effect textures; '%s' refused in settings file %s, line %d\n", kMaxEffectTextures,
                name, SettingsFileName(), SettingsLine());
    return nullptr;
  }
  char path[256];
  // A path longer than 255 characters is cut, not overrun.
  std::snprintf(path, sizeof path, "bitmaps\\effects\\%s", name);
  TexRecord* texture = LoadTexture(path);
  if (!texture) {
    DebugPrintf("Error: Texture '%s' not found in settings file %s, line %d;\n", name, SettingsFileName(),
                SettingsLine());
    DebugPrintf("       using bitmaps\\mryukman.bmp in its place\n");
    texture = LoadTexture("bitmaps\\mryukman.bmp");
  }
  const std::size_t n = std::strlen(name) + 1;
  char* copy = static_cast<char*>(MemAllocOrExit(n, "an effect texture name"));
  std::memcpy(copy, name, n);
  // Stored under the name asked for, even if the replacement was loaded, so a second use of the
  // name neither loads nor reports again.
  gEffectTextures[gEffectTextureCount++] = EffectTexture{copy, texture};
  return texture;
}

void ReadColour(float rgba[4]) {
  for (int i = 0; i < 4; ++i) rgba[i] = ReadBlockNumber();
}

}  // namespace

EffectShape::EffectShape() {
  // One triangle to begin with, so a block without NUMPOLYS still has something to fill.
  m_triangles = NewTriangles(1);
  m_triangles[0].flags = kTriGiven;
  m_count = 1;
}

EffectShape::~EffectShape() {
  delete m_template;
  MemFree(m_triangles);
}

// Starts over with count fresh triangles. As the template goes too, a SET NUMPOLYS after a shape
// word discards that shape, and following VERT and COLOR words are ignored until a new one is
// started.
void EffectShape::ReplaceTriangles(int count) {
  delete m_template;  // it wrote into the old array
  m_template = nullptr;
  MemFree(m_triangles);
  m_triangles = NewTriangles(count);
  m_count = count;
  m_triangle = 0;
  m_vertexCount = 0;
  m_colourCount = 0;
}

void EffectShape::SetVariable(const char* name, float value) {
  if (std::strcmp(name, "NUMPOLYS") != 0) {
    SettingsObject::SetVariable(name, value);
    return;
  }
  const int count = SettingsInt(value);
  // A refused count leaves the present triangles as they were; 0 is accepted and leaves the shape
  // without any.
  if (count < 0 || count > kMaxShapeTriangles) {
    DebugPrintf("Error: NUMPOLYS %d outside 0 to %d in settings file %s, line %d\n", count, kMaxShapeTriangles,
                SettingsFileName(), SettingsLine());
    return;
  }
  ReplaceTriangles(count);
}

// Takes ownership of made, which may be null. The argument is built before the call, so for a
// moment old and new template exist over the same array, and deleting the old one must not disturb
// the triangles.
void EffectShape::StartTemplate(PolyTemplate* made) {
  delete m_template;
  m_template = made;
  m_triangle = 0;
  m_vertexCount = 0;
  m_colourCount = 0;
}

void EffectShape::SetVert(float x, float y, float z) {
  // Corners beyond the third, or a triangle beyond NUMPOLYS, are reported and dropped.
  if (m_triangle >= m_count || m_vertexCount >= 3) {
    DebugPrintf("Unexpected VERT command in settings file %s line %d.\n", SettingsFileName(), SettingsLine());
    return;
  }
  ScreenTriangle& tri = m_triangles[m_triangle];
  ScreenVertex& v = tri.v[m_vertexCount++];
  v.x = x;
  v.y = y;
  v.z = z;
  v.oow = 1.0f;
  tri.flags = kTriGiven;
}

void EffectShape::SetColor(const float rgba[4]) {
  if (m_triangle >= m_count || m_colourCount >= 3) {
    DebugPrintf("Unexpected COLOR command in settings file %s line %d.\n", SettingsFileName(), SettingsLine());
    return;
  }
  // Colours have a cursor of their own, so the second COLOR goes to the second corner whether the
  // words alternate with VERT or follow all three.
  ScreenVertex& v = m_triangles[m_triangle].v[m_colourCount++];
  v.r = rgba[0];
  v.g = rgba[1];
  v.b = rgba[2];
  v.a = rgba[3];
}

void EffectShape::SetTexture(const char* name) {
  if (!m_template) return;
  TexRecord* texture = FindEffectTexture(name);
  if (!texture) return;  // nothing to show with: the shape stays untextured
  float s = 0.0f, t = 0.0f;
  EffectTextureExtents(texture, &s, &t);
  m_template->ApplyTexture(texture, s, t);
}

void EffectShape::ParseBlock() {
  m_reserve = 0;
  StartTemplate(nullptr);
  char word[kSettingsWordSize];
  char operand[kSettingsWordSize];
  while (NextBlockWord(word)) {
    if (std::strcmp(word, "SET") == 0) {
      char value[kSettingsWordSize];
      ReadBlockOperand(operand);
      // The value is read only if a name was there. If END came instead it was put back, and the
      // loop meets it next.
      if (operand[0]) ReadBlockOperand(value);
      SetCommand(operand, operand[0] ? value : "");
    } else if (std::strcmp(word, "TRI") == 0) {
      ReadBlockOperand(operand);
      if (std::strcmp(operand, "GSHADE") != 0)
        DebugPrintf("Unknown Triangle type (%s) in settings file %s line %d.\n", operand, SettingsFileName(),
                    SettingsLine());
      // The first TRI makes a list over the whole array, later ones step to the next triangle.
      // With NUMPOLYS 2 a third TRI moves the index to 2, where SetVert and SetColor refuse. After
      // another shape word, TRI starts again at triangle 0.
      if (!m_template || m_template->GetKind() != PolyTemplate::Kind::kList) {
        StartTemplate(PolyTemplate::MakeList(m_triangles, m_count));
      } else {
        ++m_triangle;
        m_vertexCount = 0;
        m_colourCount = 0;
      }
    } else if (std::strcmp(word, "VERT") == 0) {
      // Separate declarations keep the reads in file order; as arguments of one call their order
      // would be unspecified. The numbers are read even without a template, so they aren't taken
      // for commands.
      const float x = ReadBlockNumber(), y = ReadBlockNumber(), z = ReadBlockNumber();
      if (m_template) SetVert(x, y, z);
    } else if (std::strcmp(word, "COLOR") == 0) {
      float rgba[4];
      ReadColour(rgba);
      if (m_template) SetColor(rgba);
    } else if (std::strcmp(word, "SPRITE") == 0) {
      // An unsuitable count is reported here, as for the shapes below, but the template is made
      // all the same.
      if (m_count != 2)
        DebugPrintf("Need 2 polys for a Sprite in settings file %s line %d.\n", SettingsFileName(), SettingsLine());
      StartTemplate(PolyTemplate::MakeSprite(m_triangles, m_count));
    } else if (std::strcmp(word, "CIRCLE") == 0) {
      if (m_count < 3)
        DebugPrintf("Need 3 at least 3 polys for a Circle in settings file %s line %d.\n", SettingsFileName(),
                    SettingsLine());
      StartTemplate(PolyTemplate::MakeCircle(m_triangles, m_count, 1.0f));
    } else if (std::strcmp(word, "TORUS") == 0) {
      const float a = ReadBlockNumber(), b = ReadBlockNumber();
      if (m_count % 4 != 0) {
        DebugPrintf("Error: Torus must have numpolys evenly divisible by 4\n");
        DebugPrintf("in setting file %s, line %d\n", SettingsFileName(), SettingsLine());
      }
      StartTemplate(PolyTemplate::MakeTorus(m_triangles, m_count, a, b));
    } else if (std::strcmp(word, "BURST") == 0) {
      const float spread = ReadBlockNumber();
      StartTemplate(PolyTemplate::MakeBurst(m_triangles, m_count, 1.0f, spread));
    } else if (std::strcmp(word, "SPHERE") == 0) {
      if (m_count % 3 != 0) {
        DebugPrintf("Error: Sphere must have numpolys evenly divisible by 3\n");
        DebugPrintf("in setting file %s, line %d\n", SettingsFileName(), SettingsLine());
      }
      StartTemplate(PolyTemplate::MakeSphere(m_triangles, m_count));
    } else if (std::strcmp(word, "INNER") == 0 || std::strcmp(word, "CENTER") == 0 ||
               std::strcmp(word, "OUTER") == 0) {
      float rgba[4];
      ReadColour(rgba);
      // The test follows the read, so the four numbers are consumed in either case.
      if (!m_template) continue;
      if (word[0] == 'I')
        m_template->SetInner(rgba);
      else if (word[0] == 'C')
        m_template->SetCenter(rgba);
      else
        m_template->SetOuter(rgba);
    } else if (std::strcmp(word, "TEXTURE") == 0) {
      if (ReadBlockOperand(operand)) SetTexture(operand);
    } else if (std::strcmp(word, "USE_SECRET_STASH") == 0) {
      m_reserve = 1;
    }
    // Any other word is passed over.
  }
  // The template serves the parsing alone; the triangles it wrote stay with the shape.
  StartTemplate(nullptr);
}

// The name is ignored, so duplicates are counted as well: three blocks of which two share a name
// make three objects and fill two.
void CountEffectShape(const char*) { gShapes.Count(); }

void DeclareEffectShape(const char* name) {
  gShapes.Define(name, "Duplicate EFFECT declaration (%s) in setting file %s, line %d\n");
}

int FindEffectShape(const char* name) { return gShapes.Find(name); }

EffectShape* GetEffectShape(int index) { return gShapes.Get(index); }

int EffectShapeCount() { return gShapes.Size(); }

void ResetEffectShapeNames() {
  FreeEffectTextureNames();
  // The shapes themselves stay; they are replaced at the first definition after a new count.
  gShapes.ResetCount();
}

void FreeEffectShapes() {
  gShapes.Clear();
  FreeEffectTextureNames();
}

void RegisterEffectShapeBlocks() { RegisterSettingsBlockType("SHAPE", CountEffectShape, DeclareEffectShape); }

void EffectTextureExtents(TexRecord* texture, float* s, float* t) {
  // The aspect-ratio code follows from the size: 3 - log2(width / height), clamped to 0..6.
  static const float kS[7] = {31.5f, 63.5f, 127.5f, 255.5f, 255.5f, 255.5f, 255.5f};
  static const float kT[7] = {255.5f, 255.5f, 255.5f, 255.5f, 127.5f, 63.5f, 31.5f};
  int16_t size[2] = {0, 0};
  GetTextureSize(texture, size);
  int code = 3;
  // A missing or empty size keeps code 3, the square case. Otherwise the longer side is halved
  // until it no longer exceeds the other: 256 x 64 takes two steps and ends at code 1.
  if (size[0] > 0 && size[1] > 0) {
    int w = size[0], h = size[1];
    while (w > h && code > 0) w >>= 1, --code;
    while (h > w && code < 6) h >>= 1, ++code;
  }
  *s = kS[code];
  *t = kT[code];
}
