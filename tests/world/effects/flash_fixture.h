#pragma once
// A level's flash settings for the flash and multi-effect tests: the effect makers with the
// object bank, the FLASH prototype made (flash.stg is absent in the test folder), then the
// test's own SHAPE, FLASH and MULTI blocks read on top.

#include <gtest/gtest.h>

#include <string>

#include "app/core/lookup_tables.h"
#include "platform/os/debug.h"
#include "world/effects/effect_instance.h"
#include "render/flash_def.h"
#include "world/effects/multi_effect.h"
#include "render/screen_triangle.h"
#include "world/effect_entity.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "app/files/settings_parser.h"

class FlashFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    BuildRandomTable();
    RegisterEffectMakers();
    os::SetDebugCapture(&log_);
    prototype_ = ObBank::CreateEffect(kTypeFlash);  // makes the prototype and reads the settings
    ASSERT_NE(prototype_, nullptr);
    ObBank::Recycle(prototype_);
    log_.clear();
  }
  void TearDown() override {
    DestroyAllEffectEntities();
    FreeFlashPools();
    FreeMultiFxTable();
    ObBank::DestroyAll();
    os::SetDebugCapture(nullptr);
  }

  // Reads blocks as a definition pass of flash.stg after its declaration pass.
  void Define(const std::string& text) {
    ReadSettingsText(text.data(), text.size(), "flash.stg(TEST)", kSettingsBothPasses);
  }
  FlashEffect* StartFlash(const char* name, int delay = 0, Vector3 at = Vector3{5000, 0, 5000}) {
    FlashEffect* f = static_cast<FlashEffect*>(ObBank::CreateEffect(kTypeFlash));
    if (!f) return nullptr;
    return f->Start(at, delay, FindFlashDef(name)) ? f : nullptr;
  }
  static int ActiveEffects() {
    int n = 0;
    for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive()) ++n;
    return n;
  }
  int Count(const char* needle) const {
    int n = 0;
    for (std::size_t at = log_.find(needle); at != std::string::npos; at = log_.find(needle, at + 1)) ++n;
    return n;
  }

  std::string log_;
  EffectEntity* prototype_ = nullptr;
};
