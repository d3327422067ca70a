#pragma once
// Model and sprite bitmaps loaded as plain images (no 3D textures): the pixel block belongs
// to the model module's bitmap list, which frees it at level end.

#include "app/files/image_bmp.h"

// LoadBitmapImage, then the pixel block handed to the model bitmap list. 1 or 0.
int LoadBitmapTexture(ImageRecord* image, const char* path);
