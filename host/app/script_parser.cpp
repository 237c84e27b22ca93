/*
 * Turns script lines into a tree of Commands. Each line is split into tokens, and lines that are
 * blank or only a comment are skipped. A modal line opens a nested block that ends at an end line,
 * and every other line is checked by ParseSimple against its form. Parsing stops at the first
 * error, which Parser records with the failing line's label. A modal body is parsed by a recursive
 * ParseBlock call that shares the parser's line cursor, so the outer block resumes after the
 * matching end.
 */
#include "script_parser.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

// quoted tells "quoted text" from a bare word with the same text, so a quoted "close" is never
// taken as a command or keyword.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and "quoted texts"; # outside quotes ends the line.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // A bare word also stops at #, so set 5 3#x reads as set 5 3; inside quotes # is plain text.
    if (c == '#') break;
    Token token;
    if (c == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        // A backslash escapes only n, a quote or another backslash, so the quoted text a\"b yields
        // a"b.
        if (q != '\\') {
          token.text += q;
          continue;
        }
        // A backslash at the very end leaves closed false, so it is reported as quoted text
        // without its closing quote.
        if (i >= n) break;
        const char e = line[i++];
        if (e == 'n') {
          token.text += '\n';
        } else if (e == '"' || e == '\\') {
          token.text += e;
        } else {
          *error = std::string("unknown escape \\") + e + " in quoted text";
          return false;
        }
      }
      if (!closed) {
        *error = "quoted text without its closing \"";
        return false;
      }
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != '#') token.text += line[i++];
    }
    tokens->push_back(token);
  }
  return true;
}

bool IsDigits(const std::string& s, std::size_t from) {
  if (from >= s.size()) return false;
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

bool IsInteger(const std::string& s) {
  // One leading sign is allowed and at least one digit must follow it, so "-" or "+" alone is not
  // an integer.
  return !s.empty() && IsDigits(s, (s[0] == '-' || s[0] == '+') ? 1 : 0);
}

// An integer that fits an Int32.
bool ToInt32(const Token& token, const char* what, host::Int32* out, std::string* error) {
  if (token.quoted || !IsInteger(token.text)) {
    *error = std::string(what) + " must be a whole number, not '" + token.text + "'";
    return false;
  }
  errno = 0;
  // IsInteger has already limited the text to an optional sign and digits. A value beyond long
  // long sets ERANGE, and the range check catches the rest, such as 3000000000.
  const long long v = std::strtoll(token.text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    *error = std::string(what) + " " + token.text + " does not fit in a 32-bit integer";
    return false;
  }
  *out = static_cast<host::Int32>(v);
  return true;
}

// A number with a decimal point: digits, a point and digits (either side may be empty but
// not both), optionally signed and with an exponent.
bool IsDecimal(const std::string& s) {
  // Digits are counted on both sides of the point. "5.", ".5" and "-1.5e3" pass, while "." has no
  // digit, "5" has no point and "1.5e" has no exponent digits.
  std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i >= s.size() || s[i] != '.') return false;
  ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // IsDigits rejects an empty exponent and anything after its digits.
    if (!IsDigits(s.substr(i), 0)) return false;
    return true;
  }
  return i == s.size();
}

bool ToValue(const Token& token, host::Value* out, std::string* error) {
  if (token.quoted) {
    *out = host::String::FromUtf8(token.text);
    return true;
  }
  // Integers are tried before decimals, so 3 becomes an Int32 and 3.0 a Float; an integer out of
  // range is an error and does not fall back to a Float.
  if (IsInteger(token.text)) {
    host::Int32 v = 0;
    if (!ToInt32(token, "the value", &v, error)) return false;
    *out = v;
    return true;
  }
  if (IsDecimal(token.text)) {
    const double v = std::strtod(token.text.c_str(), nullptr);
    // strtod gives infinity for a decimal that is too large, such as 1.0e999, and it is refused; a
    // tiny one such as 1.0e-999 stays finite and is kept.
    if (!std::isfinite(v)) {
      *error = "the value " + token.text + " does not fit in a number";
      return false;
    }
    *out = host::Float(v);
    return true;
  }
  *error = "'" + token.text + "' is not a value (a whole number, a number with a decimal point or \"quoted text\")";
  return false;
}

bool ExpectCount(const std::vector<Token>& t, std::size_t min, std::size_t max, const std::string& form,
                 std::string* error) {
  if (t.size() < min || t.size() > max) {
    *error = "expected: " + form;
    return false;
  }
  return true;
}

bool ToQuoted(const Token& token, const char* what, std::string* out, std::string* error) {
  if (!token.quoted) {
    *error = std::string(what) + " must be \"quoted text\", not '" + token.text + "'";
    return false;
  }
  *out = token.text;
  return true;
}

