// Hyper files: the host's tagged binary format. A header holds a magic and the file's
// ident; then values follow, each with a type tag. Every read checks the tag and the bytes
// left, so a truncated or corrupt file fails cleanly; no stored count sizes an allocation
// before the bytes that back it are there.
#pragma once
#include <cstdio>

#include "host/filename.h"

namespace host {

constexpr Int32 kHyperRead = 1;
constexpr Int32 kHyperWrite = 2;

class HyperFile {
 public:
  static HyperFile* Alloc();
  static void Free(HyperFile*& file);

  // Reading fails unless the header holds the same ident.
  bool Open(Int32 ident, const Filename& name, Int32 mode, Int32 errorFlags);
  void Close();

  bool WriteString(const String& v);
  bool WriteInt32(Int32 v);
  bool WriteInt64(Int64 v);
  bool WriteFloat(Float v);
  bool WriteVector(const Vector& v);

  // False, leaving *v unchanged, when the next value is not of that type or is cut off.
  bool ReadString(String* v);
  bool ReadInt32(Int32* v);
  bool ReadInt64(Int64* v);
  bool ReadFloat(Float* v);
  bool ReadVector(Vector* v);
  // True when a file open for reading has no byte left: a read that failed there met the
  // file's end, not a damaged value.
  bool AtEnd() const;

  ~HyperFile();

 public:
  HyperFile() = default;

 private:
  bool ReadTag(unsigned char expected);
  bool ReadRaw(void* dst, Int64 n);
  bool WriteRaw(const void* src, Int64 n);
  std::FILE* fp_ = nullptr;
  Int32 mode_ = 0;
  Int64 remaining_ = 0;
};

}  // namespace host
