/*
 * Checks a dictionary that files names by their first letter and finds them by their exact text. A
 * dictionary built while gDictNodePool is null has a private pool for each letter; once
 * CreateDictNodePool has run, new dictionaries share that one pool. Since the pool is global, the
 * last test has to let go of it, or dictionaries built afterwards would take their nodes from it.
 */
#include "app/memory/name_dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/debug.h"

namespace {

TEST(NameDictionary, FindsFirstInsertedExactName) {
  NameDictionary d;
  EXPECT_TRUE(d.Insert("TANK", 1));
  EXPECT_TRUE(d.Insert("TANK", 2));
  EXPECT_TRUE(d.Insert("tank", 3));
  EXPECT_TRUE(d.Insert("TRUCK", 4));
  int32_t v = 0;
  EXPECT_EQ(d.Find("TANK", &v), 1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(d.Find("tank", &v), 1);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(d.Find("Tank", &v), 0);
  EXPECT_EQ(d.Find("TRUCK", &v), 1);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(d.Find("9LIVES", &v), 0);
  EXPECT_EQ(d.Find("", &v), 0);
  // Both spellings land in one bucket, so the comparison of the whole name keeps TANK and tank
  // apart.
  EXPECT_EQ(FirstLetterBucket("tank"), FirstLetterBucket("TANK"));
  EXPECT_EQ(FirstLetterBucket("Zulu"), 25);
}

TEST(NameDictionary, RefusesNonLettersAndAFullPool) {
  std::string capture;
  os::SetDebugCapture(&capture);
  NameDictionary d;
  EXPECT_FALSE(d.Insert("_HIDDEN", 1));
  EXPECT_FALSE(d.Insert("1ST", 1));
  EXPECT_FALSE(d.Insert("", 1));
  // A private pool of 101 nodes per bucket.
  std::string names[102];
  for (int i = 0; i < 102; ++i) names[i] = "A" + std::to_string(i);
  for (int i = 0; i < 101; ++i) ASSERT_TRUE(d.Insert(names[i].c_str(), i));
  EXPECT_FALSE(d.Insert(names[101].c_str(), 101));
  EXPECT_TRUE(d.Insert("B", 7));  // another bucket, another pool
  os::SetDebugCapture(nullptr);
  EXPECT_NE(capture.find("does not begin with a letter"), std::string::npos);
  EXPECT_NE(capture.find("exhausted"), std::string::npos);
}

TEST(NameDictionary, SharedPoolAndBorrowedKeys) {
  CreateDictNodePool(3);
  ASSERT_NE(gDictNodePool, nullptr);
  // A request for 3 leaves 4 free nodes, just enough for GUN, HULL, ZOOM and ARMOR, so MORE is the
  // insert that fails.
  EXPECT_EQ(gDictNodePool->freeCount, 4);
  CreateDictNodePool(50);  // exists already
  EXPECT_EQ(gDictNodePool->freeCount, 4);
  auto* a = new NameDictionary;
  auto* b = new NameDictionary;
  // One reference for the creator and one for each of the 26 buckets in two dictionaries make 53.
  // Once a is deleted and the creator's reference is gone, b's 26 keep the nodes alive.
  EXPECT_EQ(gDictNodePool->refCount, 1 + 2 * 26);
  a->ownsKeys = 0;
  const char* name = "GUN";
  EXPECT_TRUE(a->Insert(name, 10));
  EXPECT_TRUE(b->Insert("HULL", 11));
  EXPECT_TRUE(b->Insert("ZOOM", 12));
  EXPECT_TRUE(a->Insert("ARMOR", 13));
  EXPECT_EQ(gDictNodePool->freeCount, 0);
  std::string capture;
  os::SetDebugCapture(&capture);
  EXPECT_FALSE(b->Insert("MORE", 14));
  os::SetDebugCapture(nullptr);
  int32_t v = 0;
  EXPECT_EQ(a->Find("GUN", &v), 1);
  EXPECT_EQ(v, 10);
  a->Clear();
  EXPECT_EQ(gDictNodePool->freeCount, 2);
  EXPECT_EQ(a->Find("GUN", &v), 0);
  delete a;
  // Letting go of the pool while b still uses it must not leave b with freed nodes.
  FreeDictNodePool();
  EXPECT_EQ(gDictNodePool, nullptr);
  EXPECT_EQ(b->Find("ZOOM", &v), 1);
  EXPECT_EQ(v, 12);
  b->Clear();
  delete b;
}

}  // namespace
