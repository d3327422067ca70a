#pragma once
// 8-bit colour-mapped Targa files: screenshots and the overhead map art. Layout: an 18-byte
// header (no id, colour map present, uncompressed colour-mapped image, 256 map entries of
// 24 bits, width, height, 8 bits per pixel, descriptor), 768 bytes of colour map (blue,
// green, red), then width × height pixel indices, bottom row first.

#include <cstddef>
#include <cstdint>

constexpr std::size_t kTgaHeaderSize = 18;
constexpr std::size_t kTgaColorMapSize = 768;

// Writes the picture with the 256 colours of the palette attached to the primary surface.
// 1 when written; 0 when the file cannot be made or no palette can be read (no file is left
// behind then).
int WriteTga(int width, int height, const uint8_t* pixels, const char* path);
// The same with the colours given: 256 entries of blue, green, red, reserved.
int WriteTgaWithPalette(int width, int height, const uint8_t* pixels, const uint8_t* palette1024,
                        const char* path);

// 1 with the size and the pixels (MemAlloc; every byte inverted when the descriptor byte is
// not 0); 0 when the file is missing, is not this layout or is cut short.
int ReadTga(int* width, int* height, uint8_t** pixels, const char* path);
// The same from bytes in memory.
int DecodeTga(const uint8_t* data, std::size_t size, int* width, int* height, uint8_t** pixels);

// Fills out with the format (one %d) for the lowest number n ≥ 0 whose file does not exist
// yet, so that a new screenshot never overwrites an earlier one. False when every number up
// to 9999 is taken or the name does not fit.
bool NextFreeNumberedName(const char* format, char* out, std::size_t outSize);
