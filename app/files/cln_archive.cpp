/*
 * Keeps one folder tree in memory for three archive files and serves reads out of them.
 * OpenClnArchives fills gSlots with open files and passes each to ReadClnDirectory, which checks
 * the entries and hangs the good ones under gRoot through AddEntry. A read then goes from
 * FindArchiveEntry to ReadArchiveEntryData, which seeks in the slot's file and unpacks when
 * needed. Whole-entry reads and streams share the same FILE and so its position, which is why a
 * slot records whether it is borrowed. Entry pointers die with the tree, and stream pointers die
 * when the archives are closed.
 */
#include "app/files/cln_archive.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

const char* const kClnArchiveNames[kClnArchiveCount] = {"xgame.cln", "xshell.cln", "xsound.cln"};

namespace {

// A folder of the tree: its name with the trailing backslash, its files (the latest added
// first), the next folder at the same level and the first folder below it.
struct ClnFolder {
  char* name;
  ClnFileEntry* files;
  ClnFolder* next;
  ClnFolder* child;
};

struct ArchiveSlot {
  FILE* file = nullptr;
  int free = 1;  // 0 while somebody has borrowed the file
};

// Head of the chain of top-level folders, shared by all three archives; null while nothing is
// indexed.
ClnFolder* gRoot = nullptr;
// Indexed like kClnArchiveNames. A slot owns its file until CloseClnArchives, or until
// AttachClnArchive replaces it.
ArchiveSlot gSlots[kClnArchiveCount];

// Longest name accepted in a directory; real names are short paths.
constexpr uint32_t kMaxNameLength = 1024;

// Changes ASCII letters only, whatever the locale. Directory names and looked-up paths both pass
// through it, so plain byte comparison finds a path in any case.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes n bytes rather than a terminated string, so a folder name can be cut out of the middle of
// a path.
char* CopyString(const char* s, std::size_t n) {
  char* out = static_cast<char*>(MemAlloc(n + 1));
  if (!out) return nullptr;
  std::memcpy(out, s, n);
  out[n] = 0;
  return out;
}

// Builds the value byte by byte, so the host's byte order does not matter: bytes 16, 39, 0, 0 give
// 16 + 39 * 256 = 10000.
bool ReadU32(FILE* f, uint32_t* out) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  *out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

// Puts the position back where it was, because ReadClnDirectory goes on reading from there.
long FileSize(FILE* f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return size;
}

// The length n includes the backslash. link trails the walk and ends at the null pointer that
// closes the chain, so a new folder is appended and folders keep the order in which they were
// first seen.
ClnFolder* FindOrAddFolder(ClnFolder** chain, const char* name, std::size_t n) {
  ClnFolder** link = chain;
  for (ClnFolder* f = *chain; f; f = f->next) {
    if (std::strlen(f->name) == n && std::memcmp(f->name, name, n) == 0) return f;
    link = &f->next;
  }
  auto* folder = static_cast<ClnFolder*>(MemAlloc(sizeof(ClnFolder)));
  if (!folder) return nullptr;
  folder->name = CopyString(name, n);
  if (!folder->name) {
    MemFree(folder);
    return nullptr;
  }
  folder->files = nullptr;
  folder->next = nullptr;
  folder->child = nullptr;
  *link = folder;
  return folder;
}

// Adds one entry of a lower-cased path holding at least one backslash.
bool AddEntry(const char* path, uint32_t unpacked, uint32_t packed, uint32_t offset, int archive) {
  ClnFolder** chain = &gRoot;
  ClnFolder* folder = nullptr;
  const char* p = path;
  while (const char* sep = std::strchr(p, '\\')) {
    folder = FindOrAddFolder(chain, p, static_cast<std::size_t>(sep - p) + 1);
    if (!folder) return false;
    chain = &folder->child;
    p = sep + 1;
  }
  auto* entry = static_cast<ClnFileEntry*>(MemAlloc(sizeof(ClnFileEntry)));
  if (!entry) return false;
  entry->name = CopyString(p, std::strlen(p));
  if (!entry->name) {
    MemFree(entry);
    return false;
  }
  entry->unpackedSize = unpacked;
  entry->packedSize = packed;
  entry->offset = offset;
  entry->archive = archive;
  // Putting the new entry at the head is what makes it hide an older one of the same name, since
  // lookup stops at the first match.
  entry->next = folder->files;
  folder->files = entry;
  return true;
}

// Recurses into child folders but loops over siblings, so stack depth follows the nesting of
// folders and not their number. Each next pointer is saved before its owner is freed.
void FreeFolders(ClnFolder* f) {
  while (f) {
    FreeFolders(f->child);
    for (ClnFileEntry* e = f->files; e;) {
      ClnFileEntry* next = e->next;
      MemFree(e->name);
      MemFree(e);
      e = next;
    }
    ClnFolder* next = f->next;
    MemFree(f->name);
    MemFree(f);
    f = next;
  }
}

// Opens the archive by name if its slot is empty, which can happen because ReadClnDirectory
// indexes a file without storing it in a slot.
FILE* SlotFile(int archive) {
  ArchiveSlot& slot = gSlots[archive];
  if (!slot.file) slot.file = fs::Open(kClnArchiveNames[archive], "rb");
  return slot.file;
}

// Expands (count, value) pairs into exactly outSize bytes; false when the pairs give more
// or fewer bytes, or the packed size is odd.
bool Unpack(const unsigned char* in, uint32_t inSize, unsigned char* out, uint32_t outSize) {
  if (inSize % 2 != 0) return false;
  uint32_t written = 0;
  for (uint32_t i = 0; i < inSize; i += 2) {
    uint32_t count = in[i];
    // written never exceeds outSize, so the subtraction cannot wrap. With outSize 5 the pairs (3,
    // 7) (2, 0) give 7 7 7 0 0; with outSize 4 the second pair asks for 2 bytes where 1 is left
    // and fails.
    if (count > outSize - written) return false;
    std::memset(out + written, in[i + 1], count);
    written += count;
  }
  return written == outSize;
}

}  // namespace

