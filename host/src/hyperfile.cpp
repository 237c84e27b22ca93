// Hyper files: "VHYP", format version and ident (Int32, little-endian), then tagged values.
// Reads are transactions: a value that does not read whole leaves the file where it was.
#include "host/hyperfile.h"

#include <sys/stat.h>

#include <cstring>

#include "host/faults.h"
#include "host/memory.h"

namespace host {

namespace {

constexpr char kMagic[4] = {'V', 'H', 'Y', 'P'};
// Open for reading rejects any other version, so a new value here makes earlier files unreadable.
constexpr Int32 kFormatVersion = 1;

// Each value starts with one of these bytes; a read that meets another tag fails and is rolled
// back to the value's start.
enum Tag : unsigned char {
  kTagString = 1,
  kTagInt32 = 2,
  kTagInt64 = 3,
  kTagFloat = 4,
  kTagVector = 5,
};

// Lowest byte first, whatever the machine's order: 0x01020304 becomes 04 03 02 01.
void PutLE32(UInt32 v, unsigned char* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutLE64(std::uint64_t v, unsigned char* out) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Built from the last (highest) byte down, the inverse of PutLE64.
std::uint64_t GetLE64(const unsigned char* b) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

UInt32 GetLE32(const unsigned char* b) {
  return static_cast<UInt32>(b[0]) | (static_cast<UInt32>(b[1]) << 8) | (static_cast<UInt32>(b[2]) << 16) |
         (static_cast<UInt32>(b[3]) << 24);
}

// Copies the bit pattern instead of converting, so every value, NaNs and the sign of zero
// included, is stored exactly.
std::uint64_t FloatBits(Float f) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

Float BitsFloat(std::uint64_t bits) {
  Float f = 0.0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Remembers where a value starts, so that a failed read puts the file back there. Only the
// failure path seeks; when even that fails, nothing more is read from the file.
class ReadMark {
 public:
  // Holds pointers, not copies, because ReadRaw may close the file mid-value; saved_ is the byte
  // count left where the value starts.
  ReadMark(std::FILE** fp, Int64* remaining) : fp_(fp), remaining_(remaining), saved_(*remaining) {}
  // Always answers false so callers can return it. Example: a wrong tag after one byte read seeks
  // back 1 byte; if the seek fails, remaining_ drops to 0 so every later read is refused.
  bool Fail() {
    const Int64 consumed = saved_ - *remaining_;
    if (!*fp_ || consumed == 0) return false;
    if (std::fseek(*fp_, -static_cast<long>(consumed), SEEK_CUR) == 0) {
      *remaining_ = saved_;
    } else {
      *remaining_ = 0;
    }
    return false;
  }

 private:
  std::FILE** fp_;
  Int64* remaining_;
  Int64 saved_;
};

}  // namespace

// Null, with nothing allocated, when a hyper-file failure is injected.
HyperFile* HyperFile::Alloc() {
  if (faults::ShouldFail(AllocKind::kHyperFile)) return nullptr;
  return New<HyperFile>();
}

void HyperFile::Free(HyperFile*& file) { Delete(file); }

HyperFile::~HyperFile() { Close(); }

// Any open file is closed first, so a failed Open leaves the object closed; errorFlags is ignored.
bool HyperFile::Open(Int32 ident, const Filename& name, Int32 mode, Int32 /*errorFlags*/) {
  Close();
  if (name.IsEmpty() || (mode != kHyperRead && mode != kHyperWrite)) return false;
  // Write mode empties an existing file before the header goes in.
  fp_ = std::fopen(name.Path().c_str(), mode == kHyperRead ? "rb" : "wb");
  if (!fp_) return false;
  mode_ = mode;

  if (mode == kHyperWrite) {
    unsigned char header[12];
    std::memcpy(header, kMagic, 4);
    PutLE32(static_cast<UInt32>(kFormatVersion), header + 4);
    PutLE32(static_cast<UInt32>(ident), header + 8);
    if (!WriteRaw(header, sizeof header)) {
      Close();
      return false;
    }
    return true;
  }

  // Only regular files are read; their size becomes remaining_, the bound every read is checked
  // against.
  struct stat st {};
  if (::fstat(fileno(fp_), &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  remaining_ = static_cast<Int64>(st.st_size);
  unsigned char header[12];
  // A wrong magic, version or ident, or a file shorter than 12 bytes, closes the file.
  if (!ReadRaw(header, sizeof header) || std::memcmp(header, kMagic, 4) != 0 ||
      static_cast<Int32>(GetLE32(header + 4)) != kFormatVersion ||
      static_cast<Int32>(GetLE32(header + 8)) != ident) {
    Close();
    return false;
  }
  return true;
}

void HyperFile::Close() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  mode_ = 0;
  remaining_ = 0;
}

// True only on a read file whose bytes are all consumed; also true after a failed rollback zeroed
// remaining_.
bool HyperFile::AtEnd() const { return fp_ && mode_ == kHyperRead && remaining_ == 0; }

bool HyperFile::ReadRaw(void* dst, Int64 n) {
  // A read past remaining_ is refused before touching the file, so the position stays where it
  // was.
  if (!fp_ || mode_ != kHyperRead || n < 0 || n > remaining_) return false;
  if (n == 0) return true;
  if (std::fread(dst, 1, static_cast<std::size_t>(n), fp_) != static_cast<std::size_t>(n)) {
    Close();  // the file shrank under us or failed: where it stands is unknown, so stop reading
    return false;
  }
  remaining_ -= n;
  return true;
}

bool HyperFile::WriteRaw(const void* src, Int64 n) {
  if (!fp_ || mode_ != kHyperWrite || n < 0) return false;
  return std::fwrite(src, 1, static_cast<std::size_t>(n), fp_) == static_cast<std::size_t>(n);
}

bool HyperFile::ReadTag(unsigned char expected) {
  unsigned char tag = 0;
  return ReadRaw(&tag, 1) && tag == expected;
}

// Layout: tag, LE32 count of UTF-16 units, then each unit low byte first; a two-unit string takes
// 9 bytes.
bool HyperFile::WriteString(const String& v) {
  const std::u16string& chars = v.Chars();
  const unsigned char tag = kTagString;
  unsigned char count[4];
  PutLE32(static_cast<UInt32>(chars.size()), count);
  // Writes have no rollback: a failure here leaves a partial value in the file.
  if (!WriteRaw(&tag, 1) || !WriteRaw(count, 4)) return false;
  for (char16_t c : chars) {
    const unsigned char unit[2] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)};
    if (!WriteRaw(unit, 2)) return false;
  }
  return true;
}

bool HyperFile::WriteInt32(Int32 v) {
  unsigned char buf[5];
  buf[0] = kTagInt32;
  PutLE32(static_cast<UInt32>(v), buf + 1);
  return WriteRaw(buf, sizeof buf);
}

bool HyperFile::WriteInt64(Int64 v) {
  unsigned char buf[9];
  buf[0] = kTagInt64;
  PutLE64(static_cast<std::uint64_t>(v), buf + 1);
  return WriteRaw(buf, sizeof buf);
}

bool HyperFile::WriteFloat(Float v) {
  unsigned char buf[9];
  buf[0] = kTagFloat;
  PutLE64(FloatBits(v), buf + 1);
  return WriteRaw(buf, sizeof buf);
}

// 25 bytes: the tag, then x, y and z as 8-byte floats.
bool HyperFile::WriteVector(const Vector& v) {
  unsigned char buf[25];
  buf[0] = kTagVector;
  const Float parts[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) PutLE64(FloatBits(parts[i]), buf + 1 + 8 * i);
  return WriteRaw(buf, sizeof buf);
}

bool HyperFile::ReadString(String* v) {
  if (!v) return false;
  ReadMark mark(&fp_, &remaining_);
  unsigned char count[4];
  if (!ReadTag(kTagString) || !ReadRaw(count, 4)) return mark.Fail();
  // Read as signed, so a count with its top bit set comes out negative and is refused below.
  const auto units = static_cast<Int32>(GetLE32(count));
  // The stored count must be backed by the bytes that are left before anything is allocated.
  if (units < 0 || static_cast<Int64>(units) * 2 > remaining_) return mark.Fail();
  std::u16string chars(static_cast<std::size_t>(units), u'\0');
  for (Int32 i = 0; i < units; ++i) {
    unsigned char unit[2];
    // After the check above this can fail only on an I/O error, which closes the file, so Fail has
    // nothing to seek.
    if (!ReadRaw(unit, 2)) return mark.Fail();
    chars[static_cast<std::size_t>(i)] = static_cast<char16_t>(unit[0] | (unit[1] << 8));
  }
  *v = String(chars);
  return true;
}

bool HyperFile::ReadInt32(Int32* v) {
  if (!v) return false;
  ReadMark mark(&fp_, &remaining_);
  unsigned char buf[4];
  if (!ReadTag(kTagInt32) || !ReadRaw(buf, 4)) return mark.Fail();
  *v = static_cast<Int32>(GetLE32(buf));
  return true;
}

bool HyperFile::ReadInt64(Int64* v) {
  if (!v) return false;
  ReadMark mark(&fp_, &remaining_);
  unsigned char buf[8];
  if (!ReadTag(kTagInt64) || !ReadRaw(buf, 8)) return mark.Fail();
  *v = static_cast<Int64>(GetLE64(buf));
  return true;
}

bool HyperFile::ReadFloat(Float* v) {
  if (!v) return false;
  ReadMark mark(&fp_, &remaining_);
  unsigned char buf[8];
  if (!ReadTag(kTagFloat) || !ReadRaw(buf, 8)) return mark.Fail();
  *v = BitsFloat(GetLE64(buf));
  return true;
}

bool HyperFile::ReadVector(Vector* v) {
  if (!v) return false;
  ReadMark mark(&fp_, &remaining_);
  unsigned char buf[24];
  if (!ReadTag(kTagVector) || !ReadRaw(buf, 24)) return mark.Fail();
  *v = Vector(BitsFloat(GetLE64(buf)), BitsFloat(GetLE64(buf + 8)), BitsFloat(GetLE64(buf + 16)));
  return true;
}

}  // namespace host
