// Reading a saved document back from JSON. Every value is checked for its place in the
// form before it is used, so a wrong file ends in a message naming the place, not a crash.
#include <climits>
#include <unordered_map>

#include "document_json.h"
#include "file_text.h"
#include "host/layer.h"
#include "host/material.h"
#include "host/object.h"

namespace app {

namespace {

// Carries a form fault from deep in the reading up to LoadDocumentFromJson: path is the place as
// MemberPath and ItemPath spell it (empty for the document itself), message says what is wrong
// there.
struct FormError {
  std::string path;
  std::string message;
};

// Throwing lets each helper check and give up in one line; the whole read unwinds to
// LoadDocumentFromJson, which turns this into "path: message", or just the message when path is
// empty.
[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw FormError{path, message}; }

// Callers first make sure obj is an object (ExpectObject or MakeObject), so a missing key is the
// only way to get nullptr here.
const Json* Optional(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// The message names the key and the place of the object that lacks it, e.g. path "layers[2]" and
// key "name" give "layers[2]: missing \"name\"".
const Json& Required(const Json& obj, const char* key, const std::string& path) {
  const Json* v = Optional(obj, key);
  if (!v) Fail(path, std::string("missing \"") + key + "\"");
  return *v;
}

void ExpectObject(const Json& j, const std::string& path) {
  if (!j.is_object()) Fail(path, "expected an object");
}

const Json& ExpectArray(const Json& j, const std::string& path) {
  if (!j.is_array()) Fail(path, "expected an array");
  return j;
}

// Unsigned JSON numbers are taken as uint64 first, since one above INT64_MAX would not fit the
// signed read; e.g. 3000000000 is unsigned and above INT32_MAX, so it is refused. A number such as
// 1.5 fails is_number_integer and gives "expected a whole number".
host::Int32 ToInt32(const Json& j, const std::string& path) {
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)) Fail(path, "number does not fit in 32 bits");
    return static_cast<host::Int32>(j.get<std::uint64_t>());
  }
  if (!j.is_number_integer()) Fail(path, "expected a whole number");
  const std::int64_t v = j.get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) Fail(path, "number does not fit in 32 bits");
  return static_cast<host::Int32>(v);
}

// Any JSON number is accepted, whole or not, so {"float": 2} reads as 2.0.
host::Float ToFloat(const Json& j, const std::string& path) {
  if (!j.is_number()) Fail(path, "expected a number");
  return j.get<double>();
}

bool ToBool(const Json& j, const std::string& path) {
  if (!j.is_boolean()) Fail(path, "expected true or false");
  return j.get<bool>();
}

std::string ToText(const Json& j, const std::string& path) {
  if (!j.is_string()) Fail(path, "expected a text");
  return j.get<std::string>();
}

// Each coordinate is read with its own place, so a fault names it exactly, e.g.
// "objects[0].color[2]: expected a number".
host::Vector ToVector(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 3) Fail(path, "expected [x, y, z]");
  return {ToFloat(j[0], ItemPath(path, 0)), ToFloat(j[1], ItemPath(path, 1)), ToFloat(j[2], ItemPath(path, 2))};
}

host::Time ToTime(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 2) Fail(path, "expected [num, den]");
  return {ToFloat(j[0], ItemPath(path, 0)), ToFloat(j[1], ItemPath(path, 1))};
}

// A link to be set once every node exists: nodes are found by name.
struct PendingLink {
  // The node whose parameter receives the link once its target is found.
  host::Node* node;
  // The parameter ID to set; for a layer given by an object's "layer" member this is kParamLayer.
  host::Int32 id;
  std::string name;
  // The place of the link in the file, used only for the message when no node has the name.
  std::string path;
};

// Builds the document in one depth-first pass in the saved order: each layer, material and
// document object goes into the document as soon as it is made, and each tag or cache object under
// its owner. Links are only collected in links_ and set by ResolveLinks at the end, since a link
// may name a node that the file holds later; the name maps and lists gathered on the way serve
// that lookup and the active object.
class DocumentReader {
 public:
  explicit DocumentReader(host::Document* doc) : doc_(doc) {}

