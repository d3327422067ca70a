#pragma once
// The tagged binary items of saved games, the key map file and every save record: each item
// is a 4-byte tag naming its kind, then the value's bytes (little-endian, no padding, no
// length; array lengths are known to both sides). Reader and writer agree on the order.
//
// A short read or a tag that does not match the item read sets a sticky error that loaders
// test with Failed(); the destination of a short read keeps what it held (or the bytes that
// were there). The stream does not own its file.

#include <cstdint>
#include <cstdio>

enum SaveTag : uint32_t {
  kSaveTagLong = 0xFEDCBA90,
  kSaveTagChar = 0xFEDCBA91,
  kSaveTagInt = 0xFEDCBA92,
  kSaveTagFloat = 0xFEDCBA93,
  kSaveTagShort = 0xFEDCBA97,
  kSaveTagInts = 0xFEDCBA98,
  kSaveTagBytes = 0xFEDCBA99,
  kSaveTagLongs = 0xFEDCBA9A,
  kSaveTagFloats = 0xFEDCBA9B,
  kSaveTagString = 0xFEDCBAA0,
};

class SaveStream {
 public:
  explicit SaveStream(FILE* file) : file_(file) {}

  SaveStream& WriteLong(int32_t value);
  SaveStream& WriteChar(char value);
  SaveStream& WriteInt(int32_t value);
  SaveStream& WriteFloat(float value);
  SaveStream& WriteShort(int16_t value);
  SaveStream& WriteInts(const int32_t* values, int n);
  SaveStream& WriteBytes(const void* bytes, int n);
  SaveStream& WriteLongs(const int32_t* values, int n);
  SaveStream& WriteFloats(const float* values, int n);
  SaveStream& WriteString(const char* text, int n);

  SaveStream& ReadLong(int32_t* out);
  SaveStream& ReadChar(char* out);
  SaveStream& ReadInt(int32_t* out);
  SaveStream& ReadFloat(float* out);
  SaveStream& ReadShort(int16_t* out);
  SaveStream& ReadInts(int32_t* out, int n);
  SaveStream& ReadBytes(void* out, int n);
  SaveStream& ReadLongs(int32_t* out, int n);
  SaveStream& ReadFloats(float* out, int n);
  SaveStream& ReadString(char* out, int n);

  FILE* File() const { return file_; }
  // The tag being written or the tag just read.
  uint32_t Tag() const { return tag_; }
  // True after a short read, a wrong tag or a failed write.
  bool Failed() const { return failed_; }
  void ClearError() { failed_ = false; }

 private:
  SaveStream& Write(uint32_t tag, const void* bytes, int n);
  SaveStream& Read(uint32_t tag, void* out, int n);
  // n elements of elementSize bytes; -1 when n is negative or too large.
  static int Bytes(int n, int elementSize);

  FILE* file_;
  uint32_t tag_ = 0;
  bool failed_ = false;
};
