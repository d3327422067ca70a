/*
 * Each saved item passes through one pair of routines: Write puts out a four-byte tag and then the
 * value's raw bytes, and Read takes a tag back, compares it and fills the caller's storage. The
 * typed methods only pick the tag and the byte count. Errors gather in one flag instead of
 * stopping the work, so calls can be chained and the flag tested once at the end.
 */
#include "app/files/save_stream.h"

#include <bit>
#include <cstring>

// Values are written in the machine's layout, which the file format fixes as little-endian.
static_assert(std::endian::native == std::endian::little, "save files are little-endian");

namespace {

// Shifting sends the low byte first: 0xFEDCBA90 is stored as 90 BA DC FE. The flag is only raised
// here, so an earlier failure survives a later success.
void PutTag(FILE* f, uint32_t tag, bool* failed) {
  unsigned char b[4] = {static_cast<unsigned char>(tag), static_cast<unsigned char>(tag >> 8),
                        static_cast<unsigned char>(tag >> 16), static_cast<unsigned char>(tag >> 24)};
  if (!f || std::fwrite(b, 1, 4, f) != 4) *failed = true;
}

void PutBytes(FILE* f, const void* bytes, std::size_t n, bool* failed) {
  // Leaving before the pointer check lets an empty array be written with a null pointer.
  if (n == 0) return;
  if (!f || !bytes || std::fwrite(bytes, 1, n, f) != n) *failed = true;
}

}  // namespace

SaveStream& SaveStream::Write(uint32_t tag, const void* bytes, int n) {
  tag_ = tag;
  // Bytes gives -1 for a bad element count; stopping here keeps a lone tag out of the file.
  if (n < 0) {
    failed_ = true;
    return *this;
  }
  PutTag(file_, tag, &failed_);
  PutBytes(file_, bytes, static_cast<std::size_t>(n), &failed_);
  return *this;
}

SaveStream& SaveStream::Read(uint32_t tag, void* out, int n) {
  unsigned char b[4];
  if (!file_ || std::fread(b, 1, 4, file_) != 4) {
    failed_ = true;
    return *this;
  }
  tag_ = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  // A mismatch does not stop the read: n bytes are still consumed and stored, so the destination
  // may then hold another item's data.
  if (tag_ != tag) failed_ = true;
  // Unlike in Write, the tag has already been consumed by now.
  if (n < 0) {
    failed_ = true;
    return *this;
  }
  // A short read leaves the bytes that were there and the rest of the destination as it was.
  if (n > 0 && (!out || std::fread(out, 1, static_cast<std::size_t>(n), file_) != static_cast<std::size_t>(n)))
    failed_ = true;
  return *this;
}

SaveStream& SaveStream::WriteLong(int32_t value) { return Write(kSaveTagLong, &value, 4); }
SaveStream& SaveStream::WriteChar(char value) { return Write(kSaveTagChar, &value, 1); }
SaveStream& SaveStream::WriteInt(int32_t value) { return Write(kSaveTagInt, &value, 4); }
SaveStream& SaveStream::WriteFloat(float value) { return Write(kSaveTagFloat, &value, 4); }
SaveStream& SaveStream::WriteShort(int16_t value) { return Write(kSaveTagShort, &value, 2); }
SaveStream& SaveStream::WriteInts(const int32_t* values, int n) { return Write(kSaveTagInts, values, Bytes(n, 4)); }
SaveStream& SaveStream::WriteBytes(const void* bytes, int n) { return Write(kSaveTagBytes, bytes, n); }
SaveStream& SaveStream::WriteLongs(const int32_t* values, int n) { return Write(kSaveTagLongs, values, Bytes(n, 4)); }
SaveStream& SaveStream::WriteFloats(const float* values, int n) { return Write(kSaveTagFloats, values, Bytes(n, 4)); }
SaveStream& SaveStream::WriteString(const char* text, int n) { return Write(kSaveTagString, text, n); }

SaveStream& SaveStream::ReadLong(int32_t* out) { return Read(kSaveTagLong, out, 4); }
SaveStream& SaveStream::ReadChar(char* out) { return Read(kSaveTagChar, out, 1); }
SaveStream& SaveStream::ReadInt(int32_t* out) { return Read(kSaveTagInt, out, 4); }
SaveStream& SaveStream::ReadFloat(float* out) { return Read(kSaveTagFloat, out, 4); }
SaveStream& SaveStream::ReadShort(int16_t* out) { return Read(kSaveTagShort, out, 2); }
SaveStream& SaveStream::ReadInts(int32_t* out, int n) { return Read(kSaveTagInts, out, Bytes(n, 4)); }
SaveStream& SaveStream::ReadBytes(void* out, int n) { return Read(kSaveTagBytes, out, n); }
SaveStream& SaveStream::ReadLongs(int32_t* out, int n) { return Read(kSaveTagLongs, out, Bytes(n, 4)); }
SaveStream& SaveStream::ReadFloats(float* out, int n) { return Read(kSaveTagFloats, out, Bytes(n, 4)); }
// Stores exactly n bytes and adds no terminator.
SaveStream& SaveStream::ReadString(char* out, int n) { return Read(kSaveTagString, out, n); }

// With 4-byte elements the limit is 536870911, giving 2147483644 bytes; one more element would
// overflow int.
int SaveStream::Bytes(int n, int elementSize) {
  if (n < 0 || n > 0x7FFFFFFF / elementSize) return -1;
  return n * elementSize;
}
