// Dialogs as text for a person: the layout tree with values, entries and enabled states.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "host/dialog.h"
#include "host/one_line_text.h"

namespace host {
namespace dialogs {

namespace {

// Shortest text that reads back as the same Float; whole numbers keep a ".0" so that a
// Float never looks like an Int32.
std::string FormatFloat(Float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
  // Plain decimals for everyday sizes, the exponent form only for huge or tiny ones.
  const Float magnitude = std::fabs(f);
  // For example, 1e-7 and 2e20 use the exponent form, while 0.5 and 0 do not.
  const bool exponent = f != 0.0 && (magnitude < 1e-5 || magnitude >= 1e16);
  char buffer[400];
  // Tries precisions from the fewest digits upward and stops at the first text that strtod reads
  // back as f. For example, 2.5 gives "2" at 0 digits, then "2.5". If none matches, the 17-digit
  // text stays.
  for (int digits = exponent ? 1 : 0; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, exponent ? "%.*g" : "%.*f", digits, f);
    if (std::strtod(buffer, nullptr) == f) break;
  }
  std::string text = buffer;
  // For example, 3.0 prints as "3" at zero digits and becomes "3.0". Exponent forms such as
  // "1e+20" already contain "e" and are kept.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string FormatNumber(const Value& v) {
  if (const auto* i = std::get_if<Int32>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<Float>(&v)) return FormatFloat(*f);
  // Covers an unset value, such as a step never given.
  return "?";
}


const Entry* ChosenEntry(const GadgetState& g) {
  // Unlike FindEntry, the value may not be an Int32 at all, in which case nothing is chosen.
  const auto* chosen = std::get_if<Int32>(&g.value);
  if (!chosen) return nullptr;
  for (const Entry& e : g.entries) {
    if (e.id == *chosen) return &e;
  }
  return nullptr;
}

std::string LinkName(const GeDialog& dialog, Int32 id) {
  const auto* linkBox = dynamic_cast<const LinkBoxGadget*>(dialog.Custom(id));
  // Resolved against the active document, so a link into any other document shows as "none".
  const Node* node = linkBox ? linkBox->GetLink(GetActiveDocument()) : nullptr;
  return node ? OneLineText(node->Name()) : "none";
}

// What follows "=" for a gadget with a value, or "" for one without.
std::string ValueText(const GeDialog& dialog, const LayoutNode& node, const GadgetState& g) {
  switch (node.kind) {
    case GadgetKind::kNumber: {
      std::string text = " = " + FormatNumber(g.value);
      // The range is shown only once SetInt32 or SetFloat has given bounds, for example " = 5
      // (0..10 step 1)".
      if (!std::holds_alternative<std::monostate>(g.min)) {
        text += " (" + FormatNumber(g.min) + ".." + FormatNumber(g.max) + " step " + FormatNumber(g.step) + ")";
      }
      return text;
    }
    case GadgetKind::kCombo:
    case GadgetKind::kRadio: {
      const Entry* chosen = ChosenEntry(g);
      // Lists every entry and marks the chosen one, for example: = 2 [1 "A", 2 "B"*].
      std::string text = " = " + FormatNumber(g.value) + " [";
      for (std::size_t i = 0; i < g.entries.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(g.entries[i].id) + " " + QuotedText(g.entries[i].text);
        if (&g.entries[i] == chosen) text += "*";
      }
      return text + "]";
    }
    case GadgetKind::kCustom:
      // A link box shows its link instead. Any other custom type falls through to the String check
      // below.
      if (node.customType == kCustomLinkBox) return " link=" + LinkName(dialog, node.id);
      break;
    default:
      break;
  }
  if (const auto* s = std::get_if<String>(&g.value)) return " = " + QuotedText(*s);
  return "";
}

std::string NodeLine(const LayoutNode& node) {
  std::ostringstream line;
  line << GadgetKindName(node.kind);
  // A separator has no ID, so only its width and flags are printed.
  if (node.kind == GadgetKind::kSeparator) {
    line << " w=" << node.width << " flags=" << node.flags;
    return line.str();
  }
  line << " " << node.id;
  switch (node.kind) {
    case GadgetKind::kGroup:
      line << " " << QuotedText(node.text) << " flags=" << node.flags << " cols=" << node.columns << " rows=" << node.rows;
      if (node.groupFlags != 0) line << " gflags=" << node.groupFlags;
      if (node.borderStyle != 0) line << " border=0x" << std::hex << node.borderStyle << std::dec;
      break;
    case GadgetKind::kTabGroup:
      line << " flags=" << node.flags << " tab=" << node.border;
      break;
    case GadgetKind::kRadio:
      line << " flags=" << node.flags << " cols=" << node.columns << " rows=" << node.rows;
      break;
    case GadgetKind::kCustom:
      if (!node.text.IsEmpty()) line << " " << QuotedText(node.text);
      line << " type=" << node.customType << " flags=" << node.flags;
      if (node.width != 0 || node.height != 0) line << " w=" << node.width << " h=" << node.height;
      break;
    default:
      if (node.kind == GadgetKind::kStatic || node.kind == GadgetKind::kButton) line << " " << QuotedText(node.text);
      line << " flags=" << node.flags << " w=" << node.width;
      // The height is printed when set, and always for a multi-line gadget.
      if (node.height != 0 || node.kind == GadgetKind::kMultiLine) line << " h=" << node.height;
      if (node.border != 0) {
        // node.border holds a different setting per kind, so the label is picked by kind.
        line << (node.kind == GadgetKind::kStatic ? " border=" : node.kind == GadgetKind::kEdit ? " editflags=" : " style=")
             << node.border;
      }
      break;
  }
  if (node.hasBorderSpace) {
    line << " space=" << node.space[0] << "," << node.space[1] << "," << node.space[2] << "," << node.space[3];
  }
  return line.str();
}

void DescribeMenu(const std::vector<MenuItem>& items, int depth, std::ostringstream& out) {
  for (const MenuItem& item : items) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
    if (item.isSub) {
      out << "menu " << QuotedText(item.text) << "\n";
      DescribeMenu(item.items, depth + 1, out);
    } else {
      out << "item " << item.id << " " << QuotedText(item.text) << "\n";
    }
  }
}

void DescribeNodes(const GeDialog& dialog, const std::vector<LayoutNode>& nodes, int depth, std::set<Int32>& seen,
                   std::ostringstream& out) {
  for (const LayoutNode& node : nodes) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << NodeLine(node);
    // The first gadget made with an ID owns the value and the enabled state.
    const GadgetState* g = dialog.Gadget(node.id);
    // seen makes sure a reused ID shows its value and disabled mark only once, on the first node
    // in tree order.
    if (node.kind != GadgetKind::kSeparator && g && seen.insert(node.id).second) {
      // The value is added only when the state's kind matches the node, so a node reusing another
      // kind's ID shows no foreign value.
      if (g->kind == node.kind) out << ValueText(dialog, node, *g);
      if (!g->enabled) out << " disabled";
    }
    out << "\n";
    DescribeNodes(dialog, node.children, depth + 1, seen, out);
  }
}

