// Writing the document as JSON.
#include <cstdio>

#include "atomic_file.h"
#include "document_json.h"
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

Json ObjectJson(host::BaseObject& op) {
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
  if (host::BaseObject* cache = op.GetCache()) j["cache"] = ObjectJson(*cache);
  Json children = Json::array();
  for (host::BaseObject* child : op.Children()) children.push_back(ObjectJson(*child));
  j["children"] = children;
  return j;
}

Json LayerJson(host::Document& doc, const host::Layer& layer) {
  Json j;
  j["name"] = layer.Name().ToUtf8();
  j["bits"] = layer.Bits();
  j["color"] = VectorJson(layer.GetSettings(&doc, 1).color);
  Json children = Json::array();
  for (const host::Layer* child : layer.Children()) children.push_back(LayerJson(doc, *child));
  j["children"] = children;
  return j;
}

}  // namespace

Json DocumentToJson(host::Document& doc) {
  Json j;
  j["name"] = doc.GetDocumentName().ToString().ToUtf8();
  j["folder"] = doc.GetDocumentPath().ToString().ToUtf8();
  j["fps"] = doc.GetFps();
  const host::Time t = doc.GetTime();
  j["time"] = Json::array({t.num, t.den});
  j["active"] = NameOrNull(doc.GetActiveObject());
  Json layers = Json::array();
  for (const host::Layer* layer : doc.GetLayerHead()->Layers()) layers.push_back(LayerJson(doc, *layer));
  j["layers"] = layers;
  Json materials = Json::array();
  for (const host::Material* mat : doc.Materials()) {
    materials.push_back(
        Json{{"type", mat->Type()}, {"name", mat->Name().ToUtf8()}, {"params", ParamsJson(mat->Parameters())}});
  }
  j["materials"] = materials;
  Json objects = Json::array();
  for (host::BaseObject* op : doc.Objects()) objects.push_back(ObjectJson(*op));
  j["objects"] = objects;
  return j;
}

std::string DocumentToText(host::Document& doc) {
  // Replacing bad UTF-8 instead of throwing: a name is never worth a crash.
  return DocumentToJson(doc).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool SaveDocument(host::Document& doc, const std::string& file, std::string* error) {
  const std::string text = DocumentToText(doc);
  return ReplaceFile(
      file, [&text](std::FILE* out) { return std::fwrite(text.data(), 1, text.size(), out) == text.size(); }, error);
}

}  // namespace app
