// The module's resources: parameter descriptions with their labels (JSON files), and bitmaps
// (the header of a PNG or TIFF file, for the size).
#include "host/resource.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/faults.h"
#include "host/memory.h"

namespace host {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Descriptions of the last LoadResources that succeeded; FindDescription hands out pointers into
// it, which a later load or FreeResources leaves dangling.
std::vector<Description>& Loaded() {
  static std::vector<Description> descriptions;
  return descriptions;
}

std::optional<json> ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  json doc = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

// One description file and its strings file; nullopt when either is missing or malformed.
//   description/NAME.json: {"name": NAME, "parameters": [{"id", "ident", "type": "int"|"float",
//                           "min", "max", "step"}, ...]}
//   strings/description/NAME.json: {IDENT: LABEL, ...}, a label for every parameter
std::optional<Description> ReadDescription(const fs::path& folder, const fs::path& file) {
  const std::optional<json> doc = ReadJson(file);
  if (!doc || !doc->is_object()) return std::nullopt;
  const auto name = doc->find("name");
  const auto params = doc->find("parameters");
  if (name == doc->end() || !name->is_string() || name->get<std::string>().empty() || params == doc->end() ||
      !params->is_array()) {
    return std::nullopt;
  }
  const std::string nameText = name->get<std::string>();
  // The name becomes part of the strings file's path below, so a slash or ".." that could lead out
  // of strings/description is refused.
  if (nameText.find('/') != std::string::npos || nameText.find("..") != std::string::npos) return std::nullopt;

  // The labels file is found by the "name" inside the description, not by the description file's
  // own file name.
  const std::optional<json> labels = ReadJson(folder / "strings" / "description" / (nameText + ".json"));
  if (!labels || !labels->is_object()) return std::nullopt;

  Description desc;
  desc.name = String::FromUtf8(nameText);
  for (const json& p : *params) {
    if (!p.is_object()) return std::nullopt;
    const auto id = p.find("id");
    const auto ident = p.find("ident");
    const auto type = p.find("type");
    if (id == p.end() || !id->is_number_integer() || ident == p.end() || !ident->is_string() ||
        type == p.end() || !type->is_string()) {
      return std::nullopt;
    }
    const std::string typeText = type->get<std::string>();
    if (typeText != "int" && typeText != "float") return std::nullopt;
    const std::int64_t idValue = id->get<std::int64_t>();
    // An id outside the Int32 range fails the whole file rather than being cut down by the cast
    // below.
    if (idValue < INT32_MIN || idValue > INT32_MAX) return std::nullopt;

    DescriptionParam param;
    param.id = static_cast<Int32>(idValue);
    param.ident = String::FromUtf8(ident->get<std::string>());
    param.type = String::FromUtf8(typeText);
    // min, max and step are optional: a missing key leaves the field as DescriptionParam starts
    // it, a present one must be a number, integer or not.
    for (auto [key, target] : {std::pair{"min", &param.min}, {"max", &param.max}, {"step", &param.step}}) {
      const auto it = p.find(key);
      if (it == p.end()) continue;
      if (!it->is_number()) return std::nullopt;
      *target = it->get<Float>();
    }
    // For example min 5 with max 1, or a step of 0, fails the whole description.
    if (param.min > param.max || !(param.step > 0.0)) return std::nullopt;

    const auto label = labels->find(ident->get<std::string>());
    if (label == labels->end() || !label->is_string()) return std::nullopt;
    param.label = String::FromUtf8(label->get<std::string>());

    const bool duplicate = std::any_of(desc.params.begin(), desc.params.end(),
                                       [&param](const DescriptionParam& q) { return q.id == param.id; });
    if (duplicate) return std::nullopt;
    desc.params.push_back(param);
  }
  return desc;
}

// Random access to a file's bytes, each read checked against the file's size.
class FileBytes {
 public:
  FileBytes(std::FILE* fp, std::uint64_t size) : fp_(fp), size_(size) {}
  bool Read(std::uint64_t offset, std::size_t n, unsigned char* out) const {
    // Written so that offset + n cannot overflow: offset 10 and n 5 against size 12 gives 5 > 2,
    // so the read is refused before any seek.
    if (offset > size_ || n > size_ - offset) return false;
    // fseek takes a long, so an offset above LONG_MAX is refused before the cast.
    if (offset > static_cast<std::uint64_t>(LONG_MAX) || std::fseek(fp_, static_cast<long>(offset), SEEK_SET) != 0) {
      return false;
    }
    return std::fread(out, 1, n, fp_) == n;
  }