// Depth-first, returning the first match in tree order. The node passed in is not itself compared.
const LayoutNode* FindNode(const LayoutNode& node, Int32 id) {
  for (const LayoutNode& child : node.children) {
    if (child.kind != GadgetKind::kSeparator && child.id == id) return &child;
    if (const LayoutNode* found = FindNode(child, id)) return found;
  }
  return nullptr;
}

}  // namespace

std::string Describe(const GeDialog& dialog) {
  std::ostringstream out;
  const char* how = !dialog.IsOpen() ? "closed" : dialog.OpenType() == kDialogModal ? "modal" : "non-modal";
  out << "dialog " << dialog.DialogId() << " " << QuotedText(dialog.Title()) << " (" << how << ") at " << dialog.X() << ","
      << dialog.Y() << " size " << dialog.Width() << "x" << dialog.Height() << "\n";
  // The menu is listed at depth 1, ahead of the layout tree.
  DescribeMenu(dialog.Menu(), 1, out);
  std::set<Int32> seen;
  DescribeNodes(dialog, dialog.Layout().children, 1, seen, out);
  return out.str();
}

std::string DescribeGadget(const GeDialog& dialog, Int32 id) {
  const GadgetState* g = dialog.Gadget(id);
  if (!g) {
    // An entry of a radio group answers whether it is chosen.
    bool chosen = false;
    // GetBool answers only for an entry of a radio group, since the ID has no state of its own.
    if (dialog.GetBool(id, &chosen)) return chosen ? "1" : "0";
    return "no gadget " + std::to_string(id);
  }
  switch (g->kind) {
    case GadgetKind::kNumber:
      return FormatNumber(g->value);
    case GadgetKind::kCombo:
    case GadgetKind::kRadio: {
      const Entry* chosen = ChosenEntry(*g);
      const std::string value = FormatNumber(g->value);
      return chosen ? value + " " + QuotedText(chosen->text) : value + " (no entry)";
    }
    case GadgetKind::kCustom:
      if (const auto* s = std::get_if<String>(&g->value)) return OneLineText(*s);
      if (dynamic_cast<const LinkBoxGadget*>(dialog.Custom(id))) return LinkName(dialog, id);
      break;
    default:
      if (const auto* s = std::get_if<String>(&g->value)) return OneLineText(*s);
      break;
  }
  // No value (a button, a group): its text.
  const LayoutNode* node = FindNode(dialog.Layout(), id);
  // Empty when no layout node has the ID.
  return node ? OneLineText(node->text) : "";
}

}  // namespace dialogs
}  // namespace host
