// The texture manager: the record pool, placement in texture memory by use (never evicting
// what the current or the previous frame used), the 2 MB rule, and downloads only when needed.

#include <sys/stat.h>

#include "backend_fixture.h"
#include "render/glide/poly_lists.h"

namespace glide_backend_test {
namespace {

class TextureManagerTest : public BackendTest {
 protected:
  // A record of the pool holding a 256 x 256 16-bit texture (128 KB) of its own texels.
  TexRecord* BigTexture(uint8_t fill = 0x55) {
    TexRecord* tex = AllocTexRecord();
    if (!tex) return nullptr;
    tex->largeLod = tex->smallLod = GR_LOD_256;
    tex->aspect = GR_ASPECT_1x1;
    tex->format = GR_TEXFMT_RGB_565;
    tex->size = grTexCalcMemRequired(GR_LOD_256, GR_LOD_256, GR_ASPECT_1x1, GR_TEXFMT_RGB_565);
    tex->data = static_cast<uint8_t*>(MemAlloc(tex->size));
    std::memset(tex->data, fill, tex->size);
    return tex;
  }
  static void NextFrame() { StepTextureFrame(); }
  static bool Resident(const TexRecord* t) { return (t->flags & kTexResident) != 0; }
};

TEST_F(TextureManagerTest, FourMegabytesFromZeroAreTwoBlocksOfTwoMegabytes) {
  ASSERT_EQ(grTexMinAddress(GR_TMU0), 0u);
  ASSERT_EQ(grTexMaxAddress(GR_TMU0), 4u << 20);
  const std::vector<TmuBlockView> blocks = TmuBlockList();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].address, 0u);
  EXPECT_EQ(blocks[0].size, 2u << 20);
  EXPECT_EQ(blocks[1].address, 2u << 20);
  EXPECT_EQ(blocks[1].size, 2u << 20);
  EXPECT_EQ(TextureFrameCounter(), 1u);
}

TEST_F(TextureManagerTest, ATextureOfTwoMegabytesAndOneByteNeverBecomesResident) {
  TexRecord tex;
  tex.size = (2u << 20) + 1;
  for (int frame = 0; frame < 3; ++frame) {
    MakeTextureResident(&tex);
    EXPECT_FALSE(Resident(&tex));
    EXPECT_EQ(tex.address, grTexMinAddress(GR_TMU0));
    NextFrame();
  }
  // A texture of exactly 2 MB fits a region.
  tex.size = 2u << 20;
  MakeTextureResident(&tex);
  EXPECT_TRUE(Resident(&tex));
  EXPECT_EQ(tex.address % (2u << 20), 0u);
}

TEST_F(TextureManagerTest, TexturesNeverStraddleATwoMegabyteBoundary) {
  // 15 textures of 128 KB fill 1920 KB of the first region; the next one of 256 KB does not
  // fit the 128 KB left there and starts the second region.
  for (int i = 0; i < 15; ++i) BindTexture(BigTexture());
  TexRecord big;
  big.size = 256u << 10;
  MakeTextureResident(&big);
  ASSERT_TRUE(Resident(&big));
  EXPECT_EQ(big.address, 2u << 20);
  for (const TmuBlockView& b : TmuBlockList())
    EXPECT_EQ(b.address / (2u << 20), (b.address + b.size - 1) / (2u << 20)) << b.address << " " << b.size;
}

TEST_F(TextureManagerTest, BindingTwiceInAFrameDownloadsOnce) {
  TexRecord* tex = BigTexture();
  const uint64_t before = TextureBytesDownloaded();
  BindTexture(tex);
  BindTexture(tex);
  EXPECT_EQ(TextureBytesDownloaded() - before, tex->size);
  EXPECT_EQ(tex->lastUsed, TextureFrameCounter());
  // The texels are in texture memory where the record says.
  EXPECT_EQ(glide::TextureMemoryByte(GR_TMU0, tex->address), 0x55);
  NextFrame();
  BindTexture(tex);
  EXPECT_EQ(TextureBytesDownloaded() - before, tex->size);
}