// Reads from the current position, so the file must stand at the entry count. A broken structure
// ends the scan, since the next entry could no longer be located, while an entry with bad contents
// is merely skipped.
bool ReadClnDirectory(FILE* file, int archive) {
  if (!file || archive < 0 || archive >= kClnArchiveCount) return false;
  long size = FileSize(file);
  uint32_t count;
  if (size < 4 || !ReadU32(file, &count)) {
    DebugPrintf("Archive %s: no directory\n", kClnArchiveNames[archive]);
    return false;
  }
  uint64_t fileSize = static_cast<uint64_t>(size);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameLength;
    if (!ReadU32(file, &nameLength)) {
      DebugPrintf("Archive %s: directory ends at entry %u of %u\n", kClnArchiveNames[archive], i, count);
      return false;
    }
    // The 12 bytes are the three integers after the name. The test also bounds nameLength before
    // it is used to fill the name buffer.
    long here = std::ftell(file);
    if (nameLength > kMaxNameLength || here < 0 ||
        static_cast<uint64_t>(here) + nameLength + 12 > fileSize) {
      DebugPrintf("Archive %s: entry %u has a bad name length %u\n", kClnArchiveNames[archive], i, nameLength);
      return false;
    }
    char name[kMaxNameLength + 1];
    uint32_t unpacked, packed, offset;
    if (std::fread(name, 1, nameLength, file) != nameLength || !ReadU32(file, &unpacked) ||
        !ReadU32(file, &packed) || !ReadU32(file, &offset)) {
      DebugPrintf("Archive %s: directory ends inside entry %u\n", kClnArchiveNames[archive], i);
      return false;
    }
    name[nameLength] = 0;
    // Dropped without a message; entries in the tree therefore have a nonzero unpacked size.
    if (unpacked == 0 || offset == 0) continue;
    // The entry must lie inside the file, and packed pairs can give at most 255 bytes each.
    uint64_t stored = packed ? packed : unpacked;
    // The 64-bit sums keep large 32-bit values from wrapping past the check. For the pair rule, 4
    // packed bytes are 2 pairs and yield at most 510 bytes, so an unpacked size of 600 is refused.
    bool fits = uint64_t(offset) + kClnBlockHeaderSize + stored <= fileSize;
    bool expands = packed == 0 || uint64_t(packed / 2) * 255 >= unpacked;
    // A string length that differs from nameLength reveals a zero byte inside the name. AddEntry
    // needs the backslash, and a file name must follow it.
    const char* lastSep = std::strrchr(name, '\\');
    if (!fits || !expands || std::strlen(name) != nameLength || !lastSep || lastSep[1] == 0) {
      DebugPrintf("Archive %s: entry %u (%s) is damaged and left out\n", kClnArchiveNames[archive], i, name);
      continue;
    }
    for (char* c = name; *c; ++c) *c = Lower(*c);
    if (!AddEntry(name, unpacked, packed, offset, archive)) {
      DebugPrintf("Archive %s: out of memory at entry %u\n", kClnArchiveNames[archive], i);
      return false;
    }
  }
  return true;
}

