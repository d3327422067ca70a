/*
 * Fills and clears the records of an in-memory seat table; names pass through one bounded copy,
 * and a slot outside the table is ignored.
 */
#include "net/session_seats.h"

#include <cstring>

namespace net {

void CopyBounded(char* field, int size, const char* text) {
  if (size <= 0) return;
  int n = 0;
  if (text) {
    while (n < size - 1 && text[n] != '\0') ++n;
    std::memcpy(field, text, static_cast<size_t>(n));
  }
  field[n] = '\0';
}

void SessionTableSeats::SetName(int slot, const char* name) {
  if (Valid(slot)) CopyBounded(seats[slot].name, kSeatNameChars, name);
}

void SessionTableSeats::Occupy(int slot, int32_t netId, const char* name) {
  if (!Valid(slot)) return;
  Seat& s = seats[slot];
  // A repeated seating with the same id returns early, so the name and chat already there stay
  // even when the name passed differs.
  if (s.inUse && s.netId == netId) return;
  s.netId = netId;
  CopyBounded(s.name, kSeatNameChars, name);
  s.chat[0] = '\0';
  s.inUse = true;
}

void SessionTableSeats::Vacate(int slot) {
  if (!Valid(slot)) return;
  Seat& s = seats[slot];
  s.netId = -1;
  s.chat[0] = '\0';
  s.inUse = false;
  s.ready = 0;
}

}  // namespace net
