/*
 * Parses the command line into Options, starting from the defaults (the kit's interface version)
 * and taking the argument after each value option as its value. The first unknown option, missing
 * or empty value or bad number stops parsing, leaves ok false and puts the reason in error.
 * UsageText describes the same options and the script lines.
 */
#include "options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/kit.h"

namespace app {

namespace {

bool ParseInt32(const std::string& text, host::Int32* out) {
  // An empty text is refused here, because strtoll would read it as 0 with end at the terminator
  // and it would pass every later check.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll must use every character and stay in the Int32 range: "12x" stops at x, and
  // "2147483648" fits a long long but is refused.
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<host::Int32>(v);
  return true;
}

}  // namespace

std::string UsageText() {
  return "usage: vartel-host [options]\n"
         "Loads the Vartel module, starts it, runs a script against it and ends it.\n"
         "\n"
         "options:\n"
         "  --document FILE     the active document's file (gives its name and folder;\n"
         "                      loaded when it exists, the default file of 'save')\n"
         "  --writable DIR      the host's writable folder (default: $XDG_CACHE_HOME/vartel,\n"
         "                      else ~/.cache/vartel, else $TMPDIR/vartel-UID when the\n"
         "                      home cannot be written); made with mode 0700 when missing,\n"
         "                      and refused unless it is the user's own and only the user\n"
         "                      may write to it\n"
         "  --module FILE       the module to load (default: vartel.so beside this program)\n"
         "  --api-version N     the interface version the host reports (default " +
         std::to_string(host::kKitApiVersion) +
         ")\n"
         "  --script FILE       run the script lines of FILE\n"
         "  -e LINE             run one script line (repeatable; after the script file)\n"
         "  --help              show this text\n"
         "\n"
         "script lines:\n"
         "  command ID | set GADGET VALUE | press GADGET [QUALIFIER] | link GADGET \"NAME\"\n"
         "  hold logging | release logging | close | modal DIALOG_ID ... end\n"
         "  add TYPE \"NAME\" [under \"PARENT\"] | frame N\n"
         "  print scene | print dialog | print gadget GADGET | save [FILE]\n"
         "A value is an integer, a number with a decimal point or \"quoted text\"; # starts a comment.\n";
}

ParseResult ParseOptions(int argc, char** argv) {
  ParseResult result;
  Options& o = result.options;
  o.apiVersion = host::kKitApiVersion;
  // A repeated option overwrites its earlier value, except -e, whose values collect in order;
  // --help only sets a flag, so the rest of the line is still checked.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    const bool takesValue = arg == "--document" || arg == "--writable" || arg == "--module" ||
                            arg == "--api-version" || arg == "--script" || arg == "-e";
    if (!takesValue) {
      result.error = "unknown option '" + arg + "'";
      return result;
    }
    if (i + 1 >= argc) {
      result.error = "option '" + arg + "' needs a value";
      return result;
    }
    const std::string value = argv[++i];
    // Only -e may take an empty value, which becomes an empty script line.
    if (value.empty() && arg != "-e") {
      result.error = "option '" + arg + "' needs a non-empty value";
      return result;
    }
    if (arg == "--document") {
      o.documentFile = value;
    } else if (arg == "--writable") {
      o.writableFolder = value;
    } else if (arg == "--module") {
      o.moduleFile = value;
    } else if (arg == "--api-version") {
      if (!ParseInt32(value, &o.apiVersion)) {
        result.error = "--api-version needs a whole number, not '" + value + "'";
        return result;
      }
    } else if (arg == "--script") {
      o.scriptFile = value;
    } else {
      o.lines.push_back(value);
    }
  }
  // ok is set only here, after every argument has been accepted.
  result.ok = true;
  return result;
}

}  // namespace app
