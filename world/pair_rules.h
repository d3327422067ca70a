#pragma once
// Which objects may touch at all, and whether their collision shapes are tested or only their
// bounding spheres. Each rule takes the pair in order (first, second) and answers 1 or 0.

class GameObject;

// Shapes are tested (else bounding spheres only).
int UseShapeTest(const GameObject* first, const GameObject* second);
// The pair rule of the contact searches.
int CanCollide(const GameObject* first, const GameObject* second);
// The pair rule of the player tank's contact tests.
int CanTouch(const GameObject* first, const GameObject* second);
// The contact counts even when the objects do not approach each other.
int IsContactUnconditional(const GameObject* first, const GameObject* second);
