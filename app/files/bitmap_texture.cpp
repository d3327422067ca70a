/*
 * Loads a bitmap and registers its pixel block only after success.
 */
#include "app/files/bitmap_texture.h"

#include "render/loaded_textures.h"

int LoadBitmapTexture(ImageRecord* image, const char* path) {
  if (!LoadBitmapImage(image, path)) return 0;
  TrackModelBitmap(image->pixels);
  return 1;
}
