// The device's objects: depth formats, device enumeration, creation on targets, scenes,
// viewports, reference counts, and the display layer's parts that the device builds on.

#include "d3d_fixture.h"
#include "platform/display/failures.h"

namespace d3d_test {
namespace {

using namespace d3d;

TEST(D3dDeviceObjects, DepthFormatsOfferAStencilFormatFirstThenTheSixteenBitOne) {
  dd::DirectDraw* ddraw = nullptr;
  ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
  Direct3D* d3d = nullptr;
  ASSERT_EQ(QueryDirect3D(ddraw, &d3d), D3D_OK);
  std::vector<os::PixelFormat> offered;
  // The lambda captures nothing so that it converts to a plain function pointer; the vector
  // travels through ctx instead. Returning DDENUMRET_OK asks for the next format.
  auto collect = [](os::PixelFormat* f, void* ctx) {
    static_cast<std::vector<os::PixelFormat>*>(ctx)->push_back(*f);
    return DDENUMRET_OK;
  };
  ASSERT_EQ(d3d->EnumZBufferFormats(HalDeviceGuid(), collect, &offered), D3D_OK);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_NE(offered[0].flags & os::DDPF_STENCILBUFFER, 0u);
  EXPECT_EQ(offered[1], os::PixelFormatZ16());
  EXPECT_EQ(offered[1].flags, os::DDPF_ZBUFFER);
  // The null device is refused with an error instead of being given an empty list.
  EXPECT_EQ(d3d->EnumZBufferFormats(NullDeviceGuid(), collect, &offered), D3DERR_INVALID_DEVICE);
  d3d->Release();
  ddraw->Release();
}

TEST(D3dDeviceObjects, EnumerationOffersTheSoftwareRasteriserWithoutAndTheHalDeviceWithCapabilities) {
  dd::DirectDraw* ddraw = nullptr;
  ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
  Direct3D* d3d = nullptr;
  ASSERT_EQ(QueryDirect3D(ddraw, &d3d), D3D_OK);
  struct Seen {
    Guid guid;
    DeviceDesc hw;
  };
  std::vector<Seen> seen;
  auto collect = [](const Guid* g, const char*, const char*, const DeviceDesc* hw, const DeviceDesc*, void* ctx) {
    // The GUID and the hardware description are copied, so the checks after the enumeration do not
    // rely on the callback's pointers.
    static_cast<std::vector<Seen>*>(ctx)->push_back(Seen{*g, *hw});
    return DDENUMRET_OK;
  };
  ASSERT_EQ(d3d->EnumDevices(collect, &seen), D3D_OK);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].guid, RgbDeviceGuid());
  // Zero flags in the hardware description tell a caller that this device has no hardware behind
  // it; the HAL entry below must have some set.
  EXPECT_EQ(seen[0].hw.flags, 0u);
  EXPECT_EQ(seen[1].guid, HalDeviceGuid());
  EXPECT_NE(seen[1].hw.flags, 0u);
  EXPECT_NE(seen[1].hw.deviceRenderBitDepth & DDBD_16, 0u);
  // The bit must be clear, meaning that textures need not be square.
  EXPECT_EQ(seen[1].hw.triTextureCaps & D3DPTEXTURECAPS_SQUAREONLY, 0u);
  // The HAL GUID's bytes in memory form.
  const uint8_t hal[16] = {0xE0, 0x3D, 0xE6, 0x84, 0xAA, 0x46, 0xCF, 0x11, 0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E};
  EXPECT_EQ(std::memcmp(HalDeviceGuid().bytes, hal, 16), 0);
  d3d->Release();
  ddraw->Release();
}

TEST_F(D3dDeviceTest, TextureFormatsComeInTheirOrder) {
  std::vector<os::PixelFormat> formats;
  device->EnumTextureFormats(
      [](os::PixelFormat* f, void* ctx) {
        static_cast<std::vector<os::PixelFormat>*>(ctx)->push_back(*f);
        return DDENUMRET_OK;
      },
      &formats);
  ASSERT_EQ(formats.size(), 5u);
  EXPECT_EQ(formats[0], os::PixelFormatRgb555());
  EXPECT_EQ(formats[1], os::PixelFormatRgb565());
  EXPECT_EQ(formats[2], os::PixelFormatArgb1555());
  EXPECT_EQ(formats[3], os::PixelFormatArgb4444());
  EXPECT_EQ(formats[4], os::PixelFormatArgb8888());
}

