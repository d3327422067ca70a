// The demo models: one low-polygon model file for every model the attribute files name, in
// the game's model format, stored in xgame.cln as models\<name>.bdm. The player's tanks and
// the computer's tanks and turrets are turreted models (hull, turret, guns, the "Hinge" and
// gun port points), the structures are buildings with convex collision hulls, the rest plain
// models. Between them they use every version layout the reader keeps and every field it
// reads: tracks (rotors, legs, the radar dish, the checkpoint flag, spinning power-ups),
// translucent textures, a CR LF texture list, coordinates outside 0..1, the three collision
// kinds and wreckage pieces.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/demo_models.h"
#include "tools/datakit/generator.h"

namespace datakit {

namespace {

// Builds the demo models in code and writes them to the archive. A typical model function fills a
// Builder: it asks Tex for texture indexes, assembles a tree of parts that use them, moves the
// tree into the root and adds points, collision spheres, bounds and wreckage. BuildDemoModels
// collects the results, DemoModels keeps them for the rest of the run, and MakeModels encodes them
// one by one. Children are moved into their parents, so a part needs its own children and keys
// before it is handed over.
constexpr float kPi = 3.14159265f;

// A model under construction: its blueprint and its texture list.
struct Builder {
  ModelFileSpec m;

  // The version decides which fields a model function should fill: the version 500 models here
  // name their points, while the version 400 ones set the hinge, gunports, shots and fires lists.
  explicit Builder(int32_t version, int32_t kind) {
    m.version = version;
    m.kind = kind;
  }
  // Returns the index of a texture, adding it on first use, so asking twice for one name gives the
  // same number. The comparison is exact, upper and lower case included. Faces keep these indexes,
  // so the list must not be reordered or shortened once parts have been built with them.
  int16_t Tex(const std::string& name) {
    for (std::size_t i = 0; i < m.textures.size(); ++i) {
      if (m.textures[i] == name) return static_cast<int16_t>(i);
    }
    m.textures.push_back(name);
    return static_cast<int16_t>(m.textures.size() - 1);
  }
  void Point(const std::string& name, Vec3f p) { m.points.push_back({p, name}); }
  // The order of the calls matters in turreted models: sphereGroups splits this list by count,
  // first the hull's spheres, then the turret's, and the remainder belongs to the guns.
  void Sphere(Vec3f c, float r) { m.spheres.push_back({c, r}); }
  // These numbers are stored as given and not worked out from the parts, so a model whose parts
  // grow or move needs its bounds changed by hand.
  void Bounds(float radius, Vec3f half) {
    m.radius = radius;
    m.halfExtents = half;
  }
  void Wreck(Vec3f offset, ModelPartSpec part) { m.wreckage.push_back({offset, std::move(part)}); }
};

// Takes the part by value and moves it on, so a caller that passes std::move(part) hands over the
// whole subtree without a copy and must not read the part afterwards.
ModelPartSpec::Child Child(Vec3f offset, ModelPartSpec part) { return {offset, std::move(part)}; }

// A flat quad facing both ways in the x-y plane (muzzle flashes, force fields).
ModelPartSpec QuadPart(const std::string& name, Vec3f c, float halfWidth, float halfHeight, int16_t texture) {
  // Builds the same rectangle twice with opposite windings, so one of the two faces the viewer
  // from either side. The result has 12 vertices and 4 triangles; no vertex is shared between
  // triangles.
  ModelPartSpec part;
  part.name = name;
  const Vec3f a{c.x - halfWidth, c.y - halfHeight, c.z}, b{c.x + halfWidth, c.y - halfHeight, c.z},
      d{c.x + halfWidth, c.y + halfHeight, c.z}, e{c.x - halfWidth, c.y + halfHeight, c.z};
  // a and b are the lower corners, d and e the upper ones; the second row goes round them in the
  // opposite direction.
  const Vec3f corners[2][4] = {{a, e, d, b}, {a, b, d, e}};
  for (const auto& q : corners) {
    // Index of this side's first vertex, 0 for the first side and 6 for the second; it has to be
    // read before the six vertices are added.
    const auto base = static_cast<int16_t>(part.vertices.size());
    part.vertices.insert(part.vertices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    part.faces.push_back({base, static_cast<int16_t>(base + 1), static_cast<int16_t>(base + 2)});
    part.faces.push_back({static_cast<int16_t>(base + 3), static_cast<int16_t>(base + 4), static_cast<int16_t>(base + 5)});
    // Three u, v pairs, one for each corner of the triangle. Both triangles give the shared
    // corners q[0] and q[2] the same coordinates, so the picture runs on across the diagonal.
    part.uvs.push_back({0, 1, 0, 0, 1, 0});
    part.uvs.push_back({0, 1, 1, 0, 1, 1});
    part.faceTextures.insert(part.faceTextures.end(), {texture, texture});
  }
  // Comes last because the bounds depend on the vertices added above.
  part.ComputeBounds();
  return part;
}

// A unit quaternion in the order x, y, z, w. Dividing by 360 instead of 180 gives the half angle
// it needs: 90 degrees about axis 1 gives about {0, 0.707, 0, 0.707}. The axis must be 0, 1 or 2,
// since 3 would overwrite the cosine.
std::array<float, 4> TurnAbout(int axis, float degrees) {
  const float h = degrees * kPi / 360.0f;
  std::array<float, 4> q{0, 0, 0, std::cos(h)};
  q[axis] = std::sin(h);
  return q;
}

// One turn about an axis in four quarter steps (five keys).
void Spin(ModelPartSpec& part, int axis) {
  // The keys stand at 0, 90, 180, 270 and 360 degrees. A single step from 0 to 360 would join two
  // equal orientations and show no turn; quarter steps leave no doubt about the direction. The
  // keys are appended, so a part should be spun only once.
  for (int k = 0; k <= 4; ++k) part.rotationKeys.push_back(TurnAbout(axis, 90.0f * k));
}

// A swing of +-degrees about an axis (five keys).
void Swing(ModelPartSpec& part, int axis, float degrees) {
  // Starts and ends at rest, so the track can repeat without a jump. A negative value swings to
  // the other side first, which is how the soldier's legs get opposite steps.
  const float angles[5] = {0, degrees, 0, -degrees, 0};
  for (float a : angles) part.rotationKeys.push_back(TurnAbout(axis, a));
}

// The player's tank as its driving binds it: the root is the chassis (the treads, textured
// with the tread texture the tank scrolls); its first child is the turret, whose first child is
// gun part 1 (right) and whose second is gun part 0 (left, gunport 0); the turret's next
// sibling is the hull body, which sways on the chassis about the chassis origin and carries
// the turret once the model is attached. The "Hinge" is the guns' trunnion. Three collision
// shapes: the hull (chassis frame), the turret (turret frame) and the guns (gun part 0's
// frame).
DemoModel PlayerTank(const std::string& name, const std::string& camo, float s) {
  Builder b(500, kModelTurreted);
  // The tread's name must match its entry in the texture list letter for letter, capitals
  // included.
  const int16_t paint = b.Tex(camo), tread = b.Tex("Tread03.BMP"), metal = b.Tex("metal.bmp"), wreck = b.Tex("wreck.bmp");
  ModelPartSpec chassis = BoxPart("tread_l", {-160 * s, 45 * s, 0}, {30 * s, 45 * s, 225 * s}, tread);
  // BoxPart named the part after the left tread; the root stands for both treads, so it gets its
  // own name.
  chassis.name = "chassis";
  chassis.Merge(BoxPart("tread_r", {160 * s, 45 * s, 0}, {30 * s, 45 * s, 225 * s}, tread));
  // The turret is modelled around its own origin, because the child offset below places it and is
  // the point it turns about.
  ModelPartSpec turret = BoxPart("turret", {0, 0, 0}, {85 * s, 32 * s, 95 * s}, paint);
  turret.Merge(CylinderPart("hatch", {0, 40 * s, -30 * s}, 25 * s, 8 * s, 1, 6, metal));
  // The barrel's centre lies half its length ahead of the part's origin, so its rear end sits on
  // the pivot and the gun tilts about that end. With s = 1 the pivot is at 140 + 8 = 148 up and
  // -10 + 80 = 70 forward, which is where the Hinge point is put.
  turret.children.push_back(Child({28 * s, 8 * s, 80 * s},
                                  CylinderPart("gun_r", {0, 0, 130 * s}, 9 * s, 130 * s, 2, 6, metal)));
  turret.children.push_back(Child({-28 * s, 8 * s, 80 * s},
                                  CylinderPart("gun_l", {0, 0, 130 * s}, 9 * s, 130 * s, 2, 6, metal)));
  // The turret goes in only after both guns are attached to it, and before the hull body, because
  // the order of the children is what identifies them.
  chassis.children.push_back(Child({0, 140 * s, -10 * s}, std::move(turret)));
  chassis.children.push_back(
      Child({0, 0, 0}, TaperedBoxPart("hull", {0, 70 * s, 0}, {130 * s, 45 * s, 210 * s}, 0.8f, paint)));
  b.m.root = std::move(chassis);
  b.Point("Hinge", {0, 148 * s, 70 * s});
  // With s = 1 the barrels end at z = 70 + 260 = 330, so these ports lie 20 units in front of the
  // muzzles. Port 0 shares x = -28 with the left gun.
  b.Point("gunport00", {-28 * s, 148 * s, 350 * s});
  b.Point("gunport01", {28 * s, 148 * s, 350 * s});
  // The rockets' second gunport: over the turret's middle.
  b.Point("gunport02", {0, 190 * s, 200 * s});
  // Three overlapping spheres along the hull, then one for the turret and two for the guns. The
  // sphere groups below count on this order.
  for (float z : {-140.0f, 0.0f, 140.0f}) b.Sphere({0, 70 * s, z * s}, 150 * s);
  b.Sphere({0, 0, 0}, 100 * s);
  b.Sphere({0, 0, 180 * s}, 40 * s);
  // The guns' spheres are in the left gun's frame, so the right barrel is reached by stepping 28 +
  // 28 = 56 units sideways.
  b.Sphere({56 * s, 0, 180 * s}, 40 * s);
  // Three spheres for the hull and one for the turret; the two left over are the guns'. Adding a
  // sphere to the hull or the turret means raising its count here.
  b.m.sphereGroups[0] = 3;
  b.m.sphereGroups[1] = 1;
  b.Bounds(320 * s, {190 * s, 180 * s, 350 * s});
  b.Wreck({0, 60 * s, 0}, BoxPart("wreck_hull", {0, 0, 0}, {110 * s, 35 * s, 160 * s}, wreck));
  b.Wreck({0, 140 * s, 0}, BoxPart("wreck_turret", {0, 0, 0}, {60 * s, 25 * s, 60 * s}, wreck));
  return {"models\\" + name, b.m};
}

// Simpler than the player's tank: the hull is the root with the treads merged into it, the turret
// is its only child and the single gun is the turret's only child. All measures are multiplied by
// s, so one shape serves the light, medium and heavy tanks.
DemoModel ComputerTank(const std::string& name, const std::string& camo, float s) {
  Builder b(500, kModelTurreted);
  // The treads' texture is the one the tank scrolls with its speed.
  const int16_t paint = b.Tex(camo), tread = b.Tex("Tread03.BMP"), metal = b.Tex("metal.bmp"), wreck = b.Tex("wreck.bmp");
  ModelPartSpec hull = BoxPart("hull", {0, 60 * s, 0}, {110 * s, 40 * s, 180 * s}, paint);
  // Merging keeps the treads in the hull's part, so they move with it, while their faces keep a
  // texture of their own that can be scrolled.
  hull.Merge(BoxPart("tread_l", {-135 * s, 40 * s, 0}, {25 * s, 40 * s, 190 * s}, tread));
  hull.Merge(BoxPart("tread_r", {135 * s, 40 * s, 0}, {25 * s, 40 * s, 190 * s}, tread));
  ModelPartSpec turret = TaperedBoxPart("turret", {0, 0, 0}, {70 * s, 28 * s, 80 * s}, 0.7f, paint);
  turret.children.push_back(Child({0, 6 * s, 70 * s}, CylinderPart("gun", {0, 0, 110 * s}, 8 * s, 110 * s, 2, 6, metal)));
  hull.children.push_back(Child({0, 120 * s, 0}, std::move(turret)));
  b.m.root = std::move(hull);
  b.Point("Hinge", {0, 120 * s, 0});
  // The muzzle itself: the gun's pivot is at y = 120 + 6 = 126 and z = 70, and the barrel reaches
  // 220 further, to z = 290.
  b.Point("gunport00", {0, 126 * s, 290 * s});
  b.Sphere({0, 60 * s, -90 * s}, 130 * s);
  b.Sphere({0, 60 * s, 90 * s}, 130 * s);
  // Unlike the player's tank, the turret and gun spheres are placed in the whole model's frame:
  // the turret's is at its height of 120, not at its own origin.
  b.Sphere({0, 120 * s, 0}, 85 * s);
  b.Sphere({0, 126 * s, 200 * s}, 35 * s);
  // Two hull spheres and one turret sphere, which leaves the last one for the gun.
  b.m.sphereGroups[0] = 2;
  b.m.sphereGroups[1] = 1;
  b.Bounds(260 * s, {160 * s, 150 * s, 300 * s});
  b.Wreck({0, 50 * s, 0}, BoxPart("wreck_hull", {0, 0, 0}, {90 * s, 30 * s, 140 * s}, wreck));
  return {"models\\" + name, b.m};
}

// Version 400: part names and children, but the hinge and gun port list instead of named
// points.
DemoModel GunTurret() {
  Builder b(400, kModelTurreted);
  const int16_t base = b.Tex("concrete.bmp"), metal = b.Tex("metal.bmp"), wreck = b.Tex("wreck.bmp");
  ModelPartSpec root = BoxPart("base", {0, 40, 0}, {90, 40, 90}, base);
  ModelPartSpec turret = BoxPart("turret", {0, 30, 0}, {60, 30, 60}, metal);
  turret.children.push_back(Child({0, 40, 60}, CylinderPart("gun", {0, 0, 80}, 8, 80, 2, 6, metal)));
  root.children.push_back(Child({0, 80, 0}, std::move(turret)));
  b.m.root = std::move(root);
  // The hinge is the turret's offset in the root, so the two have to change together.
  b.m.hinge = {0, 80, 0};
  // The muzzle: y = 80 + 40 = 120 and z = 60 + 80 + 80 = 220.
  b.m.gunports = {{0, 120, 220}};
  b.Sphere({0, 40, 0}, 110);
  b.Sphere({0, 110, 0}, 75);
  b.Sphere({0, 120, 140}, 30);
  b.m.sphereGroups[0] = 1;
  b.m.sphereGroups[1] = 1;
  b.Bounds(240, {90, 130, 220});
  b.Wreck({0, 40, 0}, BoxPart("wreck_base", {0, 0, 0}, {70, 30, 70}, wreck));
  return {"models\\gun_turret.bdm", b.m};
}

// A launcher with two tubes on a round base. The tubes are children of the launcher, so they turn
// with it.
DemoModel SamTurret() {
  Builder b(500, kModelTurreted);
  const int16_t base = b.Tex("camo_dark.bmp"), metal = b.Tex("metal.bmp"), hazard = b.Tex("hazard.bmp");
  ModelPartSpec root = CylinderPart("base", {0, 35, 0}, 80, 35, 1, 8, base);
  ModelPartSpec launcher = BoxPart("launcher", {0, 20, 0}, {50, 20, 50}, metal);
  launcher.children.push_back(Child({-30, 40, 0}, CylinderPart("tube_l", {0, 0, 40}, 14, 70, 2, 6, hazard)));
  launcher.children.push_back(Child({30, 40, 0}, CylinderPart("tube_r", {0, 0, 40}, 14, 70, 2, 6, hazard)));
  root.children.push_back(Child({0, 70, 0}, std::move(launcher)));
  b.m.root = std::move(root);
  b.Point("Hinge", {0, 70, 0});
  // The ports are the front ends of the tubes: y = 70 + 40 = 110 and z = 40 + 70 = 110, with x =
  // -30 for the left tube and 30 for the right.
  b.Point("gunport00", {-30, 110, 110});
  b.Point("gunport01", {30, 110, 110});
  b.Sphere({0, 35, 0}, 90);
  b.Sphere({0, 100, 0}, 70);
  // The two groups use up both spheres, so no sphere is left for the guns.
  b.m.sphereGroups[0] = 1;
  b.m.sphereGroups[1] = 1;
  b.Bounds(170, {80, 130, 110});
  return {"models\\sam_turret.bdm", b.m};
}

// A walking figure: the torso bobs while the two legs swing against each other. Head and rifle are
// merged into the torso and follow it without tracks of their own.
DemoModel Soldier() {
  Builder b(500, kModelPlain);
  const int16_t cloth = b.Tex("uniform.bmp"), skin = b.Tex("skin.bmp"), metal = b.Tex("metal.bmp");
  ModelPartSpec body = BoxPart("torso", {0, 55, 0}, {14, 18, 8}, cloth);
  body.Merge(BoxPart("head", {0, 82, 0}, {7, 8, 7}, skin));
  body.Merge(BoxPart("rifle", {10, 60, 20}, {2, 2, 18}, metal));
  // The body is raised by 2 at keys 1 and 3, the same keys at which the legs reach the ends of
  // their swing.
  for (int k = 0; k < 5; ++k) body.positionKeys.push_back({0, k % 2 ? 2.0f : 0.0f, 0});
  // Five keys without any turn, so the rotation track is as long as the position track.
  for (int k = 0; k < 5; ++k) body.rotationKeys.push_back(TurnAbout(1, 0));
  // The leg hangs from its origin, its centre 18 below and its half height 18, so it swings about
  // the hip and not about its middle.
  ModelPartSpec left = BoxPart("leg_l", {0, -18, 0}, {5, 18, 5}, cloth);
  Swing(left, 0, 25);
  ModelPartSpec right = BoxPart("leg_r", {0, -18, 0}, {5, 18, 5}, cloth);
  Swing(right, 0, -25);
  // The hips are at y = 37, the underside of the torso (55 - 18); the feet then reach down to y =
  // 1.
  body.children.push_back(Child({-7, 37, 0}, std::move(left)));
  body.children.push_back(Child({7, 37, 0}, std::move(right)));
  b.m.root = std::move(body);
  b.Point("gunport00", {10, 60, 40});
  b.Sphere({0, 45, 0}, 45);
  b.Bounds(90, {15, 90, 40});
  return {"models\\soldier.bdm", b.m};
}

// A flying model with a body, a boom and a canopy merged into one part, and a rotor as the only
// moving child.
DemoModel Aav() {
  Builder b(500, kModelPlain);
  const int16_t paint = b.Tex("camo_dark.bmp"), glass = b.Tex("glass_trans.bmp"), metal = b.Tex("metal.bmp"),
                wreck = b.Tex("wreck.bmp");
  ModelPartSpec body = TaperedBoxPart("body", {0, 0, 40}, {60, 45, 120}, 0.6f, paint);
  body.Merge(BoxPart("boom", {0, 10, -170}, {12, 12, 100}, paint));
  body.Merge(TaperedBoxPart("canopy", {0, 40, 110}, {35, 20, 40}, 0.5f, glass));
  // Two crossed bars in one part, centred on its origin, so a single track turns them both in
  // place about the upright axis.
  ModelPartSpec rotor = BoxPart("rotor", {0, 0, 0}, {260, 3, 14}, metal);
  rotor.Merge(BoxPart("rotor2", {0, 0, 0}, {14, 3, 260}, metal));
  Spin(rotor, 1);
  body.children.push_back(Child({0, 70, 20}, std::move(rotor)));
  b.m.root = std::move(body);
  b.Point("gunport00", {-70, -20, 150});
  b.Point("gunport01", {70, -20, 150});
  b.Sphere({0, 0, 40}, 110);
  b.Sphere({0, 10, -170}, 60);
  b.Bounds(290, {260, 80, 270});
  b.Wreck({0, 0, 40}, BoxPart("wreck_body", {0, 0, 0}, {50, 35, 90}, wreck));
  b.Wreck({0, 10, -170}, BoxPart("wreck_boom", {0, 0, 0}, {10, 10, 70}, wreck));
  return {"models\\aav.bdm", b.m};
}

// A single rigid part without children or tracks; its spheres cover the fuselage with two and each
// wing with one.
DemoModel Bomber() {
  Builder b(500, kModelPlain);
  const int16_t paint = b.Tex("metal.bmp"), dark = b.Tex("camo_dark.bmp"), wreck = b.Tex("wreck.bmp");
  ModelPartSpec body = CylinderPart("fuselage", {0, 0, 0}, 60, 400, 2, 8, paint);
  body.Merge(BoxPart("wings", {0, 0, 40}, {600, 10, 110}, dark));
  body.Merge(BoxPart("tail", {0, 80, -360}, {8, 80, 50}, dark));
  body.Merge(BoxPart("stabiliser", {0, 10, -370}, {180, 6, 40}, dark));
  b.m.root = std::move(body);
  // Below the belly: the fuselage has a radius of 60, so the port is 10 units clear of it.
  b.Point("gunport00", {0, -70, 0});
  b.Sphere({0, 0, 200}, 130);
  b.Sphere({0, 0, -200}, 130);
  b.Sphere({-380, 0, 40}, 150);
  b.Sphere({380, 0, 40}, 150);
  b.Bounds(640, {600, 160, 400});
  b.Wreck({0, 0, 100}, CylinderPart("wreck_nose", {0, 0, 0}, 50, 150, 2, 6, wreck));
  b.Wreck({0, 0, -200}, CylinderPart("wreck_tail", {0, 0, 0}, 50, 150, 2, 6, wreck));
  b.Wreck({300, 0, 40}, BoxPart("wreck_wing", {0, 0, 0}, {200, 8, 90}, wreck));
  return {"models\\bomber.bdm", b.m};
}

// The body shared by the truck and the rocket carrier. The arguments are texture indexes from the
// caller's own Builder. The part comes back named after the cab, so both callers rename it.
ModelPartSpec TruckBody(int16_t paint, int16_t tread, int16_t metal) {
  ModelPartSpec body = BoxPart("cab", {0, 80, 150}, {70, 55, 55}, paint);
  body.Merge(BoxPart("cargo", {0, 90, -60}, {80, 65, 150}, metal));
  for (float z : {140.0f, -120.0f}) {
    // The wheels' axis is x, and their centre is as high as their radius of 30, so they just touch
    // the ground at y = 0.
    for (float x : {-80.0f, 80.0f}) body.Merge(CylinderPart("wheel", {x, 30, z}, 30, 12, 0, 8, tread));
  }
  return body;
}

DemoModel Truck() {
  Builder b(500, kModelPlain);
  const int16_t paint = b.Tex("camo_sand.bmp"), tread = b.Tex("tread.bmp"), metal = b.Tex("rust.bmp"),
                wreck = b.Tex("wreck.bmp");
  b.m.root = TruckBody(paint, tread, metal);
  b.m.root.name = "truck";
  b.Sphere({0, 80, 100}, 110);
  b.Sphere({0, 80, -80}, 120);
  b.Bounds(260, {95, 155, 215});
  b.Wreck({0, 70, 0}, BoxPart("wreck_cargo", {0, 0, 0}, {70, 40, 120}, wreck));
  return {"models\\truck.bdm", b.m};
}

// The truck's body with a launch rack as a child and four gun ports in a row.
DemoModel MlrsCarrier() {
  Builder b(500, kModelPlain);
  const int16_t paint = b.Tex("camo_green.bmp"), tread = b.Tex("tread.bmp"), metal = b.Tex("metal.bmp");
  ModelPartSpec body = TruckBody(paint, tread, metal);
  body.name = "carrier";
  ModelPartSpec rack = BoxPart("rack", {0, 0, 0}, {60, 35, 110}, metal);
  body.children.push_back(Child({0, 190, -60}, std::move(rack)));
  b.m.root = std::move(body);
  for (int i = 0; i < 4; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "gunport%02d", i);
    // The ports lie at x = -45, -15, 15 and 45, level with the rack's top (190 + 35 = 225) and its
    // front edge (-60 + 110 = 50). The names run from gunport00 to gunport03 and fit the buffer
    // with room to spare.
    b.Point(name, {-45.0f + 30.0f * i, 225, 50});
  }
  b.Sphere({0, 100, 0}, 200);
  b.Bounds(270, {95, 230, 215});
  return {"models\\mlrs_carrier.bdm", b.m};
}

DemoModel Transport() {
  Builder b(500, kModelPlain);
  const int16_t hullTex = b.Tex("rust.bmp"), deck = b.Tex("metal.bmp"), glass = b.Tex("glass_trans.bmp"),
                wreck = b.Tex("wreck.bmp");
  ModelPartSpec hull = TaperedBoxPart("hull", {0, 60, 0}, {180, 60, 700}, 1.2f, hullTex);
  hull.Merge(BoxPart("bridge", {0, 200, -400}, {120, 80, 90}, deck));
  // The bridge's front is at z = -400 + 90 = -310; the pane spans -311 to -307, so it stands out
  // from the wall instead of sharing its plane.
  hull.Merge(BoxPart("windows", {0, 240, -309}, {100, 20, 2}, glass));
  hull.Merge(CylinderPart("funnel", {0, 320, -480}, 35, 60, 1, 8, deck));
  b.m.root = std::move(hull);
  // The centres are 350 apart and the radius is 230, so neighbouring spheres overlap and leave no
  // gap along the ship.
  for (float z : {-500.0f, -150.0f, 200.0f, 550.0f}) b.Sphere({0, 80, z}, 230);
  b.Bounds(760, {220, 380, 840});
  b.Wreck({0, 50, 300}, BoxPart("wreck_bow", {0, 0, 0}, {150, 50, 250}, wreck));
  b.Wreck({0, 50, -300}, BoxPart("wreck_stern", {0, 0, 0}, {150, 50, 250}, wreck));
  return {"models\\transport.bdm", b.m};
}

// A building: its parts, a box collision hull and its points.
DemoModel Building(const std::string& name, Builder b, Vec3f hullCentre, Vec3f hullHalf) {
  // The builder arrives as a copy, so whatever a caller changes in its own one after this call has
  // no effect; parts, points and wreckage have to be set before.
  b.m.convexFaces = BoxHull(hullCentre, hullHalf);
  // Half the diagonal of the hull box. The barracks with 300, 200 and 500 get a radius of about
  // 616.
  const float r = std::sqrt(hullHalf.x * hullHalf.x + hullHalf.y * hullHalf.y + hullHalf.z * hullHalf.z);
  b.Bounds(r, hullHalf);
  b.Sphere(hullCentre, r);  // read and dropped: buildings collide with their faces
  return {"models\\" + name, b.m};
}

DemoModel Barracks() {
  Builder b(500, kModelBuilding);
  // The other models keep the default line end; this one makes the reader meet a texture list with
  // CR LF.
  b.m.lineEnd = "\r\n";
  const int16_t walls = b.Tex("brick.bmp"), roof = b.Tex("roof.bmp"), wreck = b.Tex("wreck.bmp");
  ModelPartSpec root = BoxPart("walls", {0, 120, 0}, {300, 120, 500}, walls);
  root.Merge(PyramidPart("roof", {0, 240, 0}, 320, 160, roof));
  b.m.root = std::move(root);
  b.Point("shot00", {0, 60, 510});
  b.Point("fire00", {-150, 300, 0});
  b.Point("fire01", {150, 300, 0});
  b.Wreck({0, 60, 0}, BoxPart("wreck_wall", {0, 0, 0}, {200, 50, 300}, wreck));
  // The hull spans y = 0 to 400: the walls reach 240 and the roof adds 160.
  return Building("barracks.bdm", b, {0, 200, 0}, {300, 200, 500});
}

DemoModel Factory() {
  Builder b(500, kModelBuilding);
  const int16_t walls = b.Tex("concrete.bmp"), metal = b.Tex("rust.bmp"), hazard = b.Tex("hazard.bmp");
  ModelPartSpec root = BoxPart("hall", {0, 200, 0}, {600, 200, 800}, walls);
  // The chimney starts on the hall's roof at y = 400 and ends at 800. The collision hull covers
  // only the hall, so the chimney sticks out above it.
  root.Merge(CylinderPart("chimney", {400, 600, -500}, 60, 200, 1, 8, metal));
  root.Merge(BoxPart("door", {0, 90, 802}, {150, 90, 2}, hazard));
  b.m.root = std::move(root);
  b.Point("shot00", {0, 90, 820});
  // The fires sit 20 units above the surface under them: 820 over the chimney's top at 800, and
  // 420 over the roof at 400.
  b.Point("fire00", {400, 820, -500});
  b.Point("fire01", {-300, 420, 300});
  return Building("factory.bdm", b, {0, 200, 0}, {600, 200, 800});
}

// Version 400: the shot and fire lists instead of named points.
DemoModel Bunker() {
  Builder b(400, kModelBuilding);
  const int16_t walls = b.Tex("concrete.bmp"), wreck = b.Tex("wreck.bmp");
  b.m.root = TaperedBoxPart("bunker", {0, 80, 0}, {250, 80, 250}, 0.7f, walls);
  // Both shots leave 10 units in front of the wall, which is at z = 250.
  b.m.shots = {{-100, 100, 260}, {100, 100, 260}};
  b.m.fires = {{0, 170, 0}, {-120, 120, -120}, {120, 120, -120}};
  // Its wreck parts fill the three wreck size classes: the rubble (class 0), the slab (class 1)
  // and the vent pipe (class 2).
  b.Wreck({0, 40, 0}, BoxPart("wreck_slab", {0, 0, 0}, {150, 30, 150}, wreck));
  b.Wreck({-150, 30, 150}, PyramidPart("wreck_rubble", {0, 0, 0}, 60, 50, wreck));
  b.Wreck({150, 60, -150}, CylinderPart("wreck_vent", {0, 0, 0}, 30, 60, 1, 6, wreck));
  return Building("bunker.bdm", b, {0, 80, 0}, {250, 80, 250});
}

// Two tanks on a common pad, all in one part, since nothing moves.
DemoModel FuelDepot() {
  Builder b(500, kModelBuilding);
  const int16_t tank = b.Tex("rust.bmp"), hazard = b.Tex("hazard.bmp");
  ModelPartSpec root = CylinderPart("tank_a", {-160, 120, 0}, 130, 120, 1, 10, tank);
  root.Merge(CylinderPart("tank_b", {160, 120, 0}, 130, 120, 1, 10, tank));
  root.Merge(BoxPart("pad", {0, 5, 0}, {320, 5, 160}, hazard));
  b.m.root = std::move(root);
  for (int i = 0; i < 3; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "fire%02d", i);
    // Gives fire00, fire01 and fire02 at x = -160, 0 and 160: over the two tanks and over the gap
    // between them, 20 units above the tank tops at 240.
    b.Point(name, {-160.0f + 160.0f * i, 260, 0});
  }
  return Building("fuel_depot.bdm", b, {0, 120, 0}, {300, 120, 140});
}

// A fixed tower with a dish that turns without stopping. The hull reaches up to y = 660, which is
// the top of the dish (600 + 60).
DemoModel RadarTower() {
  Builder b(500, kModelBuilding);
  const int16_t frame = b.Tex("metal.bmp"), base = b.Tex("concrete.bmp");
  ModelPartSpec root = BoxPart("base", {0, 40, 0}, {120, 40, 120}, base);
  root.Merge(TaperedBoxPart("tower", {0, 330, 0}, {50, 250, 50}, 0.5f, frame));
  ModelPartSpec dish = TaperedBoxPart("dish", {0, 0, 0}, {140, 60, 20}, 1.3f, frame);
  Spin(dish, 1);
  root.children.push_back(Child({0, 600, 0}, std::move(dish)));
  b.m.root = std::move(root);
  b.Point("fire00", {0, 620, 0});
  return Building("radar_tower.bdm", b, {0, 330, 0}, {120, 330, 120});
}

// A round pad with four posts and a translucent panel that turns between them.
DemoModel Teleporter() {
  Builder b(500, kModelBuilding);
  const int16_t metal = b.Tex("metal.bmp"), field = b.Tex("field_Trans.bmp");
  ModelPartSpec root = CylinderPart("pad", {0, 15, 0}, 200, 15, 1, 12, metal);
  for (float x : {-180.0f, 180.0f}) {
    for (float z : {-180.0f, 180.0f}) root.Merge(BoxPart("post", {x, 120, z}, {15, 120, 15}, metal));
  }
  // The panel is centred on its own origin and raised by the child offset, so it spins in place
  // above the pad.
  ModelPartSpec glow = QuadPart("glow", {0, 0, 0}, 160, 100, field);
  Spin(glow, 1);
  root.children.push_back(Child({0, 130, 0}, std::move(glow)));
  b.m.root = std::move(root);
  b.Point("shot00", {0, 40, 0});
  return Building("teleporter.bdm", b, {0, 120, 0}, {200, 120, 200});
}

DemoModel TeleportField() {
  Builder b(500, kModelBuilding);
  const int16_t field = b.Tex("field_Trans.bmp");
  ModelPartSpec root = QuadPart("field", {0, 120, 0}, 180, 120, field);
  root.Merge(QuadPart("field2", {0, 120, 0}, 180, 120, field));
  b.m.root = std::move(root);
  // The quads have no thickness, so the hull adds 10 units on either side to give the field a
  // solid body.
  return Building("teleport_field.bdm", b, {0, 120, 0}, {180, 120, 10});
}

// Two fixed posts with a bar that moves between them. The hull is one box across posts and
// opening, and it doesn't follow the bar.
DemoModel Gate() {
  Builder b(500, kModelBuilding);
  const int16_t posts = b.Tex("concrete.bmp"), bar = b.Tex("hazard.bmp");
  ModelPartSpec root = BoxPart("post_l", {-220, 100, 0}, {20, 100, 20}, posts);
  root.Merge(BoxPart("post_r", {220, 100, 0}, {20, 100, 20}, posts));
  ModelPartSpec barPart = BoxPart("bar", {0, 0, 0}, {200, 12, 8}, bar);
  // The keys are 150, 115, 80, 45 and 10, equal steps of 35 downwards. The first one equals the
  // bar's offset in the root. The last differs from the first, so this track, unlike a swing or a
  // spin, doesn't close on itself.
  for (int k = 0; k < 5; ++k) barPart.positionKeys.push_back({0, 150.0f - 35.0f * k, 0});
  root.children.push_back(Child({0, 150, 0}, std::move(barPart)));
  b.m.root = std::move(root);
  return Building("gate.bdm", b, {0, 100, 0}, {240, 100, 20});
}

// A pole with a waving flag. The hull is a narrow box around the pole, so the flag takes no part
// in collisions.
DemoModel Checkpoint() {
  Builder b(500, kModelBuilding);
  const int16_t post = b.Tex("metal.bmp"), flag = b.Tex("hazard.bmp");
  ModelPartSpec root = CylinderPart("pole", {0, 150, 0}, 8, 150, 1, 6, post);
  // The centre is shifted by the half width of 60, which puts one edge of the flag on the pole;
  // the swing then turns it about that edge.
  ModelPartSpec banner = QuadPart("flag", {60, 0, 0}, 60, 30, flag);
  Swing(banner, 1, 40);
  root.children.push_back(Child({0, 270, 0}, std::move(banner)));
  b.m.root = std::move(root);
  return Building("checkpoint.bdm", b, {0, 150, 0}, {20, 150, 20});
}

DemoModel Tree() {
  Builder b(500, kModelPlain);
  const int16_t wood = b.Tex("wood.bmp"), leaves = b.Tex("leaves.bmp");
  ModelPartSpec root = CylinderPart("trunk", {0, 80, 0}, 18, 80, 1, 6, wood);
  ModelPartSpec crown = PyramidPart("crown", {0, 130, 0}, 110, 260, leaves);
  // Coordinates beyond 0..1 are clamped by the reader.
  crown.uvs[0] = {-0.25f, 1.25f, 1.25f, 1.0f, 0.5f, -0.5f};
  root.Merge(crown);
  b.m.root = std::move(root);
  b.Sphere({0, 80, 0}, 30);
  b.Sphere({0, 220, 0}, 110);
  b.Bounds(390, {110, 390, 110});
  return {"models\\tree.bdm", b.m};
}

// Version 300: tracks and child offsets, no kind (a plain model by its path), gun ports.
DemoModel Crate() {
  Builder b(300, kModelPlain);
  const int16_t wood = b.Tex("wood.bmp");
  // The parts have empty names, as in the barrel and the mine.
  ModelPartSpec root = BoxPart("", {0, 40, 0}, {40, 40, 40}, wood);
  // The lid is placed by its offset: from y = 80, the top of the box, up to 84, which is also the
  // height in the bounds.
  root.children.push_back(Child({0, 80, 0}, BoxPart("", {0, 2, 0}, {42, 2, 42}, wood)));
  b.m.root = std::move(root);
  b.Sphere({0, 40, 0}, 56);
  b.Bounds(90, {42, 84, 42});
  return {"models\\crate.bdm", b.m};
}

// Version 200: children without offsets.
DemoModel Barrel() {
  Builder b(200, kModelPlain);
  const int16_t rust = b.Tex("rust.bmp"), hazard = b.Tex("hazard.bmp");
  ModelPartSpec root = CylinderPart("", {0, 45, 0}, 28, 45, 1, 8, rust);
  // The offset stays zero, so the lid is modelled where it belongs in the barrel's own frame: y =
  // 89 to 95, overlapping the top at 90.
  root.children.push_back(Child({}, CylinderPart("", {0, 92, 0}, 29, 3, 1, 8, hazard)));
  b.m.root = std::move(root);
  b.Sphere({0, 45, 0}, 50);
  b.Bounds(100, {30, 95, 30});
  return {"models\\barrel.bdm", b.m};
}

// Version 0: no header, the texture list inside the part.
DemoModel Mine() {
  Builder b(0, kModelPlain);
  // The last argument of each cylinder is an index into the root's own texture list set below: 0
  // is the metal, 1 the hazard stripes. Tex isn't used, so the model's list stays empty.
  ModelPartSpec root = CylinderPart("", {0, 6, 0}, 30, 6, 1, 8, 0);
  root.Merge(CylinderPart("", {0, 14, 0}, 6, 3, 1, 6, 1));
  root.textures = {"metal.bmp", "hazard.bmp"};
  b.m.root = std::move(root);
  b.Sphere({0, 8, 0}, 32);
  b.Bounds(32, {30, 17, 30});
  return {"models\\mine.bdm", b.m};
}

// Makes a model of one part and one texture. Tex returns 0 for the first name, so every face is
// set to texture 0 whatever the caller passed. One sphere and the model's bounds come from the
// part itself, so there are no numbers to keep in step by hand.
DemoModel Small(const std::string& name, ModelPartSpec part, const std::string& texture, int32_t version = 500) {
  Builder b(version, kModelPlain);
  b.Tex(texture);
  part.SetTexture(0);
  part.ComputeBounds();
  // Read before the part is moved into the root, after which its contents can't be relied on.
  const float r = part.radius;
  const Vec3f half = part.halfExtents;
  b.m.root = std::move(part);
  b.Sphere({0, 0, 0}, r);
  b.Bounds(r, half);
  return {"models\\" + name, b.m};
}

// Starts from a finished Small model and adds crossed fins and a tail point, all in proportion to
// the length. A length of 90 gives a body from z = -45 to 45 with a radius of 7.2, and fins
// centred at z = -36.
DemoModel Missile(const std::string& name, float length, const std::string& texture) {
  DemoModel m = Small(name, CylinderPart("body", {0, 0, 0}, length * 0.08f, length * 0.5f, 2, 6, 0), texture);
  ModelPartSpec fins = BoxPart("fins", {0, 0, -length * 0.4f}, {length * 0.2f, 2, length * 0.08f}, 0);
  fins.Merge(BoxPart("fins2", {0, 0, -length * 0.4f}, {2, length * 0.2f, length * 0.08f}, 0));
  // The fins join after Small has taken its measurements, so the sphere and the model's bounds are
  // those of the body alone. They use texture 0, the only one in the list.
  m.blueprint.root.Merge(fins);
  // The point marks the rear end of the body. It is added directly to the blueprint, since the
  // Builder no longer exists here.
  m.blueprint.points.push_back({{0, 0, -length * 0.5f}, "fire00"});
  return m;
}

// A model no unit names, for the wreck tests: its wreck part (a 16-sided drum, 192 vertices) is
// larger than the largest wreck size class.
DemoModel WreckTestModel() {
  Builder b(500, kModelPlain);
  const int16_t wreck = b.Tex("wreck.bmp");
  b.m.root = BoxPart("body", {0, 40, 0}, {40, 40, 40}, wreck);
  b.Wreck({0, 40, 0}, CylinderPart("wreck_drum", {0, 0, 0}, 40, 40, 1, 16, wreck));
  b.Bounds(70.0f, {40, 40, 40});
  return {"models\\wreck_test.bdm", b.m};
}

// A box that spins about the upright axis through its middle. The track goes on the root, because
// the model has no other part.
DemoModel Powerup(const std::string& name, const std::string& texture) {
  DemoModel m = Small(name, BoxPart("box", {0, 30, 0}, {30, 30, 30}, 0), texture);
  Spin(m.blueprint.root, 1);
  return m;
}

DemoModel MuzzleFlash(const std::string& name, float size) {
  Builder b(500, kModelPlain);
  const int16_t flash = b.Tex("flash_trans.bmp");
  // The front quad is a square with sides equal to size, set at that distance ahead of the origin:
  // 40 units wide at z = 40 for the laser.
  ModelPartSpec root = QuadPart("flash", {0, 0, size}, size * 0.5f, size * 0.5f, flash);
  ModelPartSpec side = QuadPart("flash2", {0, 0, 0}, size, size * 0.4f, flash);
  // Turned a quarter about z: the quad stands upright along the barrel.
  for (Vec3f& v : side.vertices) v = {0, v.x, v.z + size};
  root.Merge(side);
  b.m.root = std::move(root);
  b.Bounds(size * 1.5f, {size, size, size * 1.5f});
  return {"models\\" + name, b.m};
}

// A model reaches the archive only if it is added here, and the order here is the order in which
// the models are written. The third argument of the tank functions is the scale: 1.1 turns a half
// width of 190 into 209.
std::vector<DemoModel> BuildDemoModels() {
  std::vector<DemoModel> models;
  models.push_back(PlayerTank("dravok.bdm", "camo_green.bmp", 1.0f));
  models.push_back(PlayerTank("dravok2.bdm", "camo_sand.bmp", 1.0f));
  models.push_back(PlayerTank("dravok3.bdm", "camo_dark.bmp", 1.1f));
  models.push_back(PlayerTank("dravok4.bdm", "rust.bmp", 0.9f));
  models.push_back(PlayerTank("dravok6.bdm", "metal.bmp", 1.2f));
  models.push_back(ComputerTank("light_tank.bdm", "camo_sand.bmp", 0.8f));
  models.push_back(ComputerTank("medium_tank.bdm", "camo_green.bmp", 1.0f));
  models.push_back(ComputerTank("heavy_tank.bdm", "camo_dark.bmp", 1.25f));
  models.push_back(GunTurret());
  models.push_back(SamTurret());
  models.push_back(Soldier());
  models.push_back(Aav());
  models.push_back(Bomber());
  models.push_back(Truck());
  models.push_back(MlrsCarrier());
  models.push_back(Transport());
  models.push_back(Barracks());
  models.push_back(Factory());
  models.push_back(Bunker());
  models.push_back(FuelDepot());
  models.push_back(RadarTower());
  models.push_back(Teleporter());
  models.push_back(TeleportField());
  models.push_back(Gate());
  models.push_back(Checkpoint());
  models.push_back(Tree());
  models.push_back(Crate());
  models.push_back(Barrel());
  models.push_back(Mine());
  // The texture index 0 passed to the part functions below is only a filler, since Small sets it
  // again.
  models.push_back(Small("default.bdm", BoxPart("box", {0, 40, 0}, {40, 40, 40}, 0), "metal.bmp"));
  models.push_back(Small("wreck.bdm", TaperedBoxPart("wreck", {0, 30, 0}, {120, 30, 160}, 0.6f, 0), "wreck.bmp"));
  models.push_back(Small("laser_bolt.bdm", BoxPart("bolt", {0, 0, 0}, {3, 3, 60}, 0), "flash_trans.bmp"));
  // Version 100: one texture list per file, no children yet.
  models.push_back(Small("shell.bdm", CylinderPart("shell", {0, 0, 0}, 6, 18, 2, 6, 0), "metal.bmp", 100));
  models.push_back(Small("tracer.bdm", BoxPart("tracer", {0, 0, 0}, {2, 2, 40}, 0), "flash_trans.bmp"));
  models.push_back(Missile("rocket.bdm", 90, "metal.bmp"));
  models.push_back(Missile("missile.bdm", 140, "hazard.bmp"));
  models.push_back(Missile("bomb.bdm", 120, "camo_dark.bmp"));
  models.push_back(Missile("fam_bomb.bdm", 220, "rust.bmp"));
  models.push_back(Small("flare.bdm", BoxPart("flare", {0, 0, 0}, {6, 6, 6}, 0), "flash_trans.bmp"));
  models.push_back(Powerup("pu_health.bdm", "pu_red.bmp"));
  models.push_back(Powerup("pu_ammo.bdm", "pu_gold.bmp"));
  models.push_back(Powerup("pu_strike.bdm", "pu_blue.bmp"));
  models.push_back(Powerup("pu_lives.bdm", "pu_green.bmp"));
  models.push_back(MuzzleFlash("muzzle_laser.bdm", 40));
  models.push_back(MuzzleFlash("muzzle_cannon.bdm", 70));
  models.push_back(WreckTestModel());
  return models;
}

void MakeModels(KitOutput& out) {
  // The paths already include the models folder, so they are passed on unchanged. The models are
  // stored without packing, which has to be asked for explicitly.
  for (const DemoModel& m : DemoModels()) out.Add("xgame.cln", m.path, EncodeModel(m.blueprint), Packing::kStored);
}

}  // namespace

const std::vector<DemoModel>& DemoModels() {
  // Built once, on the first call, and shared by later ones. Callers get a reference to the same
  // list, valid until the program ends.
  static const std::vector<DemoModel> models = BuildDemoModels();
  return models;
}

}  // namespace datakit

DATAKIT_GENERATOR(models, datakit::MakeModels);