  void Read(const Json& j) {
    ExpectObject(j, "document");
    // name and folder come from where the file is now; they are checked, not applied.
    if (const Json* v = Optional(j, "name")) ToText(*v, "name");
    if (const Json* v = Optional(j, "folder")) ToText(*v, "folder");
    // Frames are counted from these: a rate or denominator of 0 or less has no frame.
    if (const Json* v = Optional(j, "fps")) {
      const host::Int32 fps = ToInt32(*v, "fps");
      if (fps <= 0) Fail("fps", "the frame rate must be at least 1");
      doc_->SetFps(fps);
    }
    if (const Json* v = Optional(j, "time")) {
      const host::Time time = ToTime(*v, "time");
      if (!(time.den > 0.0)) Fail("time[1]", "the denominator must be above 0");
      doc_->SetTime(time);
    }

    // Each predecessor returned becomes the pred of the next, so siblings keep their saved order;
    // nullptr as pred puts the first one first.
    const Json& layers = ExpectArray(Required(j, "layers", ""), "layers");
    host::Layer* pred = nullptr;
    for (std::size_t i = 0; i < layers.size(); ++i) pred = ReadLayer(layers[i], ItemPath("layers", i), nullptr, pred, 0);

    const Json& materials = ExpectArray(Required(j, "materials", ""), "materials");
    host::Material* matPred = nullptr;
    for (std::size_t i = 0; i < materials.size(); ++i) matPred = ReadMaterial(materials[i], ItemPath("materials", i), matPred);

    const Json& objects = ExpectArray(Required(j, "objects", ""), "objects");
    host::BaseObject* objPred = nullptr;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      objPred = ReadDocumentObject(objects[i], ItemPath("objects", i), nullptr, objPred, 0);
    }

