// Writing the document as JSON.
#include <cmath>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

#include "document_json.h"
#include "host/atomic_file.h"
#include "host/layer.h"
#include "host/material.h"
#include "host/object.h"

namespace app {

namespace {

Json VectorJson(const host::Vector& v) { return Json::array({v.x, v.y, v.z}); }

Json NameOrNull(const host::Node* node) {
  if (!node || !host::Node::IsAlive(node)) return nullptr;
  return node->Name().ToUtf8();
}

struct ValueToJson {
  Json operator()(std::monostate) const { return nullptr; }
  Json operator()(host::Int32 v) const { return Json{{"int", v}}; }
  Json operator()(host::Float v) const { return Json{{"float", v}}; }
  Json operator()(const host::Vector& v) const { return Json{{"vector", VectorJson(v)}}; }
  Json operator()(const host::String& v) const { return Json{{"text", v.ToUtf8()}}; }
  Json operator()(const host::Link& v) const { return Json{{"link", NameOrNull(v.node)}}; }
  Json operator()(const host::Time& v) const { return Json{{"time", Json::array({v.num, v.den})}}; }
};

Json ParamsJson(const host::Container& params) {
  Json out = Json::object();
  for (const auto& [id, value] : params.Values()) {
    if (std::holds_alternative<std::monostate>(value)) continue;  // no kind, nothing to keep
    out[std::to_string(id)] = std::visit(ValueToJson{}, value);
  }
  return out;
}

Json LayerOf(const host::BaseObject& op) {
  const host::Value v = op.GetParameter(host::kParamLayer);
  const auto* link = std::get_if<host::Link>(&v);
  if (!link || !link->node || !host::Node::IsAlive(link->node) || link->node->Kind() != host::NodeKind::kLayer)
    return nullptr;
  return link->node->Name().ToUtf8();
}

// Everything of an object but its cache and children, in the saved order.
Json ObjectHeadJson(host::BaseObject& op) {
  Json j;
  j["type"] = op.Type();
  j["name"] = op.Name().ToUtf8();
  j["layer"] = LayerOf(op);
  const host::Matrix& m = op.GetMatrix();
  j["matrix"] = Json::array({VectorJson(m.off), VectorJson(m.v1), VectorJson(m.v2), VectorJson(m.v3)});
  j["position"] = VectorJson(op.GetPosition());
  j["rotation"] = VectorJson(op.GetRotation());
  j["scale"] = VectorJson(op.GetScale());
  j["params"] = ParamsJson(op.Parameters());
  Json tags = Json::array();
  for (const host::Tag* tag : op.Tags()) tags.push_back(Json{{"type", tag->Type()}, {"params", ParamsJson(tag->Parameters())}});
  j["tags"] = tags;
  if (host::SplineObject* spline = op.ToSpline()) {
    Json points = Json::array();
    for (const host::Vector& p : spline->Points()) points.push_back(VectorJson(p));
    Json segments = Json::array();
    for (const host::Segment& s : spline->Segments()) segments.push_back(Json::array({s.count, s.closed}));
    j["points"] = points;
    j["segments"] = segments;
  }
  return j;
}

// What JSON cannot hold, or the reader would refuse, where the writing stopped.
struct Unwritable {
  std::string reason;
};

Json LayerJson(host::Document& doc, const host::Layer& layer, int level) {
  if (level > kDeepestLevel) throw Unwritable{NestedTooDeeply("layers")};
  Json j;
  j["name"] = layer.Name().ToUtf8();
  j["bits"] = layer.Bits();
  j["color"] = VectorJson(layer.GetSettings(&doc, 1).color);
  Json children = Json::array();
  for (const host::Layer* child : layer.Children()) children.push_back(LayerJson(doc, *child, level + 1));
  j["children"] = children;
  return j;
}

// True when every number in value is finite.
bool AllFinite(const Json& value) {
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (!value.is_structured()) return true;
  for (const Json& item : value) {
    if (!AllFinite(item)) return false;
  }
  return true;
}

// The place of the first number in value (at path) that is not finite; value holds one.
std::string NonFinitePlace(const Json& value, const std::string& path) {
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!AllFinite(value[i])) return NonFinitePlace(value[i], ItemPath(path, i));
    }
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!AllFinite(it.value())) return NonFinitePlace(it.value(), MemberPath(path, it.key()));
    }
  }
  return path;
}

// Writes the document as the JSON library prints it (two-space indent), but object by object,
// so that a large scene never stands in memory twice. Throws Unwritable at a NaN or infinity
// and at an object deeper than the reader reads.
class DocumentStream {
 public:
  explicit DocumentStream(std::ostream& out) : out_(out) {}

