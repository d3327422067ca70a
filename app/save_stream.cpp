/*
 * Provides the stream's read and write operations as calls that transfer no data and return the
 * stream itself, so that chained calls work.
 */
#include "app/save_stream.h"

// The writes drop their arguments and report nothing, so a caller cannot tell from the result that
// no data was stored.
SaveStream& SaveStream::WriteLong(int32_t) { return *this; }
SaveStream& SaveStream::WriteChar(char) { return *this; }
SaveStream& SaveStream::WriteInt(int32_t) { return *this; }
SaveStream& SaveStream::WriteFloat(float) { return *this; }
SaveStream& SaveStream::WriteShort(int16_t) { return *this; }
SaveStream& SaveStream::WriteInts(const int32_t*, int) { return *this; }
SaveStream& SaveStream::WriteBytes(const void*, int) { return *this; }
SaveStream& SaveStream::WriteLongs(const int32_t*, int) { return *this; }
SaveStream& SaveStream::WriteFloats(const float*, int) { return *this; }
SaveStream& SaveStream::WriteString(const char*, int) { return *this; }
// The reads leave their destinations untouched: a variable holding 7 before ReadInt still holds 7
// afterwards, so callers must initialise what they pass.
SaveStream& SaveStream::ReadLong(int32_t*) { return *this; }
SaveStream& SaveStream::ReadChar(char*) { return *this; }
SaveStream& SaveStream::ReadInt(int32_t*) { return *this; }
SaveStream& SaveStream::ReadFloat(float*) { return *this; }
SaveStream& SaveStream::ReadShort(int16_t*) { return *this; }
SaveStream& SaveStream::ReadInts(int32_t*, int) { return *this; }
SaveStream& SaveStream::ReadBytes(void*, int) { return *this; }
SaveStream& SaveStream::ReadLongs(int32_t*, int) { return *this; }
SaveStream& SaveStream::ReadFloats(float*, int) { return *this; }
SaveStream& SaveStream::ReadString(char*, int) { return *this; }
