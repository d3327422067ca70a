// The Smacker player on the kit's own videos: every frame decodes to the writer's picture,
// pixel for pixel, the palette changes at its frame, the audio track comes back sample for
// sample, frames are clipped to their target, and bad files are refused.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "platform/video/smacker.h"
#include "tools/datakit/smacker_writer.h"

namespace {

// Loads a kit video as raw bytes; binary mode keeps the platform from translating any of them. A
// file that cannot be opened gives an empty vector, which the player refuses, so the caller's
// check on the opened movie fails.
std::vector<uint8_t> ReadGameFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(SARNHOLD_GAME_DIR) / "video" / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parameter is an index into KitVideos(), so each video is reported as a test of its own.
class ShellPlayVideoKit : public ::testing::TestWithParam<int> {};

TEST_P(ShellPlayVideoKit, DecodesToTheWritersPictures) {
  const std::vector<datakit::KitVideo> videos = datakit::KitVideos();
  ASSERT_LT(size_t(GetParam()), videos.size());
  const datakit::KitVideo& kit = videos[size_t(GetParam())];
  SCOPED_TRACE(kit.name);
  const datakit::SmackerMovie& movie = kit.movie;
  std::string error;
  std::unique_ptr<video::Smacker> smk = video::Smacker::OpenMemory(ReadGameFile(kit.name), &error);
  ASSERT_TRUE(smk) << error;
  EXPECT_EQ(smk->Width(), movie.width);
  EXPECT_EQ(smk->Height(), movie.height);
  ASSERT_EQ(smk->Frames(), int(movie.frames.size()));
  EXPECT_EQ(smk->MsPerFrame(), movie.msPerFrame);
  std::vector<uint8_t> surface(size_t(movie.width) * movie.height);
  // The target has to be set before the first DoFrame. Here it is exactly the size of the movie,
  // so the surface can be compared with the writer's pixels as a whole.
  smk->ToBuffer(0, 0, movie.width, movie.height, surface.data());
  const uint8_t* lastPalette = nullptr;
  for (int f = 0; f < smk->Frames(); ++f) {
    SCOPED_TRACE(f);
    ASSERT_EQ(smk->CurrentFrame(), f);
    ASSERT_TRUE(smk->DoFrame());
    // Comparing inside ASSERT_TRUE keeps a mismatch from printing two whole pictures.
    ASSERT_TRUE(surface == movie.frames[size_t(f)].pixels);
    const datakit::SmackerFrame& frame = movie.frames[size_t(f)];
    // Frame 0 always brings a palette; a later frame does so only when its 768 bytes, 256 colours
    // of 3, differ from those of the frame before.
    const bool changed = f == 0 || (lastPalette && std::memcmp(lastPalette, frame.palette, 768) != 0);
    EXPECT_EQ(smk->NewPalette(), changed);
    // The writer's values go through SmackerColour first, because a decoded colour need not equal
    // the byte that was given to the writer.
    for (int i = 0; i < 768; ++i) ASSERT_EQ(smk->Palette()[i], datakit::SmackerColour(frame.palette[i])) << i;
    lastPalette = frame.palette;
    smk->NextFrame();
  }
  // NextFrame after the last frame leaves the position at Frames(), where DoFrame has nothing to
  // decode and returns false.
  EXPECT_EQ(smk->CurrentFrame(), smk->Frames());
  EXPECT_FALSE(smk->DoFrame());
  std::vector<int16_t> audio;
  // The track is compared as one run after all frames are decoded, so the per-frame pieces are
  // joined in order.
  for (const datakit::SmackerFrame& frame : movie.frames) audio.insert(audio.end(), frame.audio.begin(), frame.audio.end());
  EXPECT_TRUE(smk->TrackSamples(0) == audio);
  if (movie.audioRate) {
    EXPECT_EQ(smk->TrackRate(0), movie.audioRate);
    EXPECT_EQ(smk->TrackChannels(0), 1);
  }
}

// The end of Range is exclusive, giving 0 to 6. When videos are added to the kit, this number has
// to grow for them to be tested.
INSTANTIATE_TEST_SUITE_P(ShellPlayVideoKitFiles, ShellPlayVideoKit, ::testing::Range(0, 7));

TEST(ShellPlayVideo, TheIntroChangesItsPaletteHalfWay) {
  std::unique_ptr<video::Smacker> smk = video::Smacker::OpenMemory(ReadGameFile("intro.smk"), nullptr);
  ASSERT_TRUE(smk);
  EXPECT_EQ(smk->Width(), 640);
  EXPECT_EQ(smk->Height(), 480);
  std::vector<int> changes;
  for (int f = 0; f < smk->Frames(); ++f) {
    ASSERT_TRUE(smk->DoFrame());
    if (smk->NewPalette()) changes.push_back(f);
    smk->NextFrame();
  }
  EXPECT_EQ(changes, (std::vector<int>{0, 15}));
}

TEST(ShellPlayVideo, AFrameIsClippedToItsTarget) {
  // This needs a kit with at least four videos, and a movie of two or more frames that is at least
  // 110 x 55 pixels.
  const datakit::KitVideo kit = datakit::KitVideos()[3];
  std::unique_ptr<video::Smacker> smk = video::Smacker::OpenMemory(datakit::WriteSmacker(kit.movie), nullptr);
  ASSERT_TRUE(smk);
  // A 100 x 50 target with a guard row below; the frame placed 10 left of and 5 above it.
  const int pitch = 100, height = 50;
  std::vector<uint8_t> target(size_t(pitch) * (height + 1), 0xEE);
  smk->ToBuffer(-10, -5, pitch, height, target.data());
  ASSERT_TRUE(smk->DoFrame());
  const std::vector<uint8_t>& pixels = kit.movie.frames[0].pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < pitch; ++x)
      ASSERT_EQ(target[size_t(y) * pitch + x], pixels[size_t(y + 5) * kit.movie.width + x + 10]) << x << "," << y;
  // The guard row must keep its fill, which shows that nothing is written below the target's
  // height.
  for (int x = 0; x < pitch; ++x) ASSERT_EQ(target[size_t(height) * pitch + x], 0xEE);
  // Placed right of and below the target's corner: only the part inside is written.
  std::vector<uint8_t> small(size_t(pitch) * height, 0xEE);
  smk->NextFrame();
  smk->ToBuffer(90, 45, pitch, height, small.data());
  ASSERT_TRUE(smk->DoFrame());
  // Only a 10 x 5 corner fits, starting with the movie's first pixel at (90, 45). The two checks
  // below look at the row above it and the column to its left.
  EXPECT_EQ(small[size_t(45) * pitch + 90], kit.movie.frames[1].pixels[0]);
  EXPECT_EQ(small[size_t(44) * pitch + 99], 0xEE);
  EXPECT_EQ(small[size_t(45) * pitch + 89], 0xEE);
}

