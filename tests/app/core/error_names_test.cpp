// The result names of the Direct3D device, known to every build's DirectXErrorName.

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/dx_result.h"

namespace {

struct NameCase {
  uint32_t code;
  const char* name;
};

TEST(D3dBackendErrorNames, DirectThreeDResultsAreNamedByTheirOwnNames) {
  const NameCase cases[] = {
      {0x887602BC, "D3DERR_BADMAJORVERSION"},            // 700, the first
      {0x887602C2, "D3DERR_INITFAILED"},                 // 706
      {0x887602D1, "D3DERR_TEXTURE_CREATE_FAILED"},      // 721
      {0x887602F8, "D3DERR_SCENE_IN_SCENE"},             // 760
      {0x88760307, "D3DERR_NOCURRENTVIEWPORT"},          // 775
      {0x88760800, "D3DERR_INVALIDVERTEXFORMAT"},        // 2048
      {0x88760816, "D3DERR_ZBUFFER_NOTPRESENT"},         // 2070
      {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE"},     // 2081
      {0x88760826, "D3DERR_CONFLICTINGTEXTUREPALETTE"},  // 2086, the last
  };
  for (const NameCase& c : cases) EXPECT_STREQ(DirectXErrorName(c.code), c.name) << std::hex << c.code;
}

TEST(D3dBackendErrorNames, TheGapsAndTheOtherFamiliesKeepTheirNames) {
  EXPECT_STREQ(DirectXErrorName(0x88760000u + 2080), "unknown");  // between two Direct3D codes
  EXPECT_STREQ(DirectXErrorName(0x88760000u + 702), "unknown");
  EXPECT_STREQ(DirectXErrorName(0x887601C2), "DDERR_SURFACELOST");
}

// All 75 are there: every code in the Direct3D ranges with a name is one of them.
TEST(D3dBackendErrorNames, SeventyFiveNames) {
  int named = 0;
  for (uint32_t n = 700; n <= 2086; ++n)
    if (std::strncmp(DirectXErrorName(0x88760000u + n), "D3DERR_", 7) == 0) ++named;
  EXPECT_EQ(named, 75);
}

}  // namespace