  void Write(host::Document& doc) {
    out_ << "{";
    bool first = true;
    Member(&first, 1, "", "name", doc.GetDocumentName().ToString().ToUtf8());
    Member(&first, 1, "", "folder", doc.GetDocumentPath().ToString().ToUtf8());
    Member(&first, 1, "", "fps", doc.GetFps());
    const host::Time t = doc.GetTime();
    Member(&first, 1, "", "time", Json::array({t.num, t.den}));
    Member(&first, 1, "", "active", NameOrNull(doc.GetActiveObject()));
    Json layers = Json::array();
    for (const host::Layer* layer : doc.GetLayerHead()->Layers()) layers.push_back(LayerJson(doc, *layer, 0));
    Member(&first, 1, "", "layers", layers);
    Json materials = Json::array();
    for (const host::Material* mat : doc.Materials()) {
      materials.push_back(
          Json{{"type", mat->Type()}, {"name", mat->Name().ToUtf8()}, {"params", ParamsJson(mat->Parameters())}});
    }
    Member(&first, 1, "", "materials", materials);
    Key(&first, 1, "objects");
    Objects(doc.FirstObject(), 1, "objects", 0);
    out_ << "\n}\n";
  }

 private:
  void Indent(int depth) { out_ << '\n' << std::string(static_cast<std::size_t>(depth) * 2, ' '); }

  void Key(bool* first, int depth, const char* key) {
    if (!*first) out_ << ',';
    *first = false;
    Indent(depth);
    out_ << '"' << key << "\": ";
  }

  // A value printed whole, its lines indented to depth.
  void Value(const Json& value, int depth) {
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    const std::string indent = "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ');
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
      out_.write(text.data() + from, static_cast<std::streamsize>(at - from));
      out_ << indent;
      from = at + 1;
    }
    out_.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
  }

  // The member key of the value at path.
  void Member(bool* first, int depth, const std::string& path, const char* key, const Json& value) {
    Key(first, depth, key);
    // The place is spelled out only when it is needed.
    if (!AllFinite(value)) throw Unwritable{NonFinitePlace(value, MemberPath(path, key)) + " is not a finite number"};
    Value(value, depth);
  }

  // op at level below the top; depth is the indent.
  void Object(host::BaseObject& op, int depth, const std::string& path, int level) {
    if (level > kDeepestLevel) throw Unwritable{NestedTooDeeply("objects")};
    out_ << "{";
    bool first = true;
    const Json head = ObjectHeadJson(op);
    for (const auto& item : head.items()) Member(&first, depth + 1, path, item.key().c_str(), item.value());
    if (host::BaseObject* cache = op.GetCache()) {
      Key(&first, depth + 1, "cache");
      Object(*cache, depth + 1, MemberPath(path, "cache"), level + 1);
    }
    Key(&first, depth + 1, "children");
    Objects(op.Down(), depth + 1, MemberPath(path, "children"), level + 1);
    Indent(depth);
    out_ << "}";
  }

  // The list at path that starts at first (an object and its next siblings, at level).
  void Objects(host::BaseObject* first, int depth, const std::string& path, int level) {
    if (!first) {
      out_ << "[]";
      return;
    }
    out_ << "[";
    std::size_t index = 0;
    for (host::BaseObject* op = first; op; op = op->Next(), ++index) {
      if (op != first) out_ << ',';
      Indent(depth + 1);
      Object(*op, depth + 1, ItemPath(path, index), level);
    }
    Indent(depth);
    out_ << "]";
  }

  std::ostream& out_;
};

// An output stream over a C file, so the streaming writer can fill the replacing file.
class FileStreamBuffer : public std::streambuf {
 public:
  explicit FileStreamBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
  }

 private:
  std::FILE* file_;
};

}  // namespace

bool WriteDocument(std::ostream& out, host::Document& doc, std::string* refusal) {
  try {
    DocumentStream(out).Write(doc);
    return true;
  } catch (const Unwritable& e) {
    *refusal = e.reason;
    return false;
  }
}

bool SaveDocument(host::Document& doc, const std::string& file, std::string* error) {
  return host::ReplaceFile(
      file,
      [&doc](std::FILE* out, std::string* refusal) {
        FileStreamBuffer buffer(out);
        std::ostream stream(&buffer);
        return WriteDocument(stream, doc, refusal) && static_cast<bool>(stream);
      },
      error);
}

}  // namespace app
