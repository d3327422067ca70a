// The loaded-texture table and the model bitmap list.
#include "render/model_fixture.h"

namespace {

// Checks the table that maps texture paths to handles, and the separate list of bitmap pixels kept
// until the level ends. AddModelTexture appends an entry and returns its index, and
// GetModelTexture and FindModelTexture give the same handle by index or by path. LoadModelTexture
// uses both stores, adding a table entry and a listed bitmap on the first load of a file.
// ModelTest empties both around every test, so indices start at 0.
class LoadedTextures : public ModelTest {};

// The record pointer travels in the pixel field and comes back as the handle's record. Tests pass
// the address of a local int, because they only compare it.
ImageRecord Image(int width, int height, void* record) {
  return ImageRecord{width, height, width, static_cast<uint8_t*>(record)};
}

TEST_F(LoadedTextures, EntriesAreFoundByTheirExactPath) {
  int a = 0, b = 0;
  const int ia = AddModelTexture(Image(64, 32, &a), "bitmaps\\metal.bmp");
  // Differs from the first path in the case of one letter, and must still get an entry of its own.
  const int ib = AddModelTexture(Image(0x10080, 16, &b), "bitmaps\\Metal.bmp");
  EXPECT_EQ(ia, 0);
  EXPECT_EQ(ib, 1);
  TextureHandle* ha = FindModelTexture("bitmaps\\metal.bmp");
  ASSERT_NE(ha, nullptr);
  EXPECT_EQ(ha, GetModelTexture(ia));
  EXPECT_EQ(ha->width, 64);
  EXPECT_EQ(ha->height, 32);
  EXPECT_EQ(ha->record, reinterpret_cast<TexRecord*>(&a));
  EXPECT_EQ(FindModelTexture("bitmaps\\Metal.bmp")->width, 0x80);  // the low 16 bits
  EXPECT_EQ(FindModelTexture("bitmaps\\METAL.BMP"), nullptr);
  // Two entries hold indices 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(GetModelTexture(2), nullptr);
  EXPECT_EQ(GetModelTexture(-1), nullptr);
}

TEST_F(LoadedTextures, HandlesStayPutWhenALevelNeedsMoreThan512) {
  int record = 0;
  TextureHandle* first = GetModelTexture(AddModelTexture(Image(8, 0, &record), "t0"));
  std::vector<TextureHandle*> handles{first};
  for (int i = 1; i < 1200; ++i) {
    const int index = AddModelTexture(Image(8, i, &record), ("t" + std::to_string(i)).c_str());
    ASSERT_EQ(index, i);
    handles.push_back(GetModelTexture(index));
  }
  EXPECT_EQ(ModelTextureCount(), 1200);
  // Logged once, although 688 entries go past the 512.
  EXPECT_EQ(Count("more than 512 model textures"), 1);
  // Steps of 97 sample both sides of the limit, such as 485 and 582, and compare with pointers
  // taken before the table grew further.
  for (int i = 0; i < 1200; i += 97) {
    EXPECT_EQ(FindModelTexture(("t" + std::to_string(i)).c_str()), handles[static_cast<std::size_t>(i)]);
    EXPECT_EQ(handles[static_cast<std::size_t>(i)]->height, i);
  }
}

TEST_F(LoadedTextures, FreeingTheNamesKeepsTheCountUntilTheNextClear) {
  int record = 0;
  AddModelTexture(Image(8, 8, &record), "bitmaps\\a.bmp");
  AddModelTexture(Image(8, 8, &record), "bitmaps\\b.bmp");
  FreeModelTextureNames();
  EXPECT_EQ(ModelTextureCount(), 2);
  EXPECT_EQ(ModelTexturePath(0), nullptr);
  // The entry is still counted but has no path, so the search has to pass over null names.
  EXPECT_EQ(FindModelTexture("bitmaps\\a.bmp"), nullptr);
  ClearModelTextureNames();
  EXPECT_EQ(ModelTextureCount(), 0);
  EXPECT_EQ(AddModelTexture(Image(8, 8, &record), "bitmaps\\c.bmp"), 0);
}

TEST_F(LoadedTextures, PlainBitmapsAreLoadedOnceAndTheirPixelsListedForTheLevelEnd) {
  // No model files are added; metal.bmp comes from the kit's textures, which Mount includes by
  // default.
  Mount({});
  TextureHandle* metal = LoadModelTexture("bitmaps\\", "metal.bmp");
  ASSERT_NE(metal, nullptr);
  EXPECT_EQ(metal->width, 64);
  EXPECT_EQ(metal->height, 64);
  EXPECT_NE(metal->record, nullptr);
  EXPECT_EQ(LoadModelTexture("bitmaps\\", "metal.bmp"), metal);
  EXPECT_EQ(ModelBitmapCount(), 1);
  EXPECT_EQ(LoadModelTexture("bitmaps\\", "absent.bmp"), nullptr);
  EXPECT_EQ(ModelTextureCount(), 1);
  FreeModelBitmaps();
  EXPECT_EQ(ModelBitmapCount(), 0);
}

TEST_F(LoadedTextures, TheBitmapListGrowsPastItsSlots) {
  for (int i = 0; i < kModelBitmapSlots + 5; ++i) TrackModelBitmap(static_cast<uint8_t*>(MemAlloc(4)));
  EXPECT_EQ(ModelBitmapCount(), kModelBitmapSlots + 5);
  EXPECT_EQ(Count("more than 8000 model bitmaps"), 1);
  // A null pointer is ignored and takes no slot.
  TrackModelBitmap(nullptr);
  EXPECT_EQ(ModelBitmapCount(), kModelBitmapSlots + 5);
  FreeModelBitmaps();
  EXPECT_EQ(ModelBitmapCount(), 0);
}

}  // namespace
