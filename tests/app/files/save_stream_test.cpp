/*
 * Pins down the byte layout and error behaviour of SaveStream, which writes typed items to a FILE
 * and reads them back. An item is a 4-byte tag followed by the raw value, and an array carries no
 * count, so the reader must repeat the writer's calls in the same order with the same counts. A
 * wrong tag, a short read, a null file or a negative count sets a failure flag that holds until
 * ClearError. The stream does not close its FILE; the tests do that.
 */
#include "app/files/save_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes the current position as the file's length, so it must be called right after writing, with
// the position still at the end. It leaves the file rewound.
std::string Bytes(FILE* f) {
  std::fflush(f);
  long end = std::ftell(f);
  std::rewind(f);
  std::string out(static_cast<std::size_t>(end), '\0');
  EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
  std::rewind(f);
  return out;
}

std::string Hex(const std::string& s) {
  std::string out;
  char b[4];
  // Unsigned, so that a byte such as 0xFF prints as FF and not as a sign-extended FFFFFFFF. Two
  // digits, a blank and the terminator just fill the four bytes of b.
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(SaveStream, EveryItemKindHasItsTagAndLayout) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. The tags differ in
    // their low byte, which comes first in the file: 0xFEDCBA92 is stored as 92 BA DC FE. A
    // string's count includes its terminator, and an empty array is a tag alone, even from a null
    // pointer.
    void (*write)(SaveStream&);
    const char* hex;
  } cases[] = {
      {"long", [](SaveStream& s) { s.WriteLong(-1); }, "90 BA DC FE FF FF FF FF"},
      {"char", [](SaveStream& s) { s.WriteChar('A'); }, "91 BA DC FE 41"},
      {"int", [](SaveStream& s) { s.WriteInt(5); }, "92 BA DC FE 05 00 00 00"},
      {"float", [](SaveStream& s) { s.WriteFloat(1.0f); }, "93 BA DC FE 00 00 80 3F"},
      {"short", [](SaveStream& s) { s.WriteShort(-2); }, "97 BA DC FE FE FF"},
      {"ints", [](SaveStream& s) { int32_t v[2] = {1, 0x01020304}; s.WriteInts(v, 2); },
       "98 BA DC FE 01 00 00 00 04 03 02 01"},
      {"bytes", [](SaveStream& s) { s.WriteBytes("\x07\x08\x09", 3); }, "99 BA DC FE 07 08 09"},
      {"longs", [](SaveStream& s) { int32_t v[1] = {-22}; s.WriteLongs(v, 1); }, "9A BA DC FE EA FF FF FF"},
      {"floats", [](SaveStream& s) { float v[2] = {-2.0f, 0.5f}; s.WriteFloats(v, 2); },
       "9B BA DC FE 00 00 00 C0 00 00 00 3F"},
      {"string", [](SaveStream& s) { s.WriteString("hi", 3); }, "A0 BA DC FE 68 69 00"},
      {"empty array", [](SaveStream& s) { s.WriteInts(nullptr, 0); }, "98 BA DC FE"},
  };
  for (const Case& c : cases) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    SaveStream s(f);
    c.write(s);
    EXPECT_FALSE(s.Failed()) << c.what;
    EXPECT_EQ(Hex(Bytes(f)), c.hex) << c.what;
    std::fclose(f);
  }
}

TEST(SaveStream, ReadsBackInOrderAndChains) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  int32_t ints[3] = {7, -8, 9};
  float floats[2] = {3.25f, -0.125f};
  // The writer is a temporary that ends with this statement, yet f is still used afterwards:
  // destroying a stream leaves the file open.
  SaveStream(f).WriteLong(42).WriteChar('z').WriteInt(-5).WriteFloat(2.5f).WriteShort(1024).WriteInts(ints, 3).WriteBytes("abc", 3).WriteLongs(ints, 2).WriteFloats(floats, 2).WriteString("mission", 8);
  std::rewind(f);
  SaveStream r(f);
  int32_t l = 0, i = 0, outInts[3] = {}, outLongs[2] = {};
  char c = 0, bytes[3] = {}, text[8] = {};
  float fl = 0, outFloats[2] = {};
  int16_t sh = 0;
  long before = std::ftell(f);
  r.ReadLong(&l).ReadChar(&c);
  EXPECT_EQ(std::ftell(f) - before, 8 + 5);  // a char item is exactly 5 bytes
  r.ReadInt(&i).ReadFloat(&fl).ReadShort(&sh).ReadInts(outInts, 3).ReadBytes(bytes, 3).ReadLongs(outLongs, 2).ReadFloats(outFloats, 2).ReadString(text, 8);
  EXPECT_FALSE(r.Failed());
  // Tag gives the tag of the last item read, here the string that closes the chain.
  EXPECT_EQ(r.Tag(), kSaveTagString);
  EXPECT_EQ(l, 42);
  EXPECT_EQ(c, 'z');
  EXPECT_EQ(i, -5);
  EXPECT_EQ(fl, 2.5f);
  EXPECT_EQ(sh, 1024);
  EXPECT_EQ(outInts[1], -8);
  EXPECT_EQ(std::string(bytes, 3), "abc");
  EXPECT_EQ(outLongs[1], -8);
  EXPECT_EQ(outFloats[1], -0.125f);
  EXPECT_STREQ(text, "mission");
  std::fclose(f);
}

TEST(SaveStream, ShortReadsAndWrongTagsAreSticky) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  SaveStream(f).WriteInt(0x11223344);
  std::rewind(f);
  SaveStream r(f);
  float wrong = 0;
  r.ReadFloat(&wrong);  // the value is still taken as read
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Tag(), kSaveTagInt);
  int32_t as = 0;
  // Compares the bits, not a converted number: despite the wrong tag the four value bytes were
  // consumed and stored in the float.
  std::memcpy(&as, &wrong, 4);
  EXPECT_EQ(as, 0x11223344);
  int32_t untouched = 99;
  // Without this the flag from the wrong tag would still be set, and the next check would prove
  // nothing about reading at the end of the file.
  r.ClearError();
  r.ReadInt(&untouched);  // at the end of the file
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(untouched, 99);
  r.ReadInt(&untouched);
  EXPECT_TRUE(r.Failed());  // stays set
  std::fclose(f);

  // A file cut inside a value leaves the bytes that were there.
  f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite("\x92\xBA\xDC\xFE\x01\x02", 1, 6, f);
  std::rewind(f);
  SaveStream cut(f);
  // Only the two low bytes arrive before the file ends, so -1, all FF, becomes 01 02 FF FF in
  // memory, which is 0xFFFF0201.
  int32_t v = -1;
  cut.ReadInt(&v);
  EXPECT_TRUE(cut.Failed());
  EXPECT_EQ(static_cast<uint32_t>(v), 0xFFFF0201u);
  std::fclose(f);

  SaveStream none(nullptr);
  none.WriteInt(1);
  EXPECT_TRUE(none.Failed());
  SaveStream negative(std::tmpfile());
  negative.WriteBytes("x", -1);
  EXPECT_TRUE(negative.Failed());
  // The temporary file was handed straight to the stream, so File() is the only way left to close
  // it.
  std::fclose(negative.File());
}

}  // namespace
