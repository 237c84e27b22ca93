// The document as JSON, in the form that `save` writes and --document loads:
//   { name, folder, fps, time, active, layers, materials, objects }
// Each parameter keeps its kind ({"int": n}, {"float": x}, {"vector": [x, y, z]},
// {"text": "..."}, {"link": NAME or null}, {"time": [num, den]}); links are kept by name.
#pragma once
#include <cstddef>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/document.h"

namespace app {

using Json = nlohmann::ordered_json;

// A value's place in the form as messages name it, e.g. "objects[0].points[2][1]": the member
// key of the value at path ("" for the document itself), or its item at index.
inline std::string MemberPath(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}
inline std::string ItemPath(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// The deepest level below the top (level 0) at which a document keeps an object, a generator's
// cache object or a layer. Deeper trees are refused by save and load alike, and `add` builds
// none, rather than risking the stack: the scene's own walks recurse as deep as its tree.
constexpr int kDeepestLevel = 1000;
// What save and load say of a tree deeper than kDeepestLevel.
inline std::string NestedTooDeeply(const std::string& what) {
  return what + " nested too deeply (more than " + std::to_string(kDeepestLevel + 1) + " levels)";
}

// The text that save writes: pretty, two-space indent, a final line break; written as it goes.
// JSON has no NaN or infinity, and the reader refuses what would stand for them: such a number
// stops the writing, false with *refusal naming its place ("objects[0].points[2][1] is not a
// finite number"), what came before it written already. So does a tree deeper than the reader
// reads (NestedTooDeeply).
bool WriteDocument(std::ostream& out, host::Document& doc, std::string* refusal);
// False with "cannot write FILE: REASON" in *error, the old file as it was.
bool SaveDocument(host::Document& doc, const std::string& file, std::string* error);

// Fills doc (an empty document) from a saved file. Plug-in objects need their plug-ins
// registered first. False with a message naming the file and the place of the fault; what
// was read before the fault stays in doc.
bool LoadDocument(host::Document* doc, const std::string& file, std::string* error);
bool LoadDocumentFromJson(host::Document* doc, const Json& json, std::string* error);

}  // namespace app
