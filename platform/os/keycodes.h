#pragma once
// Key codes of an SDL key: the virtual-key code of the key messages and the keyboard's
// set-1 scan code (the code key messages carry in lParam bits 16-23, bit 24 marking the
// extended keys). Layout: US, taken by key position.

#include <cstdint>

namespace os {

// 0 for keys without a virtual-key code.
uint32_t VirtualKeyOfScancode(int sdlScancode);
// 0 for keys without a scan code; *extended tells whether the E0 prefix belongs to it.
uint32_t ScanCodeOfScancode(int sdlScancode, bool* extended);
// The character a key gives on a US layout (0 for none): letters follow Shift and Caps Lock,
// Ctrl with a letter gives 1-26.
uint32_t CharacterOfVirtualKey(uint32_t vk, bool shift, bool capsLock, bool control);

}  // namespace os