// Closes borrowed files too, so no stream from OpenArchiveEntryStream may be used afterwards.
void CloseClnArchives() {
  FreeClnArchives();
  for (ArchiveSlot& slot : gSlots) {
    if (slot.file) std::fclose(slot.file);
    slot.file = nullptr;
    slot.free = 1;
  }
}

bool AttachClnArchive(FILE* file, int archive) {
  // A refused call leaves the file with the caller. Past this line the slot owns it, even when the
  // directory turns out damaged.
  if (!file || archive < 0 || archive >= kClnArchiveCount) return false;
  ArchiveSlot& slot = gSlots[archive];
  if (slot.file && slot.file != file) std::fclose(slot.file);
  slot.file = file;
  slot.free = 1;
  return ReadClnDirectory(file, archive);
}

namespace {
char gArchiveProblem[96] = "";
}  // namespace

const char* ClnArchiveProblem() { return gArchiveProblem[0] ? gArchiveProblem : nullptr; }

void OpenClnArchives() {
  CloseClnArchives();
  gArchiveProblem[0] = 0;
  for (int i = 0; i < kClnArchiveCount; ++i) {
    FILE* f = fs::Open(kClnArchiveNames[i], "rb");
    if (!f) {
      DebugPrintf("Archive %s not found; it and the later archives are not read\n", kClnArchiveNames[i]);
      if (!gArchiveProblem[0]) {
        std::snprintf(gArchiveProblem, sizeof gArchiveProblem, "the archive %s is %s", kClnArchiveNames[i],
                      errno == EISDIR ? "a folder, not a file" : "missing");
      }
      break;
    }
    gSlots[i].file = f;
    // The read comes first in the condition so that it happens even after a problem was noted. A
    // damaged archive keeps its slot and its good entries, and the loop goes on to the next one.
    if (!ReadClnDirectory(f, i) && !gArchiveProblem[0]) {
      std::snprintf(gArchiveProblem, sizeof gArchiveProblem, "the archive %s is damaged", kClnArchiveNames[i]);
    }
  }
}

namespace {
// The next pointer is read after visit returns, so visit must not free the entry. Entries hidden
// by a later one of the same path are visited as well.
void VisitFolders(ClnFolder* f, void (*visit)(ClnFileEntry*, void*), void* context) {
  for (; f; f = f->next) {
    for (ClnFileEntry* e = f->files; e; e = e->next) visit(e, context);
    VisitFolders(f->child, visit, context);
  }
}
}  // namespace

void ForEachArchiveEntry(void (*visit)(ClnFileEntry* entry, void* context), void* context) {
  if (visit) VisitFolders(gRoot, visit, context);
}

void FreeClnArchives() {
  FreeFolders(gRoot);
  gRoot = nullptr;
}