// A channel of `bits` bits widened to 8 by repeating its bits from the top; 255 without bits
// for alpha, 0 for the others.
uint32_t Replicated(uint32_t texel, uint32_t mask, uint32_t absent) {
  if (!mask) return absent;
  // Finds the channel's lowest bit and its width, taking the mask to be one unbroken run: the 565
  // green mask 0x7E0 gives low = 5 and bits = 6.
  int low = 0, bits = 0;
  while (!((mask >> low) & 1)) ++low;
  while (low + bits < 32 && ((mask >> (low + bits)) & 1)) ++bits;  // a top channel ends at bit 31
  const uint32_t v = (texel & mask) >> low;
  uint32_t out = 0;
  // Picks the bits from the top and starts over when they run out. The five bits 10110 become
  // 10110101, and a single 1 becomes 255.
  for (int i = 0; i < 8; ++i) out = out << 1 | ((v >> (bits - 1 - i % bits)) & 1);
  // Channels of eight bits or more keep just their top eight; at exactly eight the shift is 0.
  return bits >= 8 ? v >> (bits - 8) : out;
}

// Every 16-bit value of each texture format, and a spread of 32-bit ones, come out of a
// texture's texels as their channels widened; formats met again after others still decode alike.
TEST_F(D3dDeviceTest, TexelsWidenEachChannelOfEveryFormat) {
  const os::PixelFormat formats[] = {os::PixelFormatRgb555(), os::PixelFormatRgb565(), os::PixelFormatArgb1555(),
                                     os::PixelFormatArgb4444(), os::PixelFormatArgb8888()};
  // The second round meets each format again after all the others, which would expose decoding
  // state left over from another format.
  for (int round = 0; round < 2; ++round)
    for (const os::PixelFormat& f : formats) {
      SCOPED_TRACE(testing::Message() << "bits " << f.bitCount << " green " << std::hex << f.greenMask);
      std::vector<uint32_t> texels(256 * 256);
      // 256 * 256 texels are just enough for every 16-bit value once. For 32 bits the unsigned
      // product wraps around and spreads the values, and the round number shifts them.
      for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = f.bitCount == 16 ? i : i * 2654435761u + uint32_t(round);
      Texture* t = MakeTexture(f, 256, 256, texels);
      ASSERT_NE(t, nullptr);
      const raster::MipLevel& level = t->Level();
      ASSERT_EQ(level.width, 256);
      int wrong = 0;
      for (uint32_t i = 0; i < texels.size(); ++i) {
        // The decoded texel is expected as alpha, red, green, blue from the top byte down. A
        // format without alpha must come out opaque.
        const uint32_t want = Replicated(texels[i], f.alphaMask, 255) << 24 | Replicated(texels[i], f.redMask, 0) << 16 |
                              Replicated(texels[i], f.greenMask, 0) << 8 | Replicated(texels[i], f.blueMask, 0);
        // The counter moves only on a mismatch, and just the first three are printed, so a broken
        // format does not flood the log with 65536 lines.
        if (level.texels[i] != want && ++wrong <= 3)
          ADD_FAILURE() << std::hex << "texel " << texels[i] << ": " << level.texels[i] << ", want " << want;
      }
      EXPECT_EQ(wrong, 0);
    }
}

