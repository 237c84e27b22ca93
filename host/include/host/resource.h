// The module's resources (descriptions of object parameters and their strings) and bitmaps.
#pragma once
#include <vector>

#include "host/filename.h"
#include "host/value.h"

namespace host {

struct DescriptionParam {
  Int32 id = 0;
  String ident;   // symbolic name
  String type;    // "int" or "float"
  String label;   // from the strings file
  Float min = 0.0, max = 0.0, step = 1.0;
};

struct Description {
  String name;
  std::vector<DescriptionParam> params;
};

// Loads every description under folder/description and its labels under
// folder/strings/description. False when the folder or a file is missing or malformed.
bool LoadResources(const Filename& folder);
void FreeResources();
const Description* FindDescription(const String& name);

class Bitmap {
 public:
  static Bitmap* Alloc();
  static void Free(Bitmap*& bmp);
  // Loads a PNG or TIFF file's header; false when missing or unreadable.
  bool Init(const Filename& file);
  Int32 Width() const { return width_; }
  Int32 Height() const { return height_; }

 public:
  Bitmap() = default;

 private:
  Int32 width_ = 0, height_ = 0;
};

}  // namespace host
