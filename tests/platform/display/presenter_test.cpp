/*
 * Checks the path from a frame's pixels to the screen: conversion to 32-bit ARGB from 8-bit or
 * 16-bit input, then which display may present. The second test depends on state shared across
 * displays, namely the record of presented frames and the single hold on the screen, so it resets
 * the first and gives up the second.
 */
#include <gtest/gtest.h>

#include "platform/display/directdraw.h"
#include "platform/display/palette.h"
#include "platform/display/presenter.h"
#include "platform/display/surface.h"

namespace {

TEST(Presenter, FramesBecomeArgbThroughThePaletteOrFrom565) {
  // Index 1 sits at offsets 1 and 6. With a pitch of 6, offset 6 starts row 1, so the hits are
  // argb[1] and argb[2]; stepping by width would miss the second.
  const uint8_t eight[2 * 6] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};  // 2 × 2, pitch 6
  dd::PaletteEntry palette[256] = {};
  palette[1] = {1, 2, 3, 0};
  dd::Frame f{eight, 2, 2, 6, 8, palette};
  std::vector<uint32_t> argb;
  dd::ConvertToArgb(f, &argb);
  ASSERT_EQ(argb.size(), 4u);
  EXPECT_EQ(argb[1], 0xFF010203u);
  EXPECT_EQ(argb[2], 0xFF010203u);
  EXPECT_EQ(argb[0], 0xFF000000u);
  // Low byte first: 0x00, 0xF8 reads as 0xF800, and 0x1F, 0x00 as 0x001F.
  const uint8_t sixteen[4] = {0x00, 0xF8, 0x1F, 0x00};  // red, blue
  dd::Frame g{sixteen, 2, 1, 4, 16, nullptr};
  dd::ConvertToArgb(g, &argb);
  EXPECT_EQ(argb[0], 0xFFFF0000u);
  EXPECT_EQ(argb[1], 0xFF0000FFu);
  dd::Frame cube{eight, 1, 1, 6, 8, nullptr};  // no palette: the 3-3-2 cube
  dd::ConvertToArgb(cube, &argb);
  EXPECT_EQ(argb[0], 0xFF000000u);
}

TEST(Presenter, OnlyTheScreenOwnerPresentsAndTheScreenIsHandedOver) {
  int window = 0;
  dd::ResetPresentRecord();
  dd::DirectDraw* ddraw = nullptr;
  ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
  ASSERT_EQ(ddraw->SetCooperativeLevel(&window, dd::DDSCL_NORMAL), dd::DD_OK);
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_CAPS;
  desc.caps = dd::DDSCAPS_PRIMARYSURFACE;
  dd::Surface* primary = nullptr;
  ASSERT_EQ(ddraw->CreateSurface(desc, &primary), dd::DD_OK);
  dd::BltFx fx;
  ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL, &fx), dd::DD_OK);
  EXPECT_EQ(dd::LastPresented().count, 0u);  // not exclusive: nothing reaches the screen
  ASSERT_EQ(ddraw->SetCooperativeLevel(&window, dd::DDSCL_FULLSCREEN | dd::DDSCL_EXCLUSIVE), dd::DD_OK);
  ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL, &fx), dd::DD_OK);
  EXPECT_EQ(dd::LastPresented().count, 1u);  // a plain primary shows every change
  // While the display holds the screen, another device cannot take it.
  EXPECT_FALSE(dd::AcquireScreen());
  ASSERT_EQ(ddraw->SetCooperativeLevel(&window, dd::DDSCL_NORMAL), dd::DD_OK);
  EXPECT_FALSE(dd::ScreenAcquired());
  // Succeeds only because leaving exclusive mode freed the screen; the release below keeps it
  // available to later users.
  EXPECT_TRUE(dd::AcquireScreen());
  dd::ReleaseScreen();
  primary->Release();
  ddraw->Release();
}

}  // namespace
