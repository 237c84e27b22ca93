// The document as JSON, in the form that `save` writes and --document loads:
//   { name, folder, fps, time, active, layers, materials, objects }
// Each parameter keeps its kind ({"int": n}, {"float": x}, {"vector": [x, y, z]},
// {"text": "..."}, {"link": NAME or null}, {"time": [num, den]}); links are kept by name.
#pragma once
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/document.h"

namespace app {

using Json = nlohmann::ordered_json;

// The text that save writes: pretty, two-space indent, a final line break; written as it goes.
void WriteDocument(std::ostream& out, host::Document& doc);
bool SaveDocument(host::Document& doc, const std::string& file, std::string* error);

// Fills doc (an empty document) from a saved file. Plug-in objects need their plug-ins
// registered first. False with a message naming the file and the place of the fault; what
// was read before the fault stays in doc.
bool LoadDocument(host::Document* doc, const std::string& file, std::string* error);
bool LoadDocumentFromJson(host::Document* doc, const Json& json, std::string* error);

}  // namespace app
