#pragma once
// Geometric tests between collision shapes, spheres and rays, dispatched by shape kind. Every
// contact result is a point and a unit normal that points from the second shape of the pair
// towards the first.

#include <cstdint>

#include "app/core/orientation.h"

class CollisionShape;
struct ConvexFace;

// A ray: origin and unit direction.
struct Ray {
  Vector3 origin;
  Vector3 direction;
};

// Builds the dispatch tables of the shape tests (game initialisation).
void InitCollisionTests();
// Frees them again (shutdown). Until the tables are built every shape test reports nothing.
void FreeCollisionTests();

int CollideShapes(CollisionShape* a, CollisionShape* b, Vector3* point, Vector3* normal);
int RayHitsShape(const Ray& ray, CollisionShape* shape);
// 1 and the smallest distance along the ray to a hit, else 0.
int RayHitShapeDistance(const Ray& ray, CollisionShape* shape, float* distance);
int SphereHitsShape(float radius, const Vector3& centre, CollisionShape* shape, Vector3* point, Vector3* normal);

// Sphere primitives.
int SphereOverlap(float r1, const Vector3& c1, float r2, const Vector3& c2, Vector3* midpoint);
int SphereContact(float r1, const Vector3& c1, float r2, const Vector3& c2, Vector3* point, Vector3* normal);
int RayHitsSphere(const Ray& ray, float radius, const Vector3& centre);
int RayHitSphereDistance(const Ray& ray, float radius, const Vector3& centre, float* distance);

// Face primitives (faces are hit from their front only).
int RayHitsConvexFace(const Ray& ray, const ConvexFace& face);
int RayHitConvexFaceDistance(const Ray& ray, const ConvexFace& face, float* distance);
