#pragma once
// The resource archives xgame.cln, xshell.cln and xsound.cln of the game folder. Their
// directories are read at start-up into one tree of folders and file entries; an entry of a
// later archive hides one of the same path in an earlier archive, and within one archive a
// later header hides an earlier one.
//
// Archive layout (little-endian 32-bit integers): entry count, then per entry: name length,
// name (a backslash path with at least one folder, no terminating zero), unpacked size,
// packed size (0 = stored), offset of the data block. A data block is a 12-byte header
// followed by the stored bytes or by (count, value) byte pairs.

#include <cstdint>
#include <cstdio>

// One file of an archive. Names are lower case, without folders. Pointers handed out stay
// valid until FreeClnArchives.
struct ClnFileEntry {
  char* name;
  uint32_t unpackedSize;
  uint32_t packedSize;  // 0 when stored unpacked
  uint32_t offset;      // of the data block from the start of the archive file
  int archive;          // 0 xgame.cln, 1 xshell.cln, 2 xsound.cln
  ClnFileEntry* next;   // next entry of the same folder
};

constexpr int kClnArchiveCount = 3;
constexpr uint32_t kClnBlockHeaderSize = 12;

// The archive file names, in the order they are read.
extern const char* const kClnArchiveNames[kClnArchiveCount];

// Opens and indexes the archives of the current folder. A missing archive stops the scan:
// neither it nor the later ones are read.
void OpenClnArchives();
// What the last OpenClnArchives found wrong first ("the archive xgame.cln is missing", "… is
// damaged"), or null: the messages of data that is then not found name it.
const char* ClnArchiveProblem();
// Frees the whole tree (the archive files stay open).
void FreeClnArchives();

// Reads the directory of one open archive file into the tree as archive index. False (with a
// diagnostic) when the directory is damaged; the entries read before the damage stay.
bool ReadClnDirectory(FILE* file, int archive);

// Takes an already open file (any FILE, e.g. one over memory) as archive index: it becomes
// that archive's file (closed by the next OpenClnArchives or CloseClnArchives) and its
// directory is read as by ReadClnDirectory.
bool AttachClnArchive(FILE* file, int archive);
// FreeClnArchives, and the archive files closed.
void CloseClnArchives();

// Calls visit for every entry of the tree (folders in tree order, files newest first).
void ForEachArchiveEntry(void (*visit)(ClnFileEntry* entry, void* context), void* context);

// The entry of a path (any case, backslash separated, at least one folder) or null.
ClnFileEntry* FindArchiveEntry(const char* path);

// The whole unpacked entry: into buffer when given (it must hold the unpacked size), else
// into a MemAlloc block the caller frees. Null when absent or unreadable. The size goes to
// *size when given. No terminating zero is added.
void* ReadArchiveEntry(const char* path, int* size, void* buffer);
void* ReadArchiveEntryData(ClnFileEntry* entry, void* buffer);

// The archive's own file, positioned after the entry's block header and marked borrowed
// until ReleaseArchiveStream. Delivers the bytes as stored, so it serves stored entries.
FILE* OpenArchiveEntryStream(const char* path, int* size);
// Marks the archive owning the file as free; a file of no archive is ignored.
void ReleaseArchiveStream(FILE* file);

// Mode 0 or 1: OpenArchiveEntryStream(path, no size); other modes give null.
FILE* OpenArchiveFile(const char* path, int mode);
// Null is ignored; otherwise ReleaseArchiveStream.
void CloseArchiveFile(FILE* file);

// The open file of archive index (0 to 2) or null; the streamed-sound player reads stored
// entries of xsound.cln through it from the entry's offset.
FILE* ArchiveFile(int archive);

// True while the file of archive index is borrowed by OpenArchiveEntryStream.
bool ArchiveIsBorrowed(int archive);
