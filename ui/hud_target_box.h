#pragma once
// The screen box of an object: the eight corners of its bounding box (half extents times a
// scale on each axis) through its world matrix and the view's projection.

class GameObject;

struct ScreenBox {
  float left, top, right, bottom;
  float nearestDepth;  // the smallest camera depth of the corners
};

// False when the object has no matrix or a corner lies nearer than 10 units (or behind the
// camera); no box is drawn then.
bool ProjectObjectBox(GameObject* object, float scale, ScreenBox* box);