// One line that is not modal or end.
bool ParseSimple(const std::vector<Token>& t, Command* c, std::string* error) {
  const std::string& word = t[0].text;
  if (word == "command") {
    c->kind = CommandKind::kCommand;
    return ExpectCount(t, 2, 2, "command ID", error) && ToInt32(t[1], "the command ID", &c->number, error);
  }
  if (word == "set") {
    c->kind = CommandKind::kSet;
    return ExpectCount(t, 3, 3, "set GADGET VALUE", error) && ToInt32(t[1], "the gadget", &c->number, error) &&
           ToValue(t[2], &c->value, error);
  }
  if (word == "press") {
    c->kind = CommandKind::kPress;
    if (!ExpectCount(t, 2, 3, "press GADGET [QUALIFIER]", error) || !ToInt32(t[1], "the gadget", &c->number, error))
      return false;
    // The qualifier stays 0 when it is left out.
    return t.size() < 3 || ToInt32(t[2], "the qualifier", &c->qualifier, error);
  }
  if (word == "link") {
    c->kind = CommandKind::kLink;
    return ExpectCount(t, 3, 3, "link GADGET \"NAME\"", error) && ToInt32(t[1], "the gadget", &c->number, error) &&
           ToQuoted(t[2], "the object's name", &c->name, error);
  }
  if (word == "hold" || word == "release") {
    c->kind = word == "hold" ? CommandKind::kHoldLogging : CommandKind::kReleaseLogging;
    if (t.size() != 2 || t[1].quoted || t[1].text != "logging") {
      *error = "expected: " + word + " logging";
      return false;
    }
    return true;
  }
  if (word == "close") {
    c->kind = CommandKind::kClose;
    return ExpectCount(t, 1, 1, "close", error);
  }
  if (word == "add") {
    c->kind = CommandKind::kAdd;
    const std::string form = "add TYPE \"NAME\" [under \"PARENT\"]";
    // Four tokens would be under without a parent, which the range of 3 to 5 alone would let
    // through.
    if (!ExpectCount(t, 3, 5, form, error) || t.size() == 4) {
      *error = "expected: " + form;
      return false;
    }
    if (!ToInt32(t[1], "the object type", &c->number, error) || !ToQuoted(t[2], "the object's name", &c->name, error))
      return false;
    if (t.size() == 5) {
      if (t[3].quoted || t[3].text != "under") {
        *error = "expected: " + form;
        return false;
      }
      c->hasParent = true;
      return ToQuoted(t[4], "the parent's name", &c->parent, error);
    }
    return true;
  }
  if (word == "frame") {
    c->kind = CommandKind::kFrame;
    return ExpectCount(t, 2, 2, "frame N", error) && ToInt32(t[1], "the frame", &c->number, error);
  }
  if (word == "print") {
    const std::string form = "print scene | print dialog | print gadget GADGET";
    if (t.size() < 2 || t[1].quoted) {
      *error = "expected: " + form;
      return false;
    }
    if (t[1].text == "scene" || t[1].text == "dialog") {
      c->kind = t[1].text == "scene" ? CommandKind::kPrintScene : CommandKind::kPrintDialog;
      return ExpectCount(t, 2, 2, form, error);
    }
    if (t[1].text == "gadget") {
      c->kind = CommandKind::kPrintGadget;
      return ExpectCount(t, 3, 3, form, error) && ToInt32(t[2], "the gadget", &c->number, error);
    }
    *error = "expected: " + form;
    return false;
  }
  if (word == "save") {
    c->kind = CommandKind::kSave;
    if (!ExpectCount(t, 1, 2, "save [FILE]", error)) return false;
    if (t.size() == 2) {
      // The file may be a bare word or quoted text; only quoting can make it empty, as in save "".
      c->file = t[1].text;
      if (c->file.empty()) {
        *error = "the file name is empty";
        return false;
      }
    }
    return true;
  }
  *error = "unknown command '" + word + "'";
  return false;
}

class Parser {
 public:
  Parser(const std::vector<ScriptLine>& lines, ScriptError* error) : lines_(lines), error_(error) {}

  // Parses commands until the end of the lines or, inside a modal block, until its end.
  bool ParseBlock(std::vector<Command>* out, const ScriptLine* opener) {
    while (next_ < lines_.size()) {
      const ScriptLine& line = lines_[next_++];
      std::vector<Token> tokens;
      std::string message;
      if (!Tokenize(line.text, &tokens, &message)) return Fail(line, message);
      if (tokens.empty()) continue;
      if (tokens[0].quoted) return Fail(line, "a line starts with a command, not with quoted text");
      const std::string& word = tokens[0].text;
      if (word == "end") {
        // end takes no words after it; any # comment was already dropped by Tokenize.
        if (tokens.size() != 1) return Fail(line, "expected: end");
        if (!opener) return Fail(line, "end without modal");
        return true;
      }
      Command command;
      command.label = line.label;
      if (word == "modal") {
        command.kind = CommandKind::kModal;
        if (tokens.size() != 2) return Fail(line, "expected: modal DIALOG_ID");
        if (!ToInt32(tokens[1], "the dialog ID", &command.number, &message)) return Fail(line, message);
        // Blocks are parsed and run recursively; a bound keeps a silly script off the stack's end.
        if (++depth_ > kMaxModalDepth) return Fail(line, "modal blocks nested too deeply");
        // On success next_ points past the matching end, so this loop carries on from there.
        if (!ParseBlock(&command.body, &line)) return false;
        --depth_;
      } else if (!ParseSimple(tokens, &command, &message)) {
        return Fail(line, message);
      }
      out->push_back(std::move(command));
    }
    // Running out of lines inside a modal reports the line that opened it, not the last line.
    if (opener) return Fail(*opener, "modal without end");
    return true;
  }

 private:
  bool Fail(const ScriptLine& line, const std::string& message) {
    error_->label = line.label;
    error_->message = message;
    return false;
  }

  const std::vector<ScriptLine>& lines_;
  ScriptError* error_;
  // Index of the next unread line, shared by every nested ParseBlock call.
  std::size_t next_ = 0;
  int depth_ = 0;
  static constexpr int kMaxModalDepth = 64;
};

}  // namespace

bool ParseScript(const std::vector<ScriptLine>& lines, std::vector<Command>* commands, ScriptError* error) {
  // On failure commands keeps whatever top-level commands were parsed before the error, never
  // leftovers from an earlier call.
  commands->clear();
  Parser parser(lines, error);
  return parser.ParseBlock(commands, nullptr);
}

}  // namespace app
