#include "app/memory/list_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item : ListLink {
  explicit Item(int v) : value(v) {}
  int value;
};

std::vector<int> Values(const ListLink& head) {
  std::vector<int> out;
  const ListLink* prev = &head;
  for (ListLink* l = head.m_next; l; l = l->m_next) {
    EXPECT_EQ(l->m_prev, prev);  // every back link points at the link before
    prev = l;
    out.push_back(static_cast<Item*>(l)->value);
  }
  return out;
}

TEST(ListLink, LinkFirstPushesAtTheHead) {
  ListLink head;
  Item a(1), b(2), c(3);
  a.LinkFirst(&head);
  b.LinkFirst(&head);
  c.LinkFirst(&head);
  EXPECT_EQ(Values(head), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(head.m_prev, nullptr);
  EXPECT_EQ(a.m_next, nullptr);
  EXPECT_TRUE(a.IsLinked());
}

TEST(ListLink, UnlinkFirstMiddleAndLast) {
  struct Case {
    int remove;
    std::vector<int> left;
  };
  const Case cases[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}};
  for (const Case& c : cases) {
    ListLink head;
    Item items[] = {Item(1), Item(2), Item(3)};
    for (int i = 2; i >= 0; --i) items[i].LinkFirst(&head);
    ListLink* next = items[c.remove].Unlink();
    EXPECT_EQ(next, c.remove < 2 ? &items[c.remove + 1] : nullptr);
    EXPECT_EQ(items[c.remove].m_next, nullptr);
    EXPECT_EQ(items[c.remove].m_prev, nullptr);
    EXPECT_FALSE(items[c.remove].IsLinked());
    EXPECT_EQ(Values(head), c.left) << c.remove;
  }
}

TEST(ListLink, SafeRemoval) {
  ListLink head;
  Item a(1), b(2), c(3), d(4);
  for (Item* i : {&d, &c, &b, &a}) i->LinkFirst(&head);

  // Removing while walking: Unlink hands back where the walk goes on.
  for (ListLink* l = head.m_next; l;) {
    if (static_cast<Item*>(l)->value % 2 == 0) l = l->Unlink();
    else l = l->m_next;
  }
  EXPECT_EQ(Values(head), (std::vector<int>{1, 3}));

  // Unlinking what is in no list changes nothing, also twice.
  EXPECT_EQ(b.Unlink(), nullptr);
  EXPECT_EQ(Values(head), (std::vector<int>{1, 3}));

  // Linking an element that is still in a list moves it; the lists are never spliced.
  ListLink other;
  c.LinkFirst(&other);
  EXPECT_EQ(Values(head), (std::vector<int>{1}));
  EXPECT_EQ(Values(other), (std::vector<int>{3}));

  // A copy starts in no list and leaves the original's place alone.
  Item copy(c);
  EXPECT_FALSE(copy.IsLinked());
  EXPECT_EQ(Values(other), (std::vector<int>{3}));
  copy = a;
  EXPECT_FALSE(copy.IsLinked());
}

struct TwoLists : ListLink, ObjectListLink {
  int value = 0;
};

TEST(ObjectListLink, OneObjectInTwoLists) {
  ListLink first;
  ObjectListLink second;
  TwoLists x, y;
  static_cast<ListLink&>(x).LinkFirst(&first);
  static_cast<ListLink&>(y).LinkFirst(&first);
  static_cast<ObjectListLink&>(x).LinkFirst(&second);
  EXPECT_EQ(first.m_next, static_cast<ListLink*>(&y));
  EXPECT_EQ(second.m_next, static_cast<ObjectListLink*>(&x));
  static_cast<ObjectListLink&>(x).Unlink();
  EXPECT_EQ(second.m_next, nullptr);
  EXPECT_EQ(static_cast<ListLink&>(y).m_next, static_cast<ListLink*>(&x));  // first list untouched
  static_cast<ListLink&>(x).Unlink();
  static_cast<ListLink&>(y).Unlink();
  EXPECT_EQ(first.m_next, nullptr);
}

}  // namespace
