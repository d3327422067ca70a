/*
 * Answers the archive calls without touching a disk: opening, freeing and releasing do nothing,
 * and every lookup or read yields null or false, so a caller has to handle finding nothing.
 */
#include "app/cln_archive.h"

const char* const kClnArchiveNames[kClnArchiveCount] = {"xgame.cln", "xshell.cln", "xsound.cln"};

void OpenClnArchives() {}
void FreeClnArchives() {}
bool ReadClnDirectory(FILE*, int) { return false; }
ClnFileEntry* FindArchiveEntry(const char*) { return nullptr; }
void* ReadArchiveEntry(const char*, int*, void*) { return nullptr; }
void* ReadArchiveEntryData(ClnFileEntry*, void*) { return nullptr; }
FILE* OpenArchiveEntryStream(const char*, int*) { return nullptr; }
void ReleaseArchiveStream(FILE*) {}
FILE* OpenArchiveFile(const char*, int) { return nullptr; }
void CloseArchiveFile(FILE*) {}
FILE* ArchiveFile(int) { return nullptr; }
