#pragma once
// The items of the tank tick stream: each timed instruction code (0..69) has one of 24
// payload formats. Tank commands (formats 14..18) carry the tank's identity; player commands
// carry none and the receiver fills in the sender's slot.

#include <cstdint>

class TickInstruction;

namespace net {

constexpr int kTickCodes = 70;
constexpr int kTickFormats = 24;
constexpr uint8_t kPauseItem = '>';
constexpr uint8_t kResumeItem = '?';
constexpr uint8_t kUnitOrderItem = 'B';  // code 66, format 21
constexpr uint8_t kAavOrderItem = 'C';   // code 67, format 22
constexpr int kUnitOrderItemBytes = 60;
constexpr int kAavOrderItemBytes = 28;
// The largest item an instruction encodes to (format 18 with six values).
constexpr int kMaxTickItem = 1 + 4 + 1 + 12;

// The format of a code; -1 outside 0..69.
int TickFormat(int code);
// The size kind of the node a format decodes into; -1 for the formats with no node.
int TickFormatNode(int format);
// Encodes the instruction's code and payload; the item's length, 0 for a code with no encoder
// (64..68, or 70 and above).
int EncodeTickItem(const TickInstruction& instruction, uint8_t* item);
// Decodes the item at data (code byte first) into a node taken from its pool: the length
// consumed, 0 when the item is longer than the bytes left, -1 for a code without a node
// format. The id of a player command is the sender's slot; the tick is the given one.
int DecodeTickItem(const uint8_t* data, int available, int32_t tick, int senderSlot, TickInstruction** node);

}  // namespace net
