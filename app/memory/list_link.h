#pragma once
// Intrusive doubly linked list links. A list head is itself a link: its next is the first
// element and its previous stays null; the first element's previous points at the head and
// the last element's next is null. Destroying a link does not unlink it: whoever owns an
// element unlinks it first.

// The link operations, shared by the two link classes (each class links only to its own kind,
// so that an object can sit in two lists at once through two different bases).
template <class Link>
class IntrusiveLink {
 public:
  Link* m_next = nullptr;
  Link* m_prev = nullptr;

  // Inserts this link right after head. A link that is still in a list leaves it first, so
  // that relinking can never splice two lists together.
  void LinkFirst(Link* head) {
    if (m_prev || m_next) Unlink();
    m_prev = head;
    m_next = head->m_next;
    if (head->m_next) head->m_next->m_prev = Self();
    head->m_next = Self();
  }

  // Takes this link out of its list and returns the old next, so a walk can go on from it.
  // A link that is in no list is left as it is.
  Link* Unlink() {
    Link* next = m_next;
    if (m_prev) m_prev->m_next = m_next;
    if (m_next) m_next->m_prev = m_prev;
    m_next = nullptr;
    m_prev = nullptr;
    return next;
  }

  // An element is in a list exactly when it has a previous link (the head, at least).
  bool IsLinked() const { return m_prev != nullptr; }

 private:
  Link* Self() { return static_cast<Link*>(this); }
};

class ListLink : public IntrusiveLink<ListLink> {
 public:
  ListLink() = default;
  // A copy (a clone of a prototype) starts in no list; assignment keeps this link's place.
  ListLink(const ListLink&) {}
  ListLink& operator=(const ListLink&) { return *this; }
  virtual ~ListLink() = default;
};

// The same link as a second base of world objects (their second world-grid node).
class ObjectListLink : public IntrusiveLink<ObjectListLink> {
 public:
  ObjectListLink() = default;
  // A copy (a clone of a prototype) starts in no list; assignment keeps this link's place.
  ObjectListLink(const ObjectListLink&) {}
  ObjectListLink& operator=(const ObjectListLink&) { return *this; }
  virtual ~ObjectListLink() = default;
};
