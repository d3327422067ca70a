/*
 * Builds and reads the byte form of the create and destroy messages. The makers size a zeroed
 * buffer first and then fill fields at fixed offsets; the variable parts of a create message
 * follow its header and are found through offsets stored there. The reader checks those offsets
 * against the size before it follows them.
 */
#include "platform/net/system_messages.h"

#include <cstring>

namespace dp {
namespace {

// Overwrites four bytes in place, so the buffer must already reach at + 4.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A NUL-terminated text at offset within size; false when it runs past the end.
bool ReadText(const uint8_t* p, uint32_t size, uint32_t offset, std::string* out) {
  // Offset 0 means the text is absent, which is no error; the output keeps what it had.
  if (offset == 0) return true;
  // An offset inside the header would read fixed fields as text.
  if (offset < kCreateMessageHeader || offset >= size) return false;
  const void* end = std::memchr(p + offset, 0, size - offset);
  if (!end) return false;
  out->assign(reinterpret_cast<const char*>(p + offset), static_cast<const uint8_t*>(end) - (p + offset));
  return true;
}

}  // namespace

std::vector<uint8_t> MakeCreatePlayerMessage(DPID id, uint32_t currentPlayers, uint32_t flags,
                                             const PlayerName& name,
                                             const std::vector<uint8_t>& data) {
  auto textSize = [](const std::string& t) { return t.empty() ? size_t{0} : t.size() + 1; };
  // Zero filling supplies the names' terminators and the 0 offsets of absent parts. With 4 data
  // bytes, short name "Ann" and no long name the size is 36 + 4 + 4 = 44: data at 36, name at 40,
  // long name offset 0.
  std::vector<uint8_t> out(kCreateMessageHeader + data.size() + textSize(name.shortName) +
                               textSize(name.longName),
                           0);
  Put32(out, 0, DPSYS_CREATEPLAYERORGROUP);
  Put32(out, 4, DPPLAYERTYPE_PLAYER);
  Put32(out, 8, id);
  Put32(out, 12, currentPlayers);
  size_t at = kCreateMessageHeader;
  if (!data.empty()) {
    Put32(out, 16, static_cast<uint32_t>(at));
    Put32(out, 20, static_cast<uint32_t>(data.size()));
    std::memcpy(out.data() + at, data.data(), data.size());
    at += data.size();
  }
  auto text = [&](size_t field, const std::string& t) {
    if (t.empty()) return;
    Put32(out, field, static_cast<uint32_t>(at));
    std::memcpy(out.data() + at, t.data(), t.size());
    // Steps over the terminator too, so the next text starts right behind it.
    at += t.size() + 1;
  };
  text(24, name.shortName);
  text(28, name.longName);
  Put32(out, 32, flags);
  return out;
}

std::vector<uint8_t> MakeDestroyPlayerMessage(DPID id, uint32_t flags) {
  std::vector<uint8_t> out(kDestroyMessageSize, 0);
  Put32(out, 0, DPSYS_DESTROYPLAYERORGROUP);
  Put32(out, 4, DPPLAYERTYPE_PLAYER);
  Put32(out, 8, id);
  Put32(out, 12, flags);
  return out;
}

uint32_t SystemMessageType(const void* message, uint32_t size) {
  return message && size >= 4 ? Get32(static_cast<const uint8_t*>(message)) : 0;
}

bool ReadCreatePlayerMessage(const void* message, uint32_t size, CreatePlayerMessage* out) {
  if (!message || size < kCreateMessageHeader) return false;
  const uint8_t* p = static_cast<const uint8_t*>(message);
  if (Get32(p) != DPSYS_CREATEPLAYERORGROUP) return false;
  // Filled locally, so a refusal further down leaves the caller's message as it was.
  CreatePlayerMessage m;
  m.id = Get32(p + 8);
  m.currentPlayers = Get32(p + 12);
  uint32_t dataOffset = Get32(p + 16), dataSize = Get32(p + 20);
  if (dataSize > 0) {
    // The offset is checked before the subtraction, which therefore cannot wrap; a sum of offset
    // and size could.
    if (dataOffset < kCreateMessageHeader || dataOffset > size || dataSize > size - dataOffset)
      return false;
    m.data.assign(p + dataOffset, p + dataOffset + dataSize);
  }
  if (!ReadText(p, size, Get32(p + 24), &m.name.shortName) ||
      !ReadText(p, size, Get32(p + 28), &m.name.longName))
    return false;
  m.flags = Get32(p + 32);
  *out = std::move(m);
  return true;
}

}  // namespace dp
