/*
 * Checks how a sprite sequence loads its packed frames, picks one by heading and elapsed ticks,
 * and shares frames with other sequences through a cache. Tests write small .sqc files whose
 * pixels hold their own frame number, build a Sequence from a description and look at which frame
 * the sprite received. The current folder, the detail options, the debug capture and the fatal
 * handler are process-wide, so the fixture sets or restores them around each test.
 */
#include "render/sprite_sequence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/files/texture_images.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/sprite3d.h"

namespace {

// A folder of its own as the current folder, with sprite files written into "sprites".
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDetailSettings();
    gTextureImages = 0;
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    // mkdtemp writes the final name into this array, so it must be writable and not a string
    // literal.
    char pattern[] = "/tmp/sequence_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    mkdir("sprites", 0755);
    os::SetDebugCapture(&log_);
  }
  void TearDown() override {
    // The capture points at log_, which dies with the fixture, so it is taken away first. The old
    // current folder is restored before the test's own is removed.
    os::SetDebugCapture(nullptr);
    os::SetFatalHandler(nullptr);
    ASSERT_EQ(chdir(cwd_), 0);
    std::system(("rm -rf " + dir_).c_str());
  }

  // A packed file of count frames of w x h, every byte of frame i equal to i.
  static void WritePacked(const char* name, int32_t w, int32_t h, int32_t count, int32_t bytesPerFrame,
                          int32_t framesWritten = -1) {
    // The header is written as given, even when it disagrees with the data: framesWritten below
    // count makes a file that is cut short. The default of -1 writes all the frames the header
    // announces.
    FILE* f = std::fopen((std::string("sprites/") + name + ".sqc").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const int32_t header[4] = {w, h, count, bytesPerFrame};
    std::fwrite(header, sizeof header, 1, f);  // little-endian host
    if (framesWritten < 0) framesWritten = count;
    for (int i = 0; i < framesWritten; ++i) {
      const std::vector<uint8_t> frame(static_cast<std::size_t>(bytesPerFrame), static_cast<uint8_t>(i));
      std::fwrite(frame.data(), 1, frame.size(), f);
    }
    std::fclose(f);
  }

  // Returns the first byte of the frame, which is its index in the file, or -1 when the sequence
  // has no such frame.
  static int FrameValue(const Sequence& s, int direction, int frame) {
    const uint8_t* pixels = static_cast<const uint8_t*>(s.Frame(direction, frame));
    return pixels ? pixels[0] : -1;
  }

  char cwd_[4096];
  std::string dir_;
  std::string log_;
};

TEST_F(SequenceTest, FramesByElapsedTicksAndFlags) {
  WritePacked("ten", 4, 4, 10, 16);
  // At 10 frames in 20 ticks the rate is 0.5. Tick 7 gives 3.5, so frame 3; tick 25 gives 12,
  // which loops to 2. Tick 20 is past the end: the result is 0 without a flag, and frame 9 when
  // the last is held. 0xFFFFFFFF, which an unsigned subtraction gives one tick before the start,
  // shows frame 0 and does not count as finished.
  struct Case {
    int flags;
    uint32_t elapsed;
    int result;
    int frame;
  } cases[] = {
      {0, 7, 1, 3},
      {kSeqLoop, 25, 1, 2},
      {0, 20, 0, -1},
      {kSeqHoldLast, 20, 1, 9},
      {0, 0xFFFFFFFFu, 1, 0},
  };
  for (const Case& c : cases) {
    SequenceDesc desc{"ten", 10, 1, 20, 0.0f, c.flags};
    Sequence s(desc);
    EXPECT_FLOAT_EQ(s.m_rate, 0.5f);
    Sprite3D sprite;
    sprite.SetTexture(nullptr);
    EXPECT_EQ(s.PickFrame(&sprite, 0, c.elapsed, 0.0f), c.result) << c.flags << " " << c.elapsed;
    if (c.result) {
      // The sprite's texture record is the address of the frame itself, so comparing pointers
      // tells which frame was picked.
      EXPECT_EQ(HandleRecord(sprite.texture), reinterpret_cast<TexRecord*>(s.Frame(0, c.frame)));
    }
  }
  EXPECT_EQ(log_, "");
}

