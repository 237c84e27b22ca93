/*
 * Turns a recorded layout tree into text by a depth-first walk: LayoutText starts WriteNode on
 * each child of the root at depth zero, and WriteNode writes one gadget's line before its children
 * one level deeper, so the root itself never appears.
 */
#include "support/layout_text.h"

#include <cstdio>
#include <sstream>

namespace vtest {
namespace {

void WriteNode(const host::LayoutNode& node, int depth, std::ostringstream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << host::GadgetKindName(node.kind) << ' ' << node.id
      << " \"" << node.text.ToUtf8() << "\" f" << node.flags << " c" << node.columns << " r" << node.rows << " g"
      << node.groupFlags << " w" << node.width << " h" << node.height << " b" << node.border;
  if (node.borderStyle) {
    char hex[16];
    // The border style is written in lowercase hexadecimal without leading zeros, so 31 gives
    // border=0x1f; a zero style writes nothing.
    std::snprintf(hex, sizeof hex, "%x", node.borderStyle);
    out << " border=0x" << hex;
  }
  if (node.hasBorderSpace) {
    out << " space=" << node.space[0] << ',' << node.space[1] << ',' << node.space[2] << ',' << node.space[3];
  }
  if (node.kind == host::GadgetKind::kCustom) out << " type=" << node.customType;
  out << '\n';
  for (const host::LayoutNode& child : node.children) WriteNode(child, depth + 1, out);
}

}  // namespace

std::string LayoutText(const host::LayoutNode& root) {
  std::ostringstream out;
  for (const host::LayoutNode& child : root.children) WriteNode(child, 0, out);
  return out.str();
}

}  // namespace vtest
