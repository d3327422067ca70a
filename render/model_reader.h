#pragma once
// The bounded reader of a model file: little-endian fields taken from the bytes of one archive
// entry. Every read checks the bytes left; the first failure is kept with its reason, and
// every later read fails too, so a reader can run on and test once.

#include <cstddef>
#include <cstdint>

#include "app/core/orientation.h"

// A count larger than this is never a real one (and would overflow the size arithmetic).
constexpr int32_t kModelMaxCount = 1 << 24;

class ModelReader {
 public:
  ModelReader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::size_t Size() const { return m_size; }
  std::size_t Position() const { return m_pos; }
  std::size_t Remaining() const { return m_size - m_pos; }
  // Back to an earlier position (a failure is kept).
  void Seek(std::size_t position);

  bool Bytes(void* out, std::size_t n);
  bool Skip(std::size_t n);
  bool I16(int16_t* out);
  bool I32(int32_t* out);
  // A finite float (a NaN or an infinity is a damaged file).
  bool F32(float* out);
  bool Vec3(Vector3* out);
  // A text line of at most 255 characters ended by a line feed, or by the end of the data. A
  // trailing line feed and a carriage return before it are dropped, nothing else.
  bool Line(char* out, std::size_t outSize);

  // count is between 0 and limit and count records of unitBytes fit in what is left.
  bool CheckCount(int32_t count, int32_t limit, std::size_t unitBytes, const char* what);

  // Records the reason (the first one is kept) and answers false.
  bool Fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  bool Failed() const { return m_failed; }
  const char* Error() const { return m_error; }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_failed = false;
  char m_error[160] = "";
};