TEST(ShellPlayVideo, FramesAreDueOnTheProgramClock) {
  // The virtual clock is switched on before the movie is opened, so that opening and waiting go by
  // the same time.
  os::UseVirtualClock(true);
  std::unique_ptr<video::Smacker> smk = video::Smacker::OpenMemory(ReadGameFile("credits.smk"), nullptr);
  ASSERT_TRUE(smk);
  EXPECT_EQ(smk->Wait(), 0);  // the first frame at once
  ASSERT_TRUE(smk->DoFrame());
  smk->NextFrame();
  EXPECT_EQ(smk->Wait(), 1);
  // The next frame is due 66 ms after the first: at 65 ms Wait still returns 1, and one more
  // millisecond brings it to 0.
  os::AdvanceVirtualClock(65);
  EXPECT_EQ(smk->Wait(), 1);
  os::AdvanceVirtualClock(1);
  EXPECT_EQ(smk->Wait(), 0);
  os::UseVirtualClock(false);
}

TEST(ShellPlayVideo, BadFilesAreRefused) {
  const std::vector<uint8_t> good = ReadGameFile("credits.smk");
  ASSERT_GT(good.size(), 200u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The size check above makes the 60-byte slice valid; it ends inside the fixed Smacker header,
  // which is 104 bytes long.
  std::vector<Case> cases = {{"empty", {}},
                             {"not smacker", std::vector<uint8_t>(good.size(), 'x')},
                             {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 60)}};
  std::vector<uint8_t> noFrames = good;
  // Bytes 12 to 15 hold the frame count in the header.
  noFrames[12] = noFrames[13] = noFrames[14] = noFrames[15] = 0;
  cases.push_back({"no frames", noFrames});
  std::vector<uint8_t> huge = good;
  // Width is a little-endian number starting at byte 4, so 0x7F in its second byte makes it at
  // least 0x7F00 = 32512.
  huge[5] = 0x7F;  // width above the limit
  cases.push_back({"huge width", huge});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(video::Smacker::OpenMemory(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }
  // A file cut in the middle of its frames opens and stops decoding where the data ends.
  std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() * 2 / 3);
  std::unique_ptr<video::Smacker> smk = video::Smacker::OpenMemory(cut, nullptr);
  // Refusing the cut file at opening is accepted too; if it opens, decoding has to fall short.
  if (smk) {
    std::vector<uint8_t> surface(size_t(smk->Width()) * smk->Height());
    smk->ToBuffer(0, 0, smk->Width(), smk->Height(), surface.data());
    int decoded = 0;
    // DoFrame returns a bool, so the sum counts the frames that decoded. The loop goes on after a
    // failure and tries every frame.
    for (int f = 0; f < smk->Frames(); ++f, smk->NextFrame()) decoded += smk->DoFrame();
    EXPECT_LT(decoded, smk->Frames());
  }
  std::string error;
  EXPECT_FALSE(video::Smacker::OpenFile("video\\no_such_file.smk", &error));
}

}  // namespace