TEST_F(D3dDeviceTest, DevicesAreMadeOnColourTargetsOfKnownDevicesOnly) {
  Device* other = nullptr;
  EXPECT_EQ(d3d->CreateDevice(NullDeviceGuid(), target, &other), D3DERR_INVALID_DEVICE);
  EXPECT_EQ(other, nullptr);
  // A depth surface cannot be a render target, and neither can the palettised one below.
  EXPECT_EQ(d3d->CreateDevice(HalDeviceGuid(), target->AttachedZBuffer(), &other), D3DERR_INITFAILED);
  dd::Surface* palette = MakeSurface(dd::DDSCAPS_OFFSCREENPLAIN, os::PixelFormatPalette8(), 8, 8);
  EXPECT_EQ(d3d->CreateDevice(HalDeviceGuid(), palette, &other), D3DERR_INITFAILED);
  palette->Release();
  ASSERT_EQ(d3d->CreateDevice(RgbDeviceGuid(), target, &other), D3D_OK);
  other->Release();
  // Arms a failure for the next creation with the result it should return. The fail points armed
  // below without a result give DDERR_GENERIC.
  FailNext(FailPoint::CreateDevice, 1, D3DERR_INITFAILED);
  EXPECT_EQ(d3d->CreateDevice(HalDeviceGuid(), target, &other), D3DERR_INITFAILED);
  FailNext(FailPoint::CreateViewport);
  Viewport* vp = nullptr;
  EXPECT_EQ(d3d->CreateViewport(&vp), dd::DDERR_GENERIC);
  FailNext(FailPoint::QueryDirect3D);
  Direct3D* again = nullptr;
  EXPECT_EQ(QueryDirect3D(ddraw, &again), dd::DDERR_GENERIC);
  // Disarms whatever is left, so that no later test meets an injected failure.
  ClearFailures();
}

TEST_F(D3dDeviceTest, ScenesDoNotNestAndReferencesCountDown) {
  EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  // The refused second call must leave the first scene open, which the successful EndScene after
  // it confirms.
  EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
  EXPECT_EQ(device->EndScene(), D3D_OK);
  // The fixture holds the one reference, so AddRef returns 2 and Release brings the count back to
  // 1 without destroying the device.
  EXPECT_EQ(device->AddRef(), 2u);
  EXPECT_EQ(device->Release(), 1u);
  EXPECT_EQ(device->RefCount(), 1u);
}

TEST_F(D3dDeviceTest, DrawsNeedTheVertexFormatAPrimitiveTypeAndAViewport) {
  TLVertex v[3] = {V(0, 0), V(4, 0), V(0, 4)};
  // The vertices are the same as in a valid call; only the format code differs, so the error comes
  // from that argument alone.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x104, v, 3, 0), D3DERR_INVALIDVERTEXTYPE);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, kTLVertexFormat, v, 3, 0), D3DERR_INVALIDPRIMITIVETYPE);
  Viewport* lone = nullptr;
  ASSERT_EQ(d3d->CreateViewport(&lone), D3D_OK);
  // This viewport was never added to the device, so it can neither become current nor be cleared.
  EXPECT_EQ(device->SetCurrentViewport(lone), D3DERR_INVALIDCURRENTVIEWPORT);
  EXPECT_EQ(lone->Clear2(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0), D3DERR_VIEWPORTHASNODEVICE);
  lone->Release();
}

TEST_F(D3dDeviceTest, ALostTargetIsNotDrawnInto) {
  // The surfaces are lost after the fixture has set everything up, so the draw itself has to
  // notice. It passes on the display layer's error code.
  ddraw->LoseSurfaces();
  TLVertex v[3] = {V(0, 0), V(4, 0), V(0, 4)};
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, kTLVertexFormat, v, 3, 0), dd::DDERR_SURFACELOST);
}

