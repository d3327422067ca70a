/*
 * Turns the camera's eye and angles into two rigid transforms, each the inverse of the other. The
 * rotation is built once from table sines and cosines and copied straight into one matrix and
 * transposed into the other.
 */
#include "render/view_matrices.h"

#include "app/core/lookup_tables.h"

Matrix34 gWorldToCamera = IdentityMatrix34();
Matrix34 gCameraToWorld = IdentityMatrix34();
int gViewAxisFlag = 1;

// Leaves the fourth column of out untouched, so a caller that needs a translation has to write it.
void CameraRotation(int16_t roll, int16_t pitch, int16_t yaw, Matrix34* out) {
  const float sa = TableSin(roll), ca = TableCos(roll);
  const float sb = TableSin(pitch), cb = TableCos(pitch);
  const float sc = TableSin(yaw), cc = TableCos(yaw);
  float(&r)[3][4] = out->m;
  r[0][0] = ca * cc + sa * sb * sc;
  r[0][1] = ca * sb * sc - sa * cc;
  r[0][2] = cb * sc;
  r[1][0] = sa * cb;
  r[1][1] = ca * cb;
  r[1][2] = -sb;
  r[2][0] = sa * sb * cc - ca * sc;
  r[2][1] = ca * sb * cc + sa * sc;
  r[2][2] = cb * cc;
}

void BuildRotationMatrix(Matrix34* worldToCamera, Matrix34* cameraToWorld, const Vector3& eye,
                         int16_t roll, int16_t pitch, int16_t yaw) {
  Matrix34 rot;
  CameraRotation(roll, pitch, yaw, &rot);
  const float(&r)[3][4] = rot.m;
  const float e[3] = {eye.x, eye.y, eye.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      cameraToWorld->m[i][j] = r[i][j];
      worldToCamera->m[i][j] = r[j][i];
    }
    cameraToWorld->m[i][3] = e[i];
    // Subtracting the rotated eye puts the eye at the camera's origin: with no rotation and the
    // eye at (10, 0, 5), this column becomes (-10, 0, -5).
    worldToCamera->m[i][3] = -((r[0][i] * e[0] + r[1][i] * e[1]) + r[2][i] * e[2]);
  }
}
