// The model drawer's ground shadow in the builds with the generic polygon pipeline: none (their
// draw flag 0x10 means unlit). Alone in this file so that a build may link a form of its own.

#include "render/submit_mesh.h"

void AddNodeGroundShadow(uint8_t, const Matrix34&, const Vector3&, const MeshData&) {}
