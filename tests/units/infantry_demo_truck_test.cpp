// The convoy truck on the demo level started headless: given the convoy road it drives it to
// its end, and it stops to wait when something touches it.

#include <strings.h>

#include "demo_level.h"
#include "world/movement_path.h"
#include "units/ai_geometry.h"
#include "units/convoy_truck.h"
#include "units/unit_order.h"
#include "app/core/class_ids.h"
#include "app/core/object_types.h"
#include "world/start_file.h"

namespace {

class UnitsInfantryDemoTruck : public DemoLevelTest {};

// The road keeps clear of what stands still beside it (a truck waits again at every touch, so a
// turret or a guarding tank in its way would hold it for good): round the ford's closed gate
// chain and short of the guard in the ford.
TEST_F(UnitsInfantryDemoTruck, DrivesTheConvoyRoadToItsEndAndWaitsWhenTouched) {
  auto* truck = static_cast<ConvoyTruckObject*>(FindOfType(kTypeConvoyTruck));
  ASSERT_NE(truck, nullptr);
  ASSERT_TRUE(truck->IsKindOf(kClassConvoyTruck));
  MovementPath* road = nullptr;
  for (int i = 0; i < gNumMovementPaths && !road; ++i)
    if (gMovementPaths[i] && strcasecmp(gMovementPaths[i]->m_name, "convoy_road") == 0) road = gMovementPaths[i];
  ASSERT_NE(road, nullptr);
  ASSERT_GT(road->m_count, 1);
  const Vector3 end = road->m_points[road->m_count - 1];
  const int32_t guid = truck->m_GUID;
  truck->SetRoute(2, road);

  // Under way, a touch makes it wait where it stands.
  ASSERT_FALSE(PlayUntil(200, [&] { return truck->m_GUID != guid; }));
  const Vector3 touchedAt = truck->m_placement.position;
  Contact contact;
  contact.m_other = FindOfType(kTypeSoldier);
  ASSERT_NE(contact.m_other, nullptr);
  contact.m_point = touchedAt;
  truck->OnHit(&contact);
  ASSERT_EQ(truck->m_orders->m_kind, kOrderWait);
  PlayUntil(80, [] { return false; });
  EXPECT_LT(ApproxDistance(truck->m_placement.position.x, truck->m_placement.position.z, touchedAt.x, touchedAt.z),
            64.0f);

  const bool arrived = PlayUntil(12000, [&] {
    return truck->m_GUID == guid &&
           ApproxDistance(truck->m_placement.position.x, truck->m_placement.position.z, end.x, end.z) < 600.0f;
  });
  ASSERT_EQ(truck->m_GUID, guid) << "the truck left the world";
  EXPECT_TRUE(arrived) << "stopped at " << truck->m_placement.position.x / 512.0f << ", "
                       << truck->m_placement.position.z / 512.0f << " short of " << end.x / 512.0f << ", "
                       << end.z / 512.0f;
}

}  // namespace
