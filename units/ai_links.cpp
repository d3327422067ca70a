#include "units/ai_links.h"

#include "units/ai_object.h"

void LinkAIUnits(GameObject* unit, GameObject* linked) {
  // Only objects that are AI units (a class id alone does not make one).
  auto* follower = dynamic_cast<AIObject*>(unit);
  auto* leader = dynamic_cast<AIObject*>(linked);
  if (!follower || !leader || follower == leader) return;
  // The unit follows the one it names.
  follower->SetSquadLeader(leader);
  leader->SetSquadFollower(follower);
}