ClnFileEntry* FindArchiveEntry(const char* path) {
  if (!path) return nullptr;
  std::size_t n = std::strlen(path);
  if (n > kMaxNameLength) return nullptr;
  char lower[kMaxNameLength + 1];
  for (std::size_t i = 0; i <= n; ++i) lower[i] = Lower(path[i]);
  const char* p = lower;
  const char* sep = std::strchr(p, '\\');
  if (!sep) return nullptr;
  ClnFolder* chain = gRoot;
  ClnFolder* folder = nullptr;
  while (sep) {
    std::size_t len = static_cast<std::size_t>(sep - p) + 1;
    folder = nullptr;
    for (ClnFolder* f = chain; f; f = f->next) {
      if (std::strlen(f->name) == len && std::memcmp(f->name, p, len) == 0) {
        folder = f;
        break;
      }
    }
    if (!folder) return nullptr;
    chain = folder->child;
    p = sep + 1;
    sep = std::strchr(p, '\\');
  }
  for (ClnFileEntry* e = folder->files; e; e = e->next)
    if (std::strcmp(e->name, p) == 0) return e;
  return nullptr;
}

void* ReadArchiveEntryData(ClnFileEntry* entry, void* buffer) {
  if (!entry || entry->archive < 0 || entry->archive >= kClnArchiveCount) return nullptr;
  FILE* f = SlotFile(entry->archive);
  if (!f) return nullptr;
  // A borrower may be partway through a stream on this same FILE, so its position is kept and put
  // back below, after a failed read as well.
  bool borrowed = gSlots[entry->archive].free == 0;
  long remembered = borrowed ? std::ftell(f) : 0;
  void* out = buffer ? buffer : MemAlloc(entry->unpackedSize);
  if (!out) return nullptr;
  bool ok = std::fseek(f, long(entry->offset) + long(kClnBlockHeaderSize), SEEK_SET) == 0;
  if (ok && entry->packedSize) {
    auto* packed = static_cast<unsigned char*>(MemAlloc(entry->packedSize));
    ok = packed && std::fread(packed, 1, entry->packedSize, f) == entry->packedSize &&
         Unpack(packed, entry->packedSize, static_cast<unsigned char*>(out), entry->unpackedSize);
    MemFree(packed);
  } else if (ok) {
    ok = std::fread(out, 1, entry->unpackedSize, f) == entry->unpackedSize;
  }
  if (borrowed) std::fseek(f, remembered, SEEK_SET);
  if (!ok) {
    DebugPrintf("Archive %s: entry %s cannot be read\n", kClnArchiveNames[entry->archive], entry->name);
    // A caller's buffer may already be partly overwritten here; only a block allocated above is
    // freed.
    if (!buffer) MemFree(out);
    return nullptr;
  }
  return out;
}

void* ReadArchiveEntry(const char* path, int* size, void* buffer) {
  ClnFileEntry* entry = FindArchiveEntry(path);
  if (!entry) return nullptr;
  void* out = ReadArchiveEntryData(entry, buffer);
  if (out && size) *size = static_cast<int>(entry->unpackedSize);
  return out;
}

// The borrowed mark is a flag, not a counter: a second stream from the same archive is the same
// FILE and moves its position, and one release frees the slot for both.
FILE* OpenArchiveEntryStream(const char* path, int* size) {
  ClnFileEntry* entry = FindArchiveEntry(path);
  if (!entry) return nullptr;
  FILE* f = SlotFile(entry->archive);
  if (!f) return nullptr;
  gSlots[entry->archive].free = 0;
  if (size) *size = static_cast<int>(entry->unpackedSize);
  std::fseek(f, long(entry->offset) + long(kClnBlockHeaderSize), SEEK_SET);
  return f;
}

// Closes nothing; the slot keeps its file open for later reads.
void ReleaseArchiveStream(FILE* file) {
  if (!file) return;
  for (ArchiveSlot& slot : gSlots)
    if (slot.file == file) slot.free = 1;
}

FILE* OpenArchiveFile(const char* path, int mode) {
  if (mode != 0 && mode != 1) return nullptr;
  return OpenArchiveEntryStream(path, nullptr);
}

void CloseArchiveFile(FILE* file) {
  if (file) ReleaseArchiveStream(file);
}

// Unlike SlotFile, this does not open the archive when the slot is empty.
FILE* ArchiveFile(int archive) {
  if (archive < 0 || archive >= kClnArchiveCount) return nullptr;
  return gSlots[archive].file;
}

bool ArchiveIsBorrowed(int archive) {
  return archive >= 0 && archive < kClnArchiveCount && gSlots[archive].free == 0;
}