TEST(D3dDeviceDisplay, ZBuffersAttachOnceAtTheirSurfacesSize) {
  dd::DirectDraw* ddraw = nullptr;
  ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
  // Returns the result beside the surface, so the same helper serves both the creations that must
  // succeed and the one that must fail.
  auto make = [&](uint32_t caps, const os::PixelFormat& f, int w, int h) {
    dd::Result r = dd::DD_OK;
    dd::Surface* s = MakeSurface(ddraw, caps, f, w, h, &r);
    return std::make_pair(r, s);
  };
  auto [r1, colour] = make(dd::DDSCAPS_OFFSCREENPLAIN, os::PixelFormatRgb565(), 16, 8);
  ASSERT_EQ(r1, dd::DD_OK);
  auto [r2, z] = make(dd::DDSCAPS_ZBUFFER | dd::DDSCAPS_SYSTEMMEMORY, os::PixelFormatZ16(), 16, 8);
  ASSERT_EQ(r2, dd::DD_OK);
  auto [r3, small] = make(dd::DDSCAPS_ZBUFFER, os::PixelFormatZ16(), 8, 8);
  ASSERT_EQ(r3, dd::DD_OK);
  // A 16-bit depth format altered to claim stencil bits and 32 bits per pixel: the display layer
  // makes no surface of it.
  os::PixelFormat stencil = os::PixelFormatZ16();
  stencil.flags |= os::DDPF_STENCILBUFFER;
  stencil.bitCount = 32;
  EXPECT_EQ(make(dd::DDSCAPS_ZBUFFER, stencil, 16, 8).first, dd::DDERR_INVALIDPIXELFORMAT);
  // 8 x 8 against 16 x 8: the height agrees, but the width alone is enough for a refusal.
  EXPECT_EQ(colour->AddAttachedSurface(small), dd::DDERR_CANNOTATTACHSURFACE);
  EXPECT_EQ(colour->AddAttachedSurface(colour), dd::DDERR_INVALIDPARAMS);
  // The injected failure must leave nothing attached, otherwise the real attempt that follows
  // would report the z-buffer as already there.
  dd::FailNext(dd::FailPoint::AddAttachedSurface);
  EXPECT_EQ(colour->AddAttachedSurface(z), dd::DDERR_GENERIC);
  ASSERT_EQ(colour->AddAttachedSurface(z), dd::DD_OK);
  EXPECT_EQ(colour->AddAttachedSurface(z), dd::DDERR_SURFACEALREADYATTACHED);
  dd::Surface* found = nullptr;
  EXPECT_EQ(colour->GetAttachedSurface(dd::DDSCAPS_ZBUFFER, &found), dd::DD_OK);
  EXPECT_EQ(found, z);
  // The colour surface holds the z-buffer: it lives on after our release.
  z->Release();
  EXPECT_EQ(colour->AttachedZBuffer(), z);
  EXPECT_EQ(z->Format(), os::PixelFormatZ16());
  small->Release();
  colour->Release();
  ddraw->Release();
}

TEST(D3dDeviceDisplay, SurfacesTakeTheFormatsWithFlagsAndAlphaMasks) {
  dd::DirectDraw* ddraw = nullptr;
  ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
  for (const os::PixelFormat& f : {os::PixelFormatRgb555(), os::PixelFormatArgb1555(), os::PixelFormatArgb4444(),
                                   os::PixelFormatArgb8888()}) {
    dd::SurfaceDesc desc;
    desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
    desc.caps = dd::DDSCAPS_TEXTURE;
    desc.caps2 = dd::DDSCAPS2_TEXTUREMANAGE;
    desc.width = desc.height = 4;
    desc.pixelFormat = f;
    dd::Surface* s = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(desc, &s), dd::DD_OK);
    EXPECT_EQ(s->Format(), f);
    EXPECT_EQ(s->Caps2(), dd::DDSCAPS2_TEXTUREMANAGE);
    // Rows carry no padding here: four pixels take 8 bytes at 16 bits and 16 bytes at 32 bits.
    EXPECT_EQ(s->Pitch(), int(4 * f.bitCount / 8));
    s->Release();
  }
  // Moves red onto bits that blue already uses in 565. The bit count is still valid, so it is the
  // masks that get the format refused.
  os::PixelFormat odd = os::PixelFormatRgb565();
  odd.redMask = 0x7;
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
  desc.width = desc.height = 4;
  desc.pixelFormat = odd;
  dd::Surface* s = nullptr;
  EXPECT_EQ(ddraw->CreateSurface(desc, &s), dd::DDERR_INVALIDPIXELFORMAT);
  // The primary driver is the only one: no GUID or the empty one.
  dd::DirectDraw* again = nullptr;
  os::Guid none;
  EXPECT_EQ(dd::DirectDrawCreate(&none, &again), dd::DD_OK);
  again->Release();
  const os::Guid other = HalDeviceGuid();
  // The pointer still holds the released object's address before this call, so the null check
  // below proves that a failing creation clears its output.
  EXPECT_EQ(dd::DirectDrawCreate(&other, &again), dd::DDERR_INVALIDPARAMS);
  EXPECT_EQ(again, nullptr);
  ddraw->Release();
}

}  // namespace
}  // namespace d3d_test
