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

  // mode: kFileRead, kFileWrite (replaces content) or kFileAppend (creates when missing,
  // writes at the end). byteOrder, type and creator are kept but have no effect.
  bool Open(const Filename& name, Int32 mode, Int32 errorFlags, Int32 byteOrder, Int32 type, Int32 creator);
  void Close();
  // False at the end of the file or on a read error.
  bool ReadByte(char* byte);
  bool WriteByte(char byte);
  Int64 Length() const;
  Int64 Position() const;

  ~PlainFile();

 public:
  PlainFile() = default;

 private:
  std::FILE* fp_ = nullptr;
  Int64 length_ = 0;
  Int64 position_ = 0;
};

}  // namespace host
