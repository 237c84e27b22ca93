// Plain byte files.
#pragma once
#include <cstdio>

#include "host/filename.h"

namespace host {

// Open modes.
constexpr Int32 kFileAppend = 0;
constexpr Int32 kFileRead = 1;
constexpr Int32 kFileWrite = 2;

class PlainFile {
 public:
  // nullptr when the host has no memory for it.
  static PlainFile* Alloc();
  static void Free(PlainFile*& file);

  // mode: kFileRead (regular files only), kFileWrite (replaces content) or kFileAppend
  // (creates when missing, writes at the end; holds the file locked against other appends
  // until Close, so Length is its end until then, and waits at most 10 seconds for a lock that
  // another program holds; a file system without locks is appended to unlocked). No open waits
  // on a pipe: one that nobody reads fails at once. byteOrder, type and creator are kept but
  // have no effect.
  bool Open(const Filename& name, Int32 mode, Int32 errorFlags, Int32 byteOrder, Int32 type, Int32 creator);
  void Close();
  // False at the end of the file or on a read error.
  bool ReadByte(char* byte);
  bool WriteByte(char byte);
  // Writes count bytes in one go. False when not all of them went out; those that did stay,
  // and Position and Length count them.
  bool WriteBlock(const void* data, Int64 count);
  // Cuts a file open for writing or appending back to length bytes (at most its Length);
  // writing goes on from there. False when the file cannot be cut.
  bool Truncate(Int64 length);
  Int64 Length() const;
  Int64 Position() const;
  // The system's reason ("No space left on device"), or the host's own ("Not a regular file",
  // a pipe nobody reads, a lock another program holds), for the last Open, WriteByte or
  // WriteBlock that failed; empty while none has.
  String ErrorReason() const;

  ~PlainFile();

 public:
  PlainFile() = default;

 private:
  // Keeps err (EIO when 0) as the reason; answers false.
  bool Failed(int err);

  std::FILE* fp_ = nullptr;
  Int64 length_ = 0;
  Int64 position_ = 0;
  int error_ = 0;  // errno of the last failed open or write; 0 for none
};

}  // namespace host