TEST_F(TextureManagerTest, ATextureBoundInFrameNIsKeptInNPlusOneAndMayGoInNPlusTwo) {
  // 32 textures of 128 KB fill the 4 MB of TMU 0 in frame 1.
  std::vector<TexRecord*> first;
  for (int i = 0; i < 32; ++i) {
    first.push_back(BigTexture());
    BindTexture(first.back());
    ASSERT_TRUE(Resident(first.back())) << i;
  }
  TexRecord* late = BigTexture(0x77);
  // Frame 2: everything resident was used in the previous frame; the newcomer finds no room
  // and is drawn from the start of texture memory without a download.
  NextFrame();
  const uint64_t before = TextureBytesDownloaded();
  BindTexture(late);
  EXPECT_FALSE(Resident(late));
  EXPECT_EQ(late->address, grTexMinAddress(GR_TMU0));
  EXPECT_EQ(TextureBytesDownloaded(), before);
  for (TexRecord* t : first) EXPECT_TRUE(Resident(t));
  // Frame 3: keep using half of them; the newcomer takes the place of one of the others.
  NextFrame();
  for (int i = 0; i < 16; ++i) BindTexture(first[i]);
  BindTexture(late);
  EXPECT_TRUE(Resident(late));
  EXPECT_EQ(glide::TextureMemoryByte(GR_TMU0, late->address), 0x77);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(Resident(first[i])) << i;
  int evicted = 0;
  for (int i = 16; i < 32; ++i) evicted += Resident(first[i]) ? 0 : 1;
  EXPECT_EQ(evicted, 1);
  // The block list still covers the memory exactly.
  uint32_t at = grTexMinAddress(GR_TMU0);
  for (const TmuBlockView& b : TmuBlockList()) {
    EXPECT_EQ(b.address, at);
    at += b.size;
  }
  EXPECT_EQ(at, grTexMaxAddress(GR_TMU0));
}

TEST_F(TextureManagerTest, TheFourThousandNinetySeventhRecordIsRefused) {
  static uint8_t pixels[16];
  ImageRecord image{};
  int made = 0;
  for (int i = 0; i < kTexRecordCount; ++i) made += MakeTextureFromPixels(&image, pixels, 4, 4, 4);
  EXPECT_EQ(made, kTexRecordCount);
  EXPECT_EQ(MakeTextureFromPixels(&image, pixels, 4, 4, 4), 0);
  EXPECT_EQ(LoadTexture("bitmaps\\anything.bmp"), nullptr);
  EXPECT_EQ(TexRecordsLeft(), 0);
  // FreeTextureManager leaves the caller's pixels alone (flag 4).
}

TEST_F(TextureManagerTest, TextureSizeFollowsLodAndAspect) {
  struct Case {
    int largeLod, aspect, width, height;
  } cases[] = {
      {GR_LOD_128, GR_ASPECT_1x2, 64, 128},
      {GR_LOD_256, GR_ASPECT_1x1, 256, 256},
      {GR_LOD_256, GR_ASPECT_8x1, 256, 32},
      {GR_LOD_32, GR_ASPECT_1x8, 4, 32},
      {GR_LOD_1, GR_ASPECT_1x1, 1, 1},
      {GR_LOD_64, GR_ASPECT_2x1, 64, 32},
  };
  for (const Case& c : cases) {
    TexRecord tex;
    tex.largeLod = uint8_t(c.largeLod);
    tex.aspect = uint8_t(c.aspect);
    int16_t size[2];
    GetTextureSize(&tex, size);
    EXPECT_EQ(size[0], c.width) << c.largeLod << " " << c.aspect;
    EXPECT_EQ(size[1], c.height) << c.largeLod << " " << c.aspect;
  }
}

TEST_F(TextureManagerTest, AFreedRecordOfItsOwnIsDetachedFromItsBlock) {
  auto* tex = static_cast<TexRecord*>(MemAlloc(sizeof(TexRecord)));
  new (tex) TexRecord();
  tex->size = 4096;
  MakeTextureResident(tex);
  ASSERT_TRUE(Resident(tex));
  DetachTextureFromBlocks(tex);
  MemFree(tex);
  for (const TmuBlockView& b : TmuBlockList()) EXPECT_NE(b.texture, tex);
  // The space it held is free again: a texture of the whole first region fits at 0.
  TexRecord region;
  region.size = 2u << 20;
  MakeTextureResident(&region);
  EXPECT_TRUE(Resident(&region));
}

TEST_F(TextureManagerTest, FrameBookkeepingStepsTheCounterAndForgetsTheNccTable) {
  const uint32_t before = TextureFrameCounter();
  CountFrame();
  EXPECT_EQ(TextureFrameCounter(), before + 1);
  // An NCC texture downloads its table on first use in a frame, once.
  TexRecord* tex = AllocTexRecord();
  static GuNccTable table{};
  tex->flags = kTexHasNcc;
  tex->nccTable = &table;
  tex->format = GR_TEXFMT_YIQ_422;
  tex->size = 64;
  tex->largeLod = tex->smallLod = GR_LOD_8;
  tex->aspect = GR_ASPECT_1x1;
  tex->flags |= kTexForeignData;
  Record();
  BindTexture(tex);
  BindTexture(tex);
  EXPECT_EQ(CountCalls("grTexDownloadTable"), 1);
  CountFrame();
  BindTexture(tex);
  EXPECT_EQ(CountCalls("grTexDownloadTable"), 2);
}

}  // namespace
}  // namespace glide_backend_test