TEST_F(SequenceTest, EightDirectionsStoreFiveAndMirrorTheRest) {
  WritePacked("tank", 2, 2, 5 * 2, 8);  // 5 stored directions of 2 frames
  Sequence s(SequenceDesc{"tank", 2, 8, 2, 0.0f, kSeqLoop});
  // Headings count 2048 to a turn, so a direction spans 256, centred on its multiple. 1000 lies
  // within 128 of 1024 and gives 4; 1920 is already nearer to 2048 and wraps to 0.
  struct Case {
    int heading;
    int direction;
    bool mirrored;
  } cases[] = {{1920, 0, false}, {1000, 4, false}, {1400, 5, true}, {300, 1, false}, {1700, 7, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(s.DirectionOf(c.heading), c.direction) << c.heading;
    Sprite3D sprite;
    ASSERT_EQ(s.PickFrame(&sprite, c.heading, 1, 0.0f), 1);
    EXPECT_EQ((sprite.poly.flags & kPolyMirrored) != 0, c.mirrored) << c.heading;
  }
  // Direction 5 shows the frames of direction 3; 7 those of 1.
  EXPECT_EQ(FrameValue(s, 5, 1), FrameValue(s, 3, 1));
  // The file holds the frames direction by direction: direction 3, frame 1 is at 3 * 2 + 1 = 7.
  // Direction 7 mirrors 8 - 7 = 1, whose first frame is at 2.
  EXPECT_EQ(FrameValue(s, 3, 1), 3 * 2 + 1);
  EXPECT_EQ(FrameValue(s, 7, 0), 2);
}

TEST_F(SequenceTest, FlagsSetTheSpriteTranslucency) {
  WritePacked("glow", 2, 2, 1, 8);
  Sequence glow(SequenceDesc{"glow", 1, 1, 10, 0.0f, kSeqTranslucent | kSeqAlphaFromBrightness | kSeqLoop});
  Sprite3D sprite;
  ASSERT_EQ(glow.PickFrame(&sprite, 0, 3, 0.0f), 1);
  EXPECT_NE(sprite.poly.flags & kPolyConstant, 0u);
  EXPECT_NE(sprite.poly.flags & kPolyTranslucent, 0u);
  EXPECT_EQ(sprite.poly.flags & kPolyDepthWrite, 0u);
  // Detail option 15 at 0 takes translucency away from the sequences made afterwards.
  SetDetailOption(15, 0);
  Sequence plain(SequenceDesc{"glow", 1, 1, 10, 0.0f, kSeqTranslucent | kSeqLoop});
  Sprite3D other;
  ASSERT_EQ(plain.PickFrame(&other, 0, 3, 0.0f), 1);
  EXPECT_EQ(other.poly.flags & kPolyConstant, 0u);
}

TEST_F(SequenceTest, TheCacheSharesFramesByNameAndCounts) {
  WritePacked("puff", 4, 8, 3, 32);
  // The cache outlives a single sequence, so sizes are compared with the count found here and not
  // with zero.
  const int before = SequenceCacheSize();
  auto* a = new Sequence(SequenceDesc{"puff", 3, 1, 30, 8.0f, 0});
  // Duration and world width differ from the first sequence, yet the frames are shared: those two
  // values belong to the sequence, not to the cache entry. The height is 16 / 4 * 8 = 32 and the
  // rate 3 / 15 = 0.2.
  auto* b = new Sequence(SequenceDesc{"puff", 3, 1, 15, 16.0f, 0});
  EXPECT_EQ(SequenceCacheSize(), before + 1);
  EXPECT_EQ(a->m_frames, b->m_frames);
  EXPECT_FLOAT_EQ(b->m_scaledHeight, 16.0f / 4.0f * 8.0f);
  EXPECT_FLOAT_EQ(b->m_rate, 0.2f);
  // The same name with other counts is not the same frames.
  auto* c = new Sequence(SequenceDesc{"puff", 1, 1, 15, 0.0f, 0});
  EXPECT_EQ(SequenceCacheSize(), before + 2);
  EXPECT_NE(c->m_frames, a->m_frames);
  // An entry lasts until its last user is deleted, so b still reads its frames after a is gone.
  delete a;
  EXPECT_EQ(SequenceCacheSize(), before + 2);
  EXPECT_EQ(FrameValue(*b, 0, 2), 2);  // still there
  delete b;
  EXPECT_EQ(SequenceCacheSize(), before + 1);
  delete c;
  EXPECT_EQ(SequenceCacheSize(), before);
}

// Turns the fatal exit into an exception carrying the code as text. Throwing leaves the Sequence
// constructor without returning to it, as a fatal error must.
[[noreturn]] void ThrowFatal(int code, const char*) { throw std::runtime_error(std::to_string(code)); }

TEST_F(SequenceTest, DamagedPackedFilesAreRefusedAndAMissingFrameIsFatal) {
  struct Case {
    const char* name;
    int32_t w, h, count, bytes, written;
  } cases[] = {
      {"short", 4, 4, 3, 16, 2},       // cut short
      {"few", 4, 4, 1, 16, 1},         // fewer frames than the sequence needs
      {"small", 4, 4, 3, 8, 3},        // frames smaller than width x height
      {"huge", 4096, 4, 3, 16384, 0},  // a side beyond 256
      {"negative", -4, 4, 3, 16, 3},
  };
  os::SetFatalHandler(&ThrowFatal);
  for (const Case& c : cases) {
    // Cleared for each case, so that a message from an earlier file cannot satisfy the checks
    // below.
    log_.clear();
    WritePacked(c.name, c.w, c.h, c.count, c.bytes, c.written);
    try {
      Sequence s(SequenceDesc{c.name, 3, 1, 3, 0.0f, 0});
      ADD_FAILURE() << c.name << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "131313") << c.name;
    }
    // Two messages are expected: the packed file is refused, then the first single bitmap is not
    // found either, and that ends in the fatal call with 131313.
    EXPECT_NE(log_.find("bad sprite sequence file sprites\\" + std::string(c.name) + ".sqc"), std::string::npos)
        << c.name << ": " << log_;
    EXPECT_NE(log_.find("Error loading bitmap sprites\\" + std::string(c.name) +
                        "01_0000.bmp in function Sequence::Sequence\n"),
              std::string::npos)
        << log_;
  }
}

TEST_F(SequenceTest, OddCountsAreTakenAsOne) {
  WritePacked("odd", 2, 2, 1, 8);
  // The description asks for 0 frames, 3 directions and 0 ticks. Both counts become 1, and the
  // direction count is reported in the log.
  Sequence s(SequenceDesc{"odd", 0, 3, 0, 0.0f, kSeqLoop});
  EXPECT_EQ(s.m_frameCount, 1);
  EXPECT_EQ(s.m_directionCount, 1);
  Sprite3D sprite;
  EXPECT_EQ(s.PickFrame(&sprite, 700, 5, 0.0f), 1);  // no division by zero
  EXPECT_NE(log_.find("has 3 directions"), std::string::npos);
}

}  // namespace