    // Only after layers, materials and objects are all read, so any link can name any of them
    // whatever their order in the file.
    ResolveLinks();
    // Only document objects count here, as FindObject looks in objects_ alone; null or a missing
    // key leaves the document's active object as it was.
    if (const Json* v = Optional(j, "active")) {
      if (!v->is_null()) {
        const std::string name = ToText(*v, "active");
        host::BaseObject* op = FindObject(name);
        if (!op) Fail("active", "no object named \"" + name + "\"");
        doc_->SetActiveObject(op);
      }
    }
  }

 private:
  host::Layer* ReadLayer(const Json& j, const std::string& path, host::Layer* parent, host::Layer* pred, int depth) {
    ExpectObject(j, path);
    // Checked before anything is made, so a too-deep layer adds nothing to the document.
    if (depth > kDeepestLevel) Fail(path, NestedTooDeeply("layers"));
    const std::string name = ToText(Required(j, "name", path), MemberPath(path, "name"));
    host::Layer* layer = host::Layer::Alloc();
    if (!layer) Fail(path, "the host could not make a layer");
    // Inserted into the layer tree before anything else is set, so the document holds the layer
    // even if a later member fails.
    doc_->GetLayerHead()->Insert(layer, parent, pred);
    layer->SetName(host::String::FromUtf8(name));
    if (const Json* v = Optional(j, "bits")) layer->SetBits(ToInt32(*v, MemberPath(path, "bits")));
    if (const Json* v = Optional(j, "color")) {
      // The settings are read, changed and written back whole, so only the color changes and every
      // other setting keeps what GetSettings gave.
      host::LayerSettings settings = layer->GetSettings(doc_, 1);
      settings.color = ToVector(*v, MemberPath(path, "color"));
      layer->SetSettings(doc_, settings);
    }
    // emplace keeps the first layer of a name, so a link to a repeated name finds the first one
    // read, parents before children.
    layers_.emplace(name, layer);
    if (const Json* children = Optional(j, "children")) {
      const std::string childPath = MemberPath(path, "children");
      ExpectArray(*children, childPath);
      host::Layer* childPred = nullptr;
      for (std::size_t i = 0; i < children->size(); ++i)
        childPred = ReadLayer((*children)[i], ItemPath(childPath, i), layer, childPred, depth + 1);
    }
    return layer;
  }

  host::Material* ReadMaterial(const Json& j, const std::string& path, host::Material* pred) {
    ExpectObject(j, path);
    // Type and name are both read before Alloc, so a faulty entry makes no material.
    const host::Int32 type = ToInt32(Required(j, "type", path), MemberPath(path, "type"));
    const std::string name = ToText(Required(j, "name", path), MemberPath(path, "name"));
    host::Material* mat = host::Material::Alloc(type);
    if (!mat) Fail(path, "the host could not make a material of type " + std::to_string(type));
    doc_->InsertMaterial(mat, pred);
    mat->SetName(host::String::FromUtf8(name));
    if (const Json* v = Optional(j, "params")) ReadParams(mat, *v, MemberPath(path, "params"));
    // As with layers, the first material of a name is the one links find.
    materials_.emplace(name, mat);
    return mat;
  }

  // A new object of the saved type and name: a point spline with its points, else by type number.
  host::BaseObject* MakeObject(const Json& j, const std::string& path) {
    ExpectObject(j, path);
    const host::Int32 type = ToInt32(Required(j, "type", path), MemberPath(path, "type"));
    const Json* points = Optional(j, "points");
    host::BaseObject* op = nullptr;
    if (points) {
      ExpectArray(*points, MemberPath(path, "points"));
      // Only a point spline keeps points: for one, the point count sizes the new spline here and
      // ReadSegments fills the values later.
      if (type != host::kTypeSpline)
        Fail(MemberPath(path, "points"), "only point splines (type " + std::to_string(host::kTypeSpline) + ") keep points");
      // Alloc takes an Int32 count, so a longer array cannot be made.
      if (points->size() > static_cast<std::size_t>(INT32_MAX)) Fail(MemberPath(path, "points"), "too many points");
      // The form keeps no spline type; the host's default serves.
      op = host::SplineObject::Alloc(static_cast<host::Int32>(points->size()), 0);
    } else {
      op = host::BaseObject::Alloc(type);
    }
    if (!op) Fail(path, "the host could not make an object of type " + std::to_string(type));
    // Named before it goes anywhere, so that a document indexes it once, under its own name.
    try {
      op->SetName(host::String::FromUtf8(ToText(Required(j, "name", path), MemberPath(path, "name"))));
    } catch (const FormError&) {
      // Freed here because no document or owner holds op yet; once MakeObject returns, the caller
      // places it at once.
      host::BaseObject::Free(op);
      throw;
    }
    return op;
  }

  // Everything of an object but its name, its children and where it goes.
  void FillObject(host::BaseObject* op, const Json& j, const std::string& path, int depth) {
    const Json* params = Optional(j, "params");
    if (params) {
      // Exactly the saved parameters: defaults that a plug-in's Initialise set go first.
      op->Parameters().Clear();
      ReadParams(op, *params, MemberPath(path, "params"));
    }
    if (const Json* layer = Optional(j, "layer")) {
      if (!layer->is_null()) {
        const std::string layerName = ToText(*layer, MemberPath(path, "layer"));
        // When the saved params already hold kParamLayer, that entry sets the layer and this
        // member is ignored, since both would set the same parameter.
        if (!params || !params->contains(std::to_string(host::kParamLayer)))
          links_.push_back({op, host::kParamLayer, layerName, MemberPath(path, "layer")});
      }
    }
    // A missing "matrix" leaves the default Matrix.
    host::Matrix m;
    if (const Json* v = Optional(j, "matrix")) m = ToMatrix(*v, MemberPath(path, "matrix"));
    if (const Json* v = Optional(j, "position")) ToVector(*v, MemberPath(path, "position"));  // the matrix holds it
    // Missing rotation or scale keep the values the new object already has; all three go to
    // SetPlacement together.
    host::Vector rotation = op->GetRotation(), scale = op->GetScale();
    if (const Json* v = Optional(j, "rotation")) rotation = ToVector(*v, MemberPath(path, "rotation"));
    if (const Json* v = Optional(j, "scale")) scale = ToVector(*v, MemberPath(path, "scale"));
    op->SetPlacement(m, rotation, scale);
    if (const Json* tags = Optional(j, "tags")) ReadTags(op, *tags, MemberPath(path, "tags"));
    // MakeObject already checked "points" and sized the spline, so only its values and segments
    // remain.
    if (Optional(j, "points")) ReadSegments(op, j, path);
    if (const Json* cache = Optional(j, "cache")) {
      const std::string cachePath = MemberPath(path, "cache");
      // The cache is attached to op before it is filled, so op holds it even if filling fails;
      // depth + 1 counts it as a level below op.
      host::BaseObject* made = MakeObject(*cache, cachePath);
      op->SetCache(made);
      ReadCacheObject(made, *cache, cachePath, depth + 1);
    }
  }

  static host::Matrix ToMatrix(const Json& j, const std::string& path) {
    // The order off, v1, v2, v3 is the one save writes the matrix in.
    if (!j.is_array() || j.size() != 4) Fail(path, "expected [off, v1, v2, v3]");
    host::Matrix m;
    m.off = ToVector(j[0], ItemPath(path, 0));
    m.v1 = ToVector(j[1], ItemPath(path, 1));
    m.v2 = ToVector(j[2], ItemPath(path, 2));
    m.v3 = ToVector(j[3], ItemPath(path, 3));
    return m;
  }

  void ReadSegments(host::BaseObject* op, const Json& j, const std::string& path) {
    // Only called when "points" exists, which MakeObject allowed only on a point spline sized to
    // the array, so ToSpline and every PointData index here fit.
    host::SplineObject* spline = op->ToSpline();
    const Json& points = j["points"];
    for (std::size_t i = 0; i < points.size(); ++i) spline->PointData()[i] = ToVector(points[i], ItemPath(MemberPath(path, "points"), i));
    const Json* segments = Optional(j, "segments");
    // Without "segments" the spline keeps whatever segments Alloc gave it.
    if (!segments) return;
    const std::string segPath = MemberPath(path, "segments");
    ExpectArray(*segments, segPath);
    if (segments->size() > static_cast<std::size_t>(INT32_MAX)) Fail(segPath, "too many segments");
    // All segments are read and checked before Resize, so a faulty entry stops the read before the
    // spline changes.
    std::vector<host::Segment> read;
    for (std::size_t i = 0; i < segments->size(); ++i) {
      const Json& s = (*segments)[i];
      const std::string sPath = ItemPath(segPath, i);
      if (!s.is_array() || s.size() != 2) Fail(sPath, "expected [count, closed]");
      host::Segment seg;
      seg.count = ToInt32(s[0], ItemPath(sPath, 0));
      if (seg.count < 0) Fail(ItemPath(sPath, 0), "a segment cannot have a negative count");
      seg.closed = ToBool(s[1], ItemPath(sPath, 1));
      read.push_back(seg);
    }
    // Resize keeps the point count and sets only the number of segments, e.g. [[4, true], [2,
    // false]] gives 2 segments over the 6 points.
    if (!spline->Resize(spline->PointCount(), static_cast<host::Int32>(read.size())))
      Fail(segPath, "the host could not keep the segments");
    for (std::size_t i = 0; i < read.size(); ++i) spline->SegmentData()[i] = read[i];
  }

  void ReadTags(host::BaseObject* op, const Json& tags, const std::string& path) {
    ExpectArray(tags, path);
    host::Tag* pred = nullptr;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      const std::string tagPath = ItemPath(path, i);
      ExpectObject(tags[i], tagPath);
      const host::Int32 type = ToInt32(Required(tags[i], "type", tagPath), MemberPath(tagPath, "type"));
      // Each tag goes after the previous one, keeping saved order; tags_ keeps it as a possible
      // link target.
      host::Tag* tag = op->MakeTag(type, pred);
      if (!tag) Fail(tagPath, "the host could not make a tag of type " + std::to_string(type));
      if (const Json* v = Optional(tags[i], "params")) ReadParams(tag, *v, MemberPath(tagPath, "params"));
      tags_.push_back(tag);
      pred = tag;
    }
  }

  // Each key is a parameter ID and each value an object with exactly one member naming its kind,
  // e.g. "12": {"vector": [0, 1, 0]}.
  void ReadParams(host::Node* node, const Json& params, const std::string& path) {
    ExpectObject(params, path);
    for (const auto& [key, value] : params.items()) {
      const std::string p = MemberPath(path, key);
      host::Int32 id = 0;
      try {
        std::size_t used = 0;
        // used must cover the whole key: "12" passes, "12a" stops at 2 of 3 characters and fails;
        // stoll itself throws on text or a number beyond long long.
        const long long parsed = std::stoll(key, &used);
        // Throwing here sends trailing text and out-of-range IDs to the same catch as stoll's own
        // errors, so every bad key gives one message.
        if (used != key.size() || parsed < INT32_MIN || parsed > INT32_MAX) throw std::invalid_argument(key);
        id = static_cast<host::Int32>(parsed);
      } catch (const std::exception&) {
        Fail(p, "a parameter ID must be a whole number");
      }
      if (!value.is_object() || value.size() != 1) Fail(p, "expected one of int, float, vector, text, link, time");
      const std::string kind = value.begin().key();
      const Json& v = value.begin().value();
      const std::string vp = MemberPath(p, kind);
      host::Value read;
      if (kind == "int") {
        read = ToInt32(v, vp);
      } else if (kind == "float") {
        read = ToFloat(v, vp);
      } else if (kind == "vector") {
        read = ToVector(v, vp);
      } else if (kind == "text") {
        read = host::String::FromUtf8(ToText(v, vp));
      } else if (kind == "time") {
        read = ToTime(v, vp);
      } else if (kind == "link") {
        // Empty for now; set by name once every node exists.
        read = host::Link{};
        // A null link stays the empty Link just set; a named one is recorded and replaced by
        // ResolveLinks.
        if (!v.is_null()) links_.push_back({node, id, ToText(v, vp), vp});
      } else {
        Fail(p, "unknown kind \"" + kind + "\"");
      }
      node->SetParameter(id, read);
    }
  }

  host::BaseObject* ReadDocumentObject(const Json& j, const std::string& path, host::BaseObject* parent,
                                       host::BaseObject* pred, int depth) {
    // Checked before MakeObject, so nothing is made for an object that is too deep.
    if (depth > kDeepestLevel) Fail(path, NestedTooDeeply("objects"));
    host::BaseObject* op = MakeObject(j, path);
    // In the document at once, so that it owns the object whatever happens next.
    doc_->InsertObject(op, parent, pred);
    FillObject(op, j, path, depth);
    // Pushed after filling but before its children, so objects_ lists parents before their
    // children.
    objects_.push_back(op);
    ReadChildren(op, j, path, depth, true);
    return op;
  }

  void ReadCacheObject(host::BaseObject* op, const Json& j, const std::string& path, int depth) {
    if (depth > kDeepestLevel) Fail(path, NestedTooDeeply("objects"));
    FillObject(op, j, path, depth);
    cacheObjects_.push_back(op);
    ReadChildren(op, j, path, depth, false);
  }

  // inDocument chooses where children go: into the document through ReadDocumentObject, or, for a
  // cache object's children, under op itself.
  void ReadChildren(host::BaseObject* op, const Json& j, const std::string& path, int depth, bool inDocument) {
    const Json* children = Optional(j, "children");
    if (!children) return;
    const std::string childPath = MemberPath(path, "children");
    ExpectArray(*children, childPath);
    host::BaseObject* pred = nullptr;
    for (std::size_t i = 0; i < children->size(); ++i) {
      const std::string p = ItemPath(childPath, i);
      if (inDocument) {
        pred = ReadDocumentObject((*children)[i], p, op, pred, depth + 1);
      } else {
        // The depth is checked before the child is made, as ReadCacheObject's own check would come
        // only after the child exists and sits under op.
        if (depth + 1 > kDeepestLevel) Fail(p, NestedTooDeeply("objects"));
        host::BaseObject* child = MakeObject((*children)[i], p);
        // Placed under op before it is filled, so op holds the child even if its filling fails.
        child->InsertUnder(op, pred);
        ReadCacheObject(child, (*children)[i], p, depth + 1);
        pred = child;
      }
    }
  }

  host::BaseObject* FindObject(const std::string& name) {
    // The first object of a name in tree order wins, as in ResolveLinks.
    for (host::BaseObject* op : objects_) {
      if (op->Name().ToUtf8() == name) return op;
    }
    return nullptr;
  }

  // Names are found among the document's objects in tree order, then layers, then
  // materials; a layer link (898) looks among the layers first.
  void ResolveLinks() {
    // Without links the maps below need not be built.
    if (links_.empty()) return;
    std::unordered_map<std::string, host::Node*> objects, caches, tags;
    // emplace keeps the first node of a name, so with repeats the earliest in reading order is the
    // target.
    for (host::BaseObject* op : objects_) objects.emplace(op->Name().ToUtf8(), op);
    for (host::BaseObject* op : cacheObjects_) caches.emplace(op->Name().ToUtf8(), op);
    for (host::Tag* tag : tags_) tags.emplace(tag->Name().ToUtf8(), tag);
    auto find = [](const auto& map, const std::string& name) -> host::Node* {
      auto it = map.find(name);
      return it == map.end() ? nullptr : it->second;
    };
    for (const PendingLink& link : links_) {
      host::Node* target = nullptr;
      // A layer link tries layers first and an object second; any other link tries objects first.
      // E.g. with a layer and an object both named "Ground", the layer link gets the layer and a
      // parameter link gets the object.
      if (link.id == host::kParamLayer) target = find(layers_, link.name);
      if (!target) target = find(objects, link.name);
      if (!target) target = find(layers_, link.name);
      if (!target) target = find(materials_, link.name);
      if (!target) target = find(caches, link.name);
      if (!target) target = find(tags, link.name);
      if (!target) Fail(link.path, "no object, layer or material named \"" + link.name + "\"");
      link.node->SetParameter(link.id, host::Link{target});
    }
  }

  host::Document* doc_;
  std::vector<host::BaseObject*> objects_;  // document objects in tree order
  std::vector<host::BaseObject*> cacheObjects_;
  std::vector<host::Tag*> tags_;
  std::unordered_map<std::string, host::Node*> layers_;
  std::unordered_map<std::string, host::Node*> materials_;
  std::vector<PendingLink> links_;
};

}  // namespace

