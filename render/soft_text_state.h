#pragma once
// The soft-text state that every drawing of soft text reads: the current and the default
// font, the pen, the clip rectangle, the colours, the shimmer phase and the style codes in
// force. Drawing never moves the pen.

#include <cstdint>

class SoftFont;
struct SoftTextEffects;

struct SoftTextState {
  SoftFont* current = nullptr;
  SoftFont* defaultFont = nullptr;
  int32_t penX = 0, penY = 0;
  // Right and bottom exclusive; used while clipOn is set.
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  int32_t clipOn = 0;
  int32_t textColour = 255;  // palette index
  int32_t backColour = 0;    // palette index
  int32_t transparent = 1;   // 1: no background fill
  int32_t shimmerPhase = 0;
  int32_t shimmerDirection = 0;
  // The shared effect tables (null until made).
  SoftTextEffects* sharedEffects = nullptr;
  // The style codes recognised: 0 until a default font is selected, then 8.
  int32_t styleCodes = 0;
  // The 1/w of textured text.
  float depth = 0.5f;
  // Increased by every drawing (the pulse style reads it).
  int32_t drawCounter = 0;
};

SoftTextState& SoftText();

// 1 when c is one of the recognised style codes (new line, \b, \v, \r, \f, \t, '}', '~').
int IsSoftTextStyleCode(char c);
// 1 when the text holds at least one recognised control code (a style code other than '}' and
// '~', which switch the style only in such a string).
int SoftTextHasStyleCodes(const char* text);
