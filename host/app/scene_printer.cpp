/*
 * Writes the document as indented text in three sections. Each object shows its name, type, layer
 * and position, plus rotation or scale when they are not the defaults, then its parameters, tags,
 * spline segments, cache and children, recursively. The layer tree follows with each layer's bits
 * and colour, then the materials with their parameters. Each level indents two spaces, and an
 * empty section prints " none" on its header line.
 */
#include "scene_printer.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "host/layer.h"
#include "host/material.h"
#include "host/object.h"
#include "host/one_line_text.h"

namespace app {

namespace {

std::string Number(host::Float v) {
  char buffer[64];
  // %.6g keeps six significant digits: 0.1234567 prints as 0.123457 and 10000000 as 1e+07.
  std::snprintf(buffer, sizeof buffer, "%.6g", v == 0.0 ? 0.0 : v);  // no "-0"
  return buffer;
}

std::string VectorText(const host::Vector& v) { return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")"; }

std::string LinkText(const host::Node* node) {
  // A link whose node fails IsAlive prints none, the same as a null link.
  if (!node || !host::Node::IsAlive(node)) return "none";
  return host::QuotedText(node->Name());
}

struct ValueText {
  std::string operator()(std::monostate) const { return "none"; }
  std::string operator()(host::Int32 v) const { return std::to_string(v); }
  std::string operator()(host::Float v) const {
    std::string s = Number(v);
    // Keep floats recognisable next to integers.
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
  }
  std::string operator()(const host::Vector& v) const { return VectorText(v); }
  std::string operator()(const host::String& v) const { return host::QuotedText(v); }
  std::string operator()(const host::Link& v) const { return "link " + LinkText(v.node); }
  std::string operator()(const host::Time& v) const { return "time " + Number(v.num) + "/" + Number(v.den); }
};

std::string ParamsText(const host::Container& params) {
  std::string out;
  for (const auto& [id, value] : params.Values()) {
    if (!out.empty()) out += ", ";
    out += std::to_string(id) + "=" + std::visit(ValueText{}, value);
  }
  return out;
}

std::string LayerName(const host::BaseObject& op) {
  const host::Value v = op.GetParameter(host::kParamLayer);
  const auto* link = std::get_if<host::Link>(&v);
  return link ? LinkText(link->node) : "none";
}

void DescribeObject(std::ostream& out, host::BaseObject& op, const host::BaseObject* active, int depth) {
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out << indent << host::QuotedText(op.Name()) << " type " << op.Type() << " layer " << LayerName(op) << " position "
      << VectorText(op.GetPosition());
  // Rotation and scale appear only when they differ from zero and (1, 1, 1), which keeps the
  // common case short.
  if (op.GetRotation() != host::Vector()) out << " rotation " << VectorText(op.GetRotation());
  if (op.GetScale() != host::Vector(1, 1, 1)) out << " scale " << VectorText(op.GetScale());
  if (&op == active) out << " (active)";
  out << "\n";
  const std::string detail = indent + "  ";
  if (!op.Parameters().Values().empty()) out << detail << "params: " << ParamsText(op.Parameters()) << "\n";
  for (const host::Tag* tag : op.Tags()) {
    out << detail << "tag type " << tag->Type();
    if (!tag->Parameters().Values().empty()) out << " params: " << ParamsText(tag->Parameters());
    out << "\n";
  }
  if (host::SplineObject* spline = op.ToSpline()) {
    out << detail << "points " << spline->PointCount() << ", segments";
    if (spline->Segments().empty()) out << " none";
    for (const host::Segment& s : spline->Segments()) out << " " << s.count << (s.closed ? " closed" : " open");
    out << "\n";
  }
  if (host::BaseObject* cache = op.GetCache()) {
    out << detail << "cache:\n";
    // The cache object goes two levels deeper than its owner: one level for the indent of the
    // "cache:" line and one more so it nests beneath that line.
    DescribeObject(out, *cache, active, depth + 2);
  }
  // Children come after the cache, one level deeper, walked through Down and then Next.
  for (host::BaseObject* child = op.Down(); child; child = child->Next()) DescribeObject(out, *child, active, depth + 1);
}

void DescribeLayer(std::ostream& out, host::Document& doc, const host::Layer& layer, int depth) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << host::QuotedText(layer.Name()) << " bits " << layer.Bits()
      << " color " << VectorText(layer.GetSettings(&doc, 1).color) << "\n";
  for (const host::Layer* child : layer.Children()) DescribeLayer(out, doc, *child, depth + 1);
}

}  // namespace

void DescribeScene(std::ostream& out, host::Document& doc) {
  // The active object is fetched once, and each DescribeObject call compares addresses with it to
  // mark "(active)".
  const host::BaseObject* active = doc.GetActiveObject();
  out << "objects:";
  if (!doc.FirstObject()) out << " none";
  out << "\n";
  // Top-level objects start at depth 1, so they sit two spaces under the "objects:" header.
  for (host::BaseObject* op = doc.FirstObject(); op; op = op->Next()) DescribeObject(out, *op, active, 1);
  out << "layers:";
  if (doc.GetLayerHead()->Layers().empty()) out << " none";
  out << "\n";
  for (const host::Layer* layer : doc.GetLayerHead()->Layers()) DescribeLayer(out, doc, *layer, 1);
  out << "materials:";
  if (doc.Materials().empty()) out << " none";
  out << "\n";
  for (const host::Material* mat : doc.Materials()) {
    out << "  " << host::QuotedText(mat->Name()) << " type " << mat->Type();
    if (!mat->Parameters().Values().empty()) out << " params: " << ParamsText(mat->Parameters());
    out << "\n";
  }
}

}  // namespace app