bool LoadDocumentFromJson(host::Document* doc, const Json& json, std::string* error) {
  try {
    // Nodes made before a fault stay in doc, since each was inserted as soon as made.
    DocumentReader(doc).Read(json);
    return true;
  } catch (const FormError& e) {
    *error = (e.path.empty() ? std::string() : e.path + ": ") + e.message;
  } catch (const Json::exception& e) {
    *error = e.what();
  }
  return false;
}

bool LoadDocument(host::Document* doc, const std::string& file, std::string* error) {
  std::string text, reason;
  // Each of the three stages (reading, parsing, reading the form) gives its own message prefix
  // naming the file.
  if (!ReadWholeFile(file, &text, &reason)) {
    *error = "cannot read document " + file + ": " + reason;
    return false;
  }
  Json json;
  try {
    json = Json::parse(text);
    // Swapping with an empty string frees the buffer, while clear would keep its capacity.
    std::string().swap(text);  // not needed any more: the scene is built with less memory held
  } catch (const Json::exception& e) {
    *error = "document " + file + " is not valid JSON: " + e.what();
    return false;
  }
  if (!LoadDocumentFromJson(doc, json, &reason)) {
    *error = "document " + file + " is not a saved Vartel document: " + reason;
    return false;
  }
  return true;
}

}  // namespace app