 private:
  std::FILE* fp_;
  std::uint64_t size_;
};

// Two bytes as an unsigned number, first byte high when bigEndian: bytes 01 02 give 0x0102
// big-endian and 0x0201 little-endian.
UInt32 U16(const unsigned char* b, bool bigEndian) {
  return bigEndian ? (UInt32{b[0]} << 8) | b[1] : (UInt32{b[1]} << 8) | b[0];
}

UInt32 U32(const unsigned char* b, bool bigEndian) {
  return bigEndian ? (U16(b, true) << 16) | U16(b + 2, true) : (U16(b + 2, false) << 16) | U16(b, false);
}

bool ValidSize(UInt32 w, UInt32 h) { return w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX; }

// Signature, then the IHDR chunk (length 13) with the width and height, big-endian.
bool PngSize(const FileBytes& file, Int32* width, Int32* height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char head[24];
  if (!file.Read(0, sizeof head, head) || std::memcmp(head, kSignature, 8) != 0) return false;
  // The first chunk's four-byte length must be 13 and its type IHDR; width and height then sit at
  // offsets 16 and 20.
  if (U32(head + 8, true) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  const UInt32 w = U32(head + 16, true), h = U32(head + 20, true);
  if (!ValidSize(w, h)) return false;
  *width = static_cast<Int32>(w);
  *height = static_cast<Int32>(h);
  return true;
}

// Byte order mark and 42, the first directory's offset, then ImageWidth (256) and
// ImageLength (257) among its entries, each a SHORT or LONG.
bool TiffSize(const FileBytes& file, Int32* width, Int32* height) {
  unsigned char head[8];
  if (!file.Read(0, sizeof head, head)) return false;
  bool bigEndian = false;
  if (std::memcmp(head, "II*\0", 4) == 0) {
    bigEndian = false;
  } else if (std::memcmp(head, "MM\0*", 4) == 0) {
    bigEndian = true;
  } else {
    return false;
  }
  // A 32-bit offset taken as is; Read refuses it when it lies past the file's end.
  const std::uint64_t ifd = U32(head + 4, bigEndian);
  unsigned char countBytes[2];
  if (!file.Read(ifd, 2, countBytes)) return false;
  const std::size_t count = U16(countBytes, bigEndian);
  // At most 65535 entries of 12 bytes, 786,420 bytes; Read refuses a count that the file is too
  // short to hold.
  std::string entries(count * 12, '\0');
  auto* e = reinterpret_cast<unsigned char*>(entries.data());
  if (!file.Read(ifd + 2, entries.size(), e)) return false;
  UInt32 w = 0, h = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = e + i * 12;
    const UInt32 tag = U16(entry, bigEndian), type = U16(entry + 2, bigEndian), n = U32(entry + 4, bigEndian);
    // Only entries with exactly one value count; a repeated tag overwrites the earlier value, and
    // any other tag is skipped whatever its type.
    if ((tag != 256 && tag != 257) || n != 1) continue;
    UInt32 value = 0;
    // Type 3 is SHORT and 4 is LONG; an ImageWidth or ImageLength of any other type fails the
    // whole file, and one that is missing leaves 0, which ValidSize refuses.
    if (type == 3) {
      value = U16(entry + 8, bigEndian);  // SHORT: in the first two bytes of the value field
    } else if (type == 4) {
      value = U32(entry + 8, bigEndian);
    } else {
      return false;
    }
    (tag == 256 ? w : h) = value;
  }
  if (!ValidSize(w, h)) return false;
  *width = static_cast<Int32>(w);
  *height = static_cast<Int32>(h);
  return true;
}

}  // namespace

// Every .json file in ROOT/description must read; only then is Loaded replaced, so one bad file
// leaves the previous load's descriptions in place.
bool LoadResources(const Filename& folder) {
  try {
    const fs::path root(folder.Path());
    const fs::path descriptions = root / "description";
    std::error_code ec;
    if (folder.IsEmpty() || !fs::is_directory(descriptions, ec)) return false;

    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(descriptions, ec)) {
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // An iteration error, or a folder with no .json file at all, is a failure; files with other
    // extensions are passed over.
    if (ec || files.empty()) return false;
    // Sorted by path, so the descriptions keep one order however directory_iterator lists them.
    std::sort(files.begin(), files.end());

    std::vector<Description> loaded;
    for (const fs::path& file : files) {
      std::optional<Description> desc = ReadDescription(root, file);
      if (!desc) return false;
      loaded.push_back(std::move(*desc));
    }
    Loaded() = std::move(loaded);
    return true;
  } catch (const std::exception&) {
    return false;  // a file system or JSON error reads as a resource that is not there
  }
}

void FreeResources() { Loaded().clear(); }

// Linear search by exact name; when two files give one name, the earlier in path order is found.
const Description* FindDescription(const String& name) {
  for (const Description& d : Loaded()) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

Bitmap* Bitmap::Alloc() {
  if (faults::ShouldFail(AllocKind::kBitmap)) return nullptr;
  return New<Bitmap>();
}

void Bitmap::Free(Bitmap*& bmp) { Delete(bmp); }

// Only the size is read; width_ and height_ are reset first and PngSize and TiffSize write them
// only on success, so any failure leaves 0 by 0.
bool Bitmap::Init(const Filename& file) {
  width_ = 0;
  height_ = 0;
  if (file.IsEmpty()) return false;
  std::FILE* fp = std::fopen(file.Path().c_str(), "rb");
  if (!fp) return false;
  struct stat st {};
  bool ok = false;
  // Only a regular file is read, so st_size is a real length that FileBytes can check each offset
  // against.
  if (::fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode)) {
    const FileBytes bytes(fp, static_cast<std::uint64_t>(st.st_size));
    // PNG is tried first; a file whose header is neither PNG nor TIFF is refused.
    ok = PngSize(bytes, &width_, &height_) || TiffSize(bytes, &width_, &height_);
  }
  std::fclose(fp);
  return ok;
}

}  // namespace host
