#pragma once
// The splash an object makes where it meets water.

#include "app/orientation.h"

class GameObject;

void SplashAt(GameObject* object, const Vector3& point);
