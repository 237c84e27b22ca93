// vartel-host run as a process, as a user or a script would run it: its output lines, its
// exit statuses, its script lines and the documents it saves and loads.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "event_printer.h"
#include "support/fixture_http_server.h"
#include "support/host_process.h"
#include "support/osm_answer.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The two console lines that every run starting the module prints first; a plain run prints
// exactly these.
const std::string kStartLines = "console: Vartel V3.0 initialized.\nconsole: Vartel SweepObject initialized.\n";

using RunResult = vtest::HostRun;
using vtest::Lines;


// Index of the first line equal to `line` at or after `from`, or -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
  // When from is -1 (a previous search that failed), the scan starts at 0, so chained searches
  // such as IndexOf(lines, x, first + 1) still run.
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<std::size_t>(i)] == line) return i;
  }
  return -1;
}

// A file and the reason the system gives for what fails with it.
struct FileAndReason {
  std::string file;
  std::string reason;
};

class HostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the name of the folder it
    // created. Each test gets its own folder and shares no files with the others.
    std::string pattern = (fs::temp_directory_path() / "vartel-host-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, const std::string& content) const {
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // returned, so the file is complete when the host reads it. Binary mode keeps CR LF bytes as
    // written.
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs vartel-host with its writable folder in this test's folder; gives up after a minute.
  RunResult Run(std::vector<std::string> args) {
    // The writable folder is placed inside the test folder, so runs never touch a shared one. The
    // plain run below checks that a missing writable folder is created.
    args.insert(args.begin(), {"--writable", Path("writable")});
    return RunRaw(args);
  }

  // Passes the arguments unchanged, for the usage cases where an added --writable would change the
  // outcome.
  RunResult RunRaw(const std::vector<std::string>& args) { return vtest::RunHost(args, dir_.string()); }

  // Runs a script whose searches go to server, one right after another.
  RunResult RunSearching(const vtest::FixtureHttpServer& server, const std::string& script) {
    ::setenv("VARTEL_SEARCH_URL", server.BaseUrl().c_str(), 1);
    ::setenv("VARTEL_SEARCH_INTERVAL", "0", 1);
    // The child run inherits the variables set just above. They are removed right after so that
    // later runs in this test process do not reach a server that no longer exists.
    RunResult r = Run({"--script", script});
    ::unsetenv("VARTEL_SEARCH_URL");
    ::unsetenv("VARTEL_SEARCH_INTERVAL");
    return r;
  }

  fs::path dir_;
};

TEST_F(HostProgramTest, PlainRunStartsTheModuleAndExitsZero) {
  const RunResult r = Run({});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kStartLines);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_directory(Path("writable"))) << "the writable folder is created when missing";
}

TEST_F(HostProgramTest, HelpPrintsTheUsageOnStandardOutput) {
  const RunResult r = RunRaw({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: vartel-host"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(HostProgramTest, BadUsagePrintsTheUsageOnStandardErrorAndExitsTwo) {
  // Each bad command line must exit with status 2 and print the usage on standard error before
  // anything runs. The cases are an unknown option, a stray argument, options missing their value,
  // an interface version with letters or beyond 32 bits, and an empty document path.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"stray"},
      {"--script"},
      {"-e"},
      {"--api-version", "sixteen"},
      {"--api-version", "16049x"},
      {"--api-version", "99999999999"},
      {"--document", ""},
  };
  for (const auto& args : cases) {
    const RunResult r = RunRaw(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("usage: vartel-host"), std::string::npos) << args[0] << ": " << r.err;
    EXPECT_EQ(r.out, "") << args[0] << ": nothing may run on bad usage";
  }
}

TEST_F(HostProgramTest, ModuleThatDoesNotLoadIsNamedWithTheReason) {
  const std::string notAModule = Write("notes.so", "just text\n");
  const std::string library = VARTEL_BUILD_DIR "/libvartelhost.so";  // a shared library without c4d_main
  const std::string missing = Path("missing.so");
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string reason;
  };
  // Each way of failing to load must name the file. For the text file the reason is empty, and
  // find("") always matches, so only the file name is checked there. Version 16048 is refused,
  // while 16049 starts the module in the test below.
  const std::vector<Case> cases = {
      {{"--api-version", "16048"}, "vartel.so", "refused interface version 16048"},
      {{"--module", missing}, missing, "no such file"},
      {{"--module", notAModule}, notAModule, ""},
      {{"--module", library}, library, "no c4d_main entry"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.err.find("vartel-host: cannot load module "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "a refused module is never started";
  }
}

TEST_F(HostProgramTest, AcceptedInterfaceVersionStartsTheModule) {
  const RunResult r = Run({"--api-version", "16049"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kStartLines);
}

TEST_F(HostProgramTest, FailedScriptLineIsNamedAndExitsOne) {
  struct Case {
    std::string file;  // script file content; empty: none
    std::vector<std::string> lines;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", {"frobnicate 1"}, "line -e 1: unknown command 'frobnicate'"},
      {"# no dialog yet\n\nset 14011 5\n", {}, "line 3: no dialog is open"},
      {"", {"press 100014"}, "line -e 1: no dialog is open"},
      {"command 1037989\nmodal 103457989\n  close\n", {}, "line 2: modal without end"},
      {"", {"end"}, "line -e 1: end without modal"},
      {"", {"command 1037989", "set 424242 1"}, "line -e 2: unknown gadget 424242"},
      {"", {"command 1037989", "set 14011 \"text\""}, "line -e 2: gadget 14011 does not take \"text\""},
      {"", {"set 14011 99999999999"}, "line -e 1: the value 99999999999 does not fit in a 32-bit integer"},
      {"", {"set 14011 \"open"}, "line -e 1: quoted text without its closing \""},
      {"", {"add 5140 \"A\" under \"Missing\""}, "line -e 1: no object named \"Missing\" in the document"},
      {"", {"command 1037989", "link 1008 \"Missing\""}, "line -e 2: no object named \"Missing\""},
      {"", {"command 4242"}, "line -e 1: command 4242 failed"},
      {"", {"save"}, "line -e 1: save needs a file"},
      // -e lines are counted on their own, after the script file's lines.
      {"command 1037989\nclose\n", {"close"}, "line -e 1: no dialog is open"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    // Each case writes to the same script.txt, replacing the previous case's script.
    if (!c.file.empty()) args = {"--script", Write("script.txt", c.file)};
    // Each line becomes its own -e pair, in order.
    for (const std::string& line : c.lines) args.insert(args.end(), {"-e", line});
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find("vartel-host: " + c.message), std::string::npos) << "expected: " << c.message << "\ngot: " << r.err;
  }
}

TEST_F(HostProgramTest, UnreadableScriptFileIsNamed) {
  const std::string missing = Path("missing-script.txt");
  // Both a missing file and a directory fail to read as a script.
  for (const std::string& file : {missing, dir_.string()}) {
    const RunResult r = Run({"--script", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read script file " + file), std::string::npos) << r.err;
  }
}

TEST_F(HostProgramTest, ClosedMainDialogOpensAgain) {
  const RunResult r = Run({"-e", "command 1037989", "-e", "close", "-e", "command 1037989"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  const std::string open = "dialog: open 1037989 \"Vartel V3.0\"";
  // The open comes right after the two start lines, at index 2. The close and the second open
  // follow with nothing in between.
  const int first = IndexOf(lines, open);
  const int closed = IndexOf(lines, "dialog: close 1037989", first + 1);
  const int second = IndexOf(lines, open, closed + 1);
  EXPECT_EQ(first, 2) << r.out;
  EXPECT_EQ(closed, first + 1) << r.out;
  EXPECT_EQ(second, closed + 1) << r.out;
}

// The main dialog's continent entry "OSM Search" opens the modal search dialog.
const std::vector<std::string> kOpenSearchDialog = {"command 1037989", "set 11001 20009", "press 11001"};
const std::string kSearchOpen = "dialog: open 103457989 \"OSM Search\"";
const std::string kSearchClose = "dialog: close 103457989";

TEST_F(HostProgramTest, QueuedLinesRunInsideTheModalDialogThatOpens) {
  // The lines between modal and end are queued and run only when the dialog with that number
  // opens, not where they stand in the script. The set and press after end open it. The escaped
  // quotes inside the quoted text arrive unescaped, as the printed line shows.
  const std::string script = Write("modal.txt",
                                   "command 1037989\n"
                                   "modal 103457989   # the search dialog\n"
                                   "  set 211001 \"Paris \\\"centre\\\"\"\n"
                                   "  print gadget 211001\n"
                                   "end\n"
                                   "set 11001 20009\n"
                                   "press 11001\n"
                                   "print gadget 14011\n");
  const RunResult r = Run({"--script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  const int open = IndexOf(lines, kSearchOpen);
  const int printed = IndexOf(lines, "Paris \"centre\"");
  const int close = IndexOf(lines, kSearchClose);
  ASSERT_GE(open, 0) << r.out;
  // The order must be: the open, the queued print, the close, and then the print of gadget 14011
  // that follows the press in the script.
  EXPECT_EQ(printed, open + 1) << r.out;
  EXPECT_EQ(close, printed + 1) << "the dialog is closed by its close box after its lines ran\n" << r.out;
  EXPECT_EQ(IndexOf(lines, "100"), close + 1) << "the next line runs once the modal dialog returned\n" << r.out;
}

TEST_F(HostProgramTest, ModalDialogWithNothingQueuedClosesAtOnce) {
  std::vector<std::string> args;
  for (const std::string& line : kOpenSearchDialog) args.insert(args.end(), {"-e", line});
  const RunResult r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  const int open = IndexOf(lines, kSearchOpen);
  ASSERT_GE(open, 0) << r.out;
  // With no lines queued, the modal dialog closes right after it opens, so the run never waits on
  // it.
  EXPECT_EQ(IndexOf(lines, kSearchClose), open + 1) << r.out;
}

// The failing queued line is reported with its own line number in the script file. The dialog
// still closes, and the run stops before the save, so no document is written.
TEST_F(HostProgramTest, FailureInsideModalLinesEndsTheRunAtThatLine) {
  const std::string script = Write("modal.txt",
                                   "command 1037989\n"
                                   "modal 103457989\n"
                                   "  print gadget 424242\n"
                                   "  command 1038265\n"
                                   "end\n"
                                   "set 11001 20009\n"
                                   "press 11001\n"
                                   "save\n");
  const std::string doc = Path("doc.json");
  const RunResult r = Run({"--document", doc, "--script", script});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("vartel-host: line 3: unknown gadget 424242"), std::string::npos) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  const int open = IndexOf(lines, kSearchOpen);
  ASSERT_GE(open, 0) << r.out;
  EXPECT_EQ(IndexOf(lines, kSearchClose), open + 1) << "the modal dialog still closes\n" << r.out;
  EXPECT_FALSE(fs::exists(doc)) << "no line after the failed one runs";
}

TEST_F(HostProgramTest, GeneratorCacheIsSavedWithTheGrowthOfTheFrame) {
  const std::string doc = Path("sweep.json");
  const RunResult r = Run({"--document", doc, "-e", "command 1038265", "-e", "add 5182 \"Arc\" under \"Vartel SweepObject\"",
                           "-e", "frame 50", "-e", "save"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The saved "name" is the file name only, and "folder" is the directory that holds it.
  const Json saved = Json::parse(Read(doc));
  EXPECT_EQ(saved["name"], "sweep.json");
  EXPECT_EQ(saved["folder"], fs::path(doc).parent_path().string());
  EXPECT_EQ(saved["active"], "Vartel SweepObject");
  ASSERT_EQ(saved["objects"].size(), 1u);
  const Json& generator = saved["objects"][0];
  EXPECT_EQ(generator["type"], 1038265);
  ASSERT_EQ(generator["children"].size(), 1u);
  EXPECT_EQ(generator["children"][0]["type"], 5182);
  EXPECT_EQ(generator["children"][0]["name"], "Arc");
  ASSERT_TRUE(generator.contains("cache")) << generator.dump(2);
  EXPECT_EQ(generator["cache"]["type"], 5118);
  // At frame 50 the cache's parameter 1002 holds 0.5. At frame 100 the printed scene shows 1.0, so
  // the value follows the frame that was evaluated.
  EXPECT_EQ(generator["cache"]["params"]["1002"], Json({{"float", 0.5}}));
  EXPECT_FALSE(generator["children"][0].contains("cache")) << "cache only where there is one";
  EXPECT_FALSE(generator.contains("points")) << "points only for point splines";
}

TEST_F(HostProgramTest, SavedSceneLoadsBackToTheSameJson) {
  // Draw Line from 48 N 2 E to 40 N 74 W with sphere markers and the animated sweep:
  // layers, a material, tags, links, a generator with its cache and placed objects.
  const std::string script = Write("draw.txt",
                                   "command 1037989\n"
                                   "set 11004 48\n"
                                   "set 11007 2\n"
                                   "set 12004 40\n"
                                   "set 12007 74\n"
                                   "set 12011 11012\n"
                                   "set 14031 14032\n"
                                   "set 20101 20104\n"
                                   "press 100014\n"
                                   "frame 50\n"
                                   "save\n");
  const std::string first = Path("scene.json");
  // The Draw Line script builds layers, a material and three top-level objects, and the three
  // later runs compare their output byte for byte with this first save.
  RunResult r = Run({"--document", first, "--script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string saved = Read(first);
  const Json json = Json::parse(saved);
  ASSERT_EQ(json["layers"].size(), 2u) << saved;
  ASSERT_EQ(json["materials"].size(), 1u) << saved;
  ASSERT_EQ(json["objects"].size(), 3u) << saved;

  // Saved again by a new run that loaded it, under its own name and to another file.
  const std::string second = Path("again.json");
  // A file name after save is quoted, so a path with spaces still parses as one word.
  r = Run({"--document", first, "-e", "save \"" + second + "\""});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(second), saved);
  // And once more from the copy, saving over the file it loaded.
  r = Run({"--document", first, "-e", "frame 50", "-e", "save"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(first), saved) << "evaluating the same frame keeps the cache";
}

TEST_F(HostProgramTest, LoadedDocumentKeepsEveryKindOfValue) {
  const std::string doc = Path("kinds.json");
  const Json zero = Json::array({0.0, 0.0, 0.0});
  // Every object shares this matrix, so only the parameters, tags, points and children differ
  // between objects.
  const Json axes = Json::array({Json::array({0.5, 0.0, 0.0}), Json::array({1.0, 0.0, 0.0}),
                                 Json::array({0.0, 1.0, 0.0}), Json::array({0.0, 0.0, 1.0})});
  // ordered_json keeps keys in the order they are set, so dump writes them in this order and the
  // host must save them in the same order for the byte-for-byte check.
  auto object = [&](int type, const std::string& name, const Json& layer, const Json& params) {
    Json o;
    o["type"] = type;
    o["name"] = name;
    o["layer"] = layer;
    o["matrix"] = axes;
    o["position"] = Json::array({0.5, 0.0, 0.0});
    o["rotation"] = zero;
    o["scale"] = Json::array({1.0, 1.0, 1.0});
    o["params"] = params;
    o["tags"] = Json::array();
    return o;
  };
  // The link in parameter 898 names the nested layer "Child", so links are looked up by name
  // across objects, materials and layers.
  Json spline = object(5101, "Outline", "Child", Json{{"898", {{"link", "Child"}}}});
  spline["points"] = Json::array({Json::array({1.0, 2.0, 3.0}), Json::array({-4.25, 0.0, 1e-9}), zero});
  // Each segment is a point count with a flag, and the counts add up to the three points above.
  spline["segments"] = Json::array({Json::array({2, true}), Json::array({1, false})});
  spline["children"] = Json::array();
  // The name carries quotes and a non-ASCII letter, and a null layer means the object is on no
  // layer. The parameters cover every value kind: int, float, vector, multi-line text, links to an
  // object, to a material and to nothing, and a time.
  Json holder = object(5140, "Holder \"quoted\" é", nullptr,
                       Json{{"7", {{"int", -3}}},
                            {"8", {{"float", 0.1}}},
                            {"9", {{"vector", Json::array({1.0, -2.0, 3.5})}}},
                            {"10", {{"text", "two\nlines"}}},
                            {"11", {{"link", "Outline"}}},
                            {"12", {{"link", "Red"}}},
                            {"13", {{"link", nullptr}}},
                            {"14", {{"time", Json::array({3.0, 25.0})}}}});
  holder["tags"] = Json::array({Json{{"type", 5616}, {"params", Json{{"1010", {{"link", "Red"}}}}}}});
  holder["children"] = Json::array({spline});
  Json layer = {{"name", "Top"}, {"bits", 2}, {"color", Json::array({255.0, 0.0, 0.0})}};
  layer["children"] = Json::array({Json{{"name", "Child"}, {"bits", 0}, {"color", Json::array({0.0, 0.0, 255.0})},
                                        {"children", Json::array()}}});
  Json input;
  input["name"] = "kinds.json";
  input["folder"] = dir_.string();
  input["fps"] = 25;
  input["time"] = Json::array({3.0, 25.0});
  input["active"] = "Outline";
  input["layers"] = Json::array({layer});
  input["materials"] =
      Json::array({Json{{"type", 5703}, {"name", "Red"}, {"params", Json{{"2100", {{"vector", Json::array({1.0, 0.0, 0.0})}}}}}}});
  input["objects"] = Json::array({holder});
  // The saved text must equal this dump exactly, with its two-space indent and final newline.
  const std::string text = input.dump(2) + "\n";
  Write("kinds.json", text);

  const RunResult r = Run({"--document", doc, "-e", "save"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(doc), text);
}

TEST_F(HostProgramTest, DocumentThatIsNotOfTheFormFailsWithAMessage) {
  // Each document breaks one rule: it is empty, not JSON, or has a top-level array, a wrong type,
  // a parameter key that is not a number, an int with a fraction, a link to a missing object,
  // points on an object type that takes none, a point of two numbers, an active name that matches
  // no object, a layer without a name, fps 0, or a time whose second number is 0.
  const std::vector<std::string> contents = {
      "",
      "{ not json",
      "[]",
      R"({"layers": [], "materials": [], "objects": 5})",
      R"({"layers": [], "materials": [], "objects": [{"type": "5140", "name": "A"}]})",
      R"({"layers": [], "materials": [], "objects": [{"type": 5140, "name": "A", "params": {"x": {"int": 1}}}]})",
      R"({"layers": [], "materials": [], "objects": [{"type": 5140, "name": "A", "params": {"5": {"int": 1.5}}}]})",
      R"({"layers": [], "materials": [], "objects": [{"type": 5140, "name": "A", "params": {"5": {"link": "B"}}}]})",
      R"({"layers": [], "materials": [], "objects": [{"type": 5140, "name": "A", "points": [[0, 0, 0]]}]})",
      R"({"layers": [], "materials": [], "objects": [{"type": 5101, "name": "A", "points": [[0, 0]]}]})",
      R"({"layers": [], "materials": [], "objects": [], "active": "A"})",
      R"({"layers": [{"bits": 1}], "materials": [], "objects": []})",
      R"({"fps": 0, "layers": [], "materials": [], "objects": []})",
      R"({"time": [3.0, 0.0], "layers": [], "materials": [], "objects": []})",
  };
  const std::string doc = Path("bad.json");
  for (const std::string& content : contents) {
    Write("bad.json", content);
    const RunResult r = Run({"--document", doc, "-e", "save"});
    EXPECT_EQ(r.status, 1) << content;
    EXPECT_NE(r.err.find("vartel-host: "), std::string::npos) << content;
    EXPECT_NE(r.err.find(doc), std::string::npos) << content << ": " << r.err;
    // The file must be unchanged, which proves the -e save never ran.
    EXPECT_EQ(Read(doc), content) << "the script does not run on a document that did not load";
  }
  // A directory named as the document fails too, and the message names it.
  fs::create_directory(Path("folder.json"));
  const RunResult r = Run({"--document", Path("folder.json")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(Path("folder.json")), std::string::npos) << r.err;
}

// A script that nests count null objects ("o0" at the top, each next one under the one before),
// then runs tail.
std::string NestedNulls(int count, const std::string& tail) {
  // With count 3 the script adds "o0", then "o1" under "o0" and "o2" under "o1", so the chain is
  // three levels deep and its last name is "o" followed by count - 1.
  std::string script = "add 5140 \"o0\"\n";
  for (int i = 1; i < count; ++i) {
    script += "add 5140 \"o" + std::to_string(i) + "\" under \"o" + std::to_string(i - 1) + "\"\n";
  }
  return script + tail;
}

// Save never writes a tree deeper than load reads (1001 levels, the top one included), and
// `add` nests no deeper: what is saved loads again, and what cannot be the old document keeps.
TEST_F(HostProgramTest, SaveWritesNoTreeDeeperThanLoadReads) {
  // A sweep generator at the given level under the chain, its cache two levels deeper.
  auto generatorAt = [](int level) {
    return NestedNulls(level, "add 1038265 \"S\" under \"o" + std::to_string(level - 1) +
                                  "\"\nadd 5140 \"C\" under \"S\"\nframe 1\nsave\n");
  };
  const struct {
    const char* what;
    std::string script;
    std::string failure;  // empty when the save succeeds
  } cases[] = {
      {"1001 levels", NestedNulls(1001, "save\n"), ""},
      {"1002 levels", NestedNulls(1002, "save\n"), "line 1002: objects nested too deeply (more than 1001 levels)"},
      {"a cache down to level 1000", generatorAt(998), ""},
      {"a cache down to level 1001", generatorAt(999),
       "line 1003: cannot write " + Path("deep.json") + ": objects nested too deeply (more than 1001 levels)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a freshly saved empty document, so "old" is known and a failed save
    // can be shown to leave it unchanged.
    fs::remove(Path("deep.json"));
    ASSERT_EQ(Run({"--document", Path("deep.json"), "-e", "save"}).status, 0);
    const std::string old = Read(Path("deep.json"));
    RunResult r = Run({"--document", Path("deep.json"), "--script", Write("deep.vscript", c.script)});
    if (c.failure.empty()) {
      ASSERT_EQ(r.status, 0) << r.err;
      // Loading the saved file again proves that load accepts every depth that save wrote.
      r = Run({"--document", Path("deep.json"), "-e", "print scene"});
      EXPECT_EQ(r.status, 0) << "what is saved loads: " << r.err;
      EXPECT_NE(Read(Path("deep.json")), old);
    } else {
      EXPECT_EQ(r.status, 1);
      // The whole of standard error must be this one line, so no other message may come with it.
      EXPECT_EQ(r.err, "vartel-host: " + c.failure + "\n");
      EXPECT_EQ(Read(Path("deep.json")), old);
    }
  }
}

// Only the first press falls while logging is held. The log for trip.json is trip.txt, and the
// typed 48 from gadget 11004 shows as +48:0:0.
TEST_F(HostProgramTest, LoggingKeyHeldWhilePressingDrawLineLogsTheConnection) {
  const std::string doc = Path("trip.json");
  const RunResult r = Run({"--document", doc, "-e", "command 1037989", "-e", "set 11004 48", "-e", "hold logging", "-e",
                           "press 100014", "-e", "release logging", "-e", "press 100014"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the press while the key was held is logged: both typed sides, From first.
  EXPECT_EQ(Read(Path("trip.txt")), "Custom ,+48:0:0 - +0:0:0 > Custom ,+0:0:0 - +0:0:0 \n");
}

// Script lines that add n null objects.
std::vector<std::string> AddNulls(int n) {
  std::vector<std::string> args;
  // The names differ only by number, so each add makes a separate top-level object.
  for (int i = 0; i < n; ++i) args.insert(args.end(), {"-e", "add 5140 \"Null " + std::to_string(i) + "\""});
  return args;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Sorted, so the comparisons do not depend on the order the directory lists its files in.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(HostProgramTest, SaveOnAFullDiskKeepsTheOldDocumentAndSaysWhy) {
  fs::create_directory(Path("docs"));
  const std::string doc = Path("docs/scene.json");
  std::vector<std::string> args = {"--document", doc};
  for (const std::string& a : AddNulls(1)) args.push_back(a);
  args.insert(args.end(), {"-e", "save"});
  RunResult r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string old = Read(doc);

  // The disk takes 200 bytes more than the old document; the new one needs far more.
  args = {"--document", doc};
  for (const std::string& a : AddNulls(20)) args.push_back(a);
  args.insert(args.end(), {"-e", "save"});
  // RunHost is called directly so that the file size limit can be passed, so the --writable pair
  // that Run would add is put in by hand.
  args.insert(args.begin(), {"--writable", Path("writable")});
  r = vtest::RunHost(args, dir_.string(), 60, static_cast<long long>(old.size()) + 200);
  EXPECT_EQ(r.status, 1);
  // The 20 adds are lines -e 1 to -e 20, so the save is -e 21. "File too large" is the system's
  // text for a write past the limit.
  EXPECT_NE(r.err.find("vartel-host: line -e 21: cannot write " + doc + ": File too large"), std::string::npos)
      << r.err;
  EXPECT_EQ(Read(doc), old);
  // Only the document may be in the folder afterwards, so nothing the failed save wrote stays
  // beside it.
  EXPECT_EQ(FilesIn(Path("docs")), std::vector<std::string>{"scene.json"}) << "no temporary file is left";

  // Without the limit the same save replaces it.
  r = Run({"--document", doc, "-e", "add 5140 \"More\"", "-e", "save"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Read(doc), old);
  EXPECT_TRUE(Json::accept(Read(doc)));
  EXPECT_EQ(FilesIn(Path("docs")), std::vector<std::string>{"scene.json"});
}

TEST_F(HostProgramTest, SaveThatCannotReplaceTheFileNamesItAndTheReason) {
  fs::create_directory(Path("docs"));
  fs::create_directory(Path("docs/taken.json"));
  Write("docs/taken.json/inside", "kept");
  // An existing directory and a missing parent folder each fail with the system's reason, and the
  // directory's contents stay as they were.
  const FileAndReason cases[] = {
      {Path("docs/taken.json"), "Is a directory"},
      {Path("docs/missing/scene.json"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run({"-e", "save \"" + c.file + "\""});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.err.find("cannot write " + c.file + ": " + c.reason), std::string::npos) << r.err;
  }
  EXPECT_EQ(Read(Path("docs/taken.json/inside")), "kept");
  EXPECT_EQ(FilesIn(Path("docs")), std::vector<std::string>{"taken.json"}) << "no temporary file is left";
}

TEST_F(HostProgramTest, SaveKeepsTheFilesPermissionsAndWritesThroughALink) {
  const std::string real = Path("real.json");
  const std::string link = Path("link.json");
  ASSERT_EQ(Run({"--document", real, "-e", "save"}).status, 0);
  // Permission 0640 is set by hand so that the check below can tell it apart from the permissions
  // a new file would get.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real, link);

  const RunResult r = Run({"--document", link, "-e", "add 5140 \"A\"", "-e", "save"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(Read(real).find("\"A\""), std::string::npos);
  // Masking with perms::all compares only the permission bits and ignores the file type.
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A pipe (or a device) named as the file to save is written into, never replaced by a plain file.
TEST_F(HostProgramTest, SaveIntoAPipeWritesThroughItAndKeepsThePipe) {
  const std::string pipe = Path("pipe.json");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Held open for reading so the host's open never waits; the small document fits the pipe.
  const int readEnd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(readEnd, 0);
  const RunResult r = Run({"--document", Path("doc.json"), "-e", "add 5140 \"A\"", "-e", "save \"" + pipe + "\""});
  std::string received;
  char buffer[4096];
  // The loop ends when read returns 0, because the host has closed its write end, or -1 on an
  // empty non-blocking pipe. Reading only after the run works because the document fits the pipe's
  // buffer.
  for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
  ::close(readEnd);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_NE(received.find("\"A\""), std::string::npos) << received;
}

// A save that meets the file size limit (`ulimit -f`) at the first, a middle or the last write
// of the document fails with the reason and leaves the folder as it was; the limit's signal
// does not end vartel-host.
TEST_F(HostProgramTest, SaveAtTheFileSizeLimitFailsAndLeavesTheFolderAsItWas) {
  // Without --document the saved text does not depend on the file it goes to.
  std::vector<std::string> args = {"--writable", Path("writable")};
  for (const std::string& a : AddNulls(40)) args.push_back(a);
  std::vector<std::string> whole = args;
  whole.insert(whole.end(), {"-e", "save \"" + Path("whole.json") + "\""});
  ASSERT_EQ(vtest::RunHost(whole, dir_.string()).status, 0);
  const long long size = static_cast<long long>(Read(Path("whole.json")).size());
  // More than 20000 bytes means the save takes several writes, so the limits below fall on the
  // first, a middle and the last one.
  ASSERT_GT(size, 20000) << "large enough for several writes";

  fs::create_directory(Path("docs"));
  const std::string doc = Path("docs/scene.json");
  args.insert(args.end(), {"-e", "save \"" + doc + "\""});
  for (const bool withOld : {false, true}) {
    if (withOld) Write("docs/scene.json", "{\"old\": true}\n");
    // A limit of size - 1 lets every byte but the last through. With no old document the folder
    // must stay empty, and with one, the old text must remain.
    for (const long long limit : {1000LL, size / 2, size - 1}) {
      const RunResult r = vtest::RunHost(args, dir_.string(), 60, limit);
      EXPECT_EQ(r.status, 1) << "limit " << limit << ": " << r.err;
      EXPECT_NE(r.err.find("cannot write " + doc + ": File too large"), std::string::npos) << r.err;
      EXPECT_EQ(FilesIn(Path("docs")), withOld ? std::vector<std::string>{"scene.json"} : std::vector<std::string>{})
          << "limit " << limit;
      if (withOld) {
        EXPECT_EQ(Read(doc), "{\"old\": true}\n") << "limit " << limit;
      }
    }
  }
}

TEST_F(HostProgramTest, SaveTakesAFileNameOfTheLongestLengthTheSystemAllows) {
  fs::create_directory(Path("docs"));
  // 250 + 5 = 255 bytes. The file must be created and later replaced under that name, with no
  // other name left in the folder.
  const std::string name = std::string(250, 'n') + ".json";  // 255 bytes
  const std::string doc = Path("docs/" + name);
  RunResult r = Run({"--document", doc, "-e", "save"});
  ASSERT_EQ(r.status, 0) << "a new file: " << r.err;
  r = Run({"--document", doc, "-e", "add 5140 \"A\"", "-e", "save"});
  ASSERT_EQ(r.status, 0) << "replaced: " << r.err;
  EXPECT_NE(Read(doc).find("\"A\""), std::string::npos);
  EXPECT_EQ(FilesIn(Path("docs")), std::vector<std::string>{name});
}

TEST_F(HostProgramTest, SaveThroughALinkToAFileNotThereYetCreatesTheFileAndKeepsTheLink) {
  fs::create_directory(Path("docs"));
  // The link holds a relative path to a file that does not exist yet. After the save the link must
  // still hold that same text, and the file it points to must exist.
  fs::create_symlink("docs/scene.json", Path("current.json"));
  const RunResult r = Run({"-e", "add 5140 \"A\"", "-e", "save \"" + Path("current.json") + "\""});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::read_symlink(Path("current.json")), "docs/scene.json");
  EXPECT_NE(Read(Path("docs/scene.json")).find("\"A\""), std::string::npos);
  EXPECT_EQ(FilesIn(Path("docs")), std::vector<std::string>{"scene.json"});
}

TEST_F(HostProgramTest, SaveKeepsTheFilesOwnerAndGroup) {
  // The owner and group numbers below need not belong to any account; only the numbers are
  // compared after the save.
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file to another owner";
  const std::string doc = Path("scene.json");
  ASSERT_EQ(Run({"--document", doc, "-e", "save"}).status, 0);
  ASSERT_EQ(::chown(doc.c_str(), 4321, 4322), 0);
  const RunResult r = Run({"--document", doc, "-e", "add 5140 \"A\"", "-e", "save"});
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat(doc.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_NE(Read(doc).find("\"A\""), std::string::npos);
}

// Draw Line from the dialog's default places with the logging key held.
const std::vector<std::string> kLoggedDrawLine = {"-e", "command 1037989", "-e", "set 11004 48",
                                                  "-e", "hold logging",    "-e", "press 100014"};

// For a document named scene.txt the log becomes scene.txt.txt, so the logged line goes to a file
// of its own and the document keeps its saved text.
TEST_F(HostProgramTest, DocumentNamedLikeItsLogIsNeverLoggedInto) {
  fs::create_directory(Path("D"));
  const std::string doc = Path("D/scene.txt");
  ASSERT_EQ(Run({"--document", doc, "-e", "save"}).status, 0);
  const std::string saved = Read(doc);

  std::vector<std::string> args = {"--document", doc};
  args.insert(args.end(), kLoggedDrawLine.begin(), kLoggedDrawLine.end());
  RunResult r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(doc), saved);
  EXPECT_EQ(Lines(Read(Path("D/scene.txt.txt"))).size(), 1u);

  r = Run({"--document", doc, "-e", "print scene"});
  EXPECT_EQ(r.status, 0) << "the document still loads: " << r.err;
}

// The line that Draw Line logs for a From place typed as latitude +DEG:MIN:SEC.
std::string TypedLogLine(int deg, int min, int sec) {
  // Only the From latitude varies; every other place in the line is zero, as written with the
  // dialog's other fields left unset.
  return "Custom ,+" + std::to_string(deg) + ":" + std::to_string(min) + ":" + std::to_string(sec) +
         " - +0:0:0 > Custom ,+0:0:0 - +0:0:0 ";
}

// A logged line that meets the file size limit anywhere is written whole or not at all, with
// the reason on the console; the connection is built all the same.
TEST_F(HostProgramTest, LoggedDrawLineOnAFullDiskLeavesNoPartOfItsLine) {
  const std::string doc = Path("trip.json");
  std::string log;
  for (int i = 0; i < 200; ++i) log += "France,Paris > Peru,Lima \n";
  const std::string line = TypedLogLine(48, 0, 0) + "\n";
  // With limit = size no byte of the line fits; size + 10 takes part of it; size + length - 1
  // takes all but the newline; only size + length fits it whole.
  const long long size = static_cast<long long>(log.size()), length = static_cast<long long>(line.size());
  const struct {
    long long limit;
    bool written;
  } cases[] = {{size, false}, {size + 10, false}, {size + length - 1, false}, {size + length, true}};

  std::vector<std::string> args = {"--writable", Path("writable"), "--document", doc};
  args.insert(args.end(), kLoggedDrawLine.begin(), kLoggedDrawLine.end());
  args.insert(args.end(), {"-e", "print scene"});
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    // The log is rewritten before each case, so every case starts from the same 200 lines.
    Write("trip.txt", log);
    const RunResult r = vtest::RunHost(args, dir_.string(), 60, c.limit);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("ConnectionLayer"), std::string::npos) << "the connection is built all the same\n" << r.out;
    const int said =
        IndexOf(Lines(r.out), "console: Cannot write the connection log " + Path("trip.txt") + ": File too large");
    EXPECT_EQ(said >= 0, !c.written) << r.out;
    EXPECT_EQ(Read(Path("trip.txt")), c.written ? log + line : log);
  }
}

// Ten processes log into one log at once, four of them past the file size limit: each of
// their failed lines is taken back alone, and every line of the others stays, whole.
TEST_F(HostProgramTest, LogLinesThatFailTakeNoLineOfOtherProcesses) {
  // Ten writers with 600 lines each: writers 0 to 3 run under the limit and 4 to 9 without one.
  constexpr int kWriters = 10, kFailing = 4, kLines = 600;
  std::string old;
  // Larger than what the failing writers print, which the limit bounds too.
  while (old.size() < 256 * 1024) old += "France,Paris > Peru,Lima \n";
  Write("trip.txt", old);
  // The first failing line is cut short by the limit; the later ones fail whole.
  const long long limit = static_cast<long long>(old.size()) + 10;

  // Writer w logs its lines at latitude +w:i/60:i%60.
  std::vector<std::string> expected;
  for (int w = 0; w < kWriters; ++w) {
    std::string script = "command 1037989\nhold logging\nset 11004 " + std::to_string(w) + "\n";
    for (int i = 0; i < kLines; ++i) {
      script += "set 11005 " + std::to_string(i / 60) + "\nset 11006 " + std::to_string(i % 60) + "\npress 100014\n";
      // Writer w's line i has latitude +w:i/60:i%60, with i/60 from 0 to 9 and i%60 from 0 to 59,
      // so every expected line is different and the set differences below are exact.
      if (w >= kFailing) expected.push_back(TypedLogLine(w, i / 60, i % 60));
    }
    Write("writer" + std::to_string(w), script);
  }
  // Sized up front, so each thread writes only its own element and no two threads touch the same
  // value.
  std::vector<RunResult> runs(kWriters);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      runs[static_cast<std::size_t>(w)] =
          vtest::RunHost({"--writable", Path("writable"), "--document", Path("trip.json"), "--script",
                          Path("writer" + std::to_string(w))},
                         dir_.string(), 300, w < kFailing ? limit : -1);
    });
  }
  for (std::thread& t : writers) t.join();

  const std::string cannot = "console: Cannot write the connection log " + Path("trip.txt") + ": File too large";
  for (int w = 0; w < kWriters; ++w) {
    const RunResult& r = runs[static_cast<std::size_t>(w)];
    ASSERT_EQ(r.status, 0) << "writer " << w << ": " << r.err;
    const std::vector<std::string> out = Lines(r.out);
    // Each failing writer reports every one of its 600 lines, and the others report none.
    EXPECT_EQ(std::count(out.begin(), out.end(), cannot), w < kFailing ? kLines : 0) << "writer " << w;
  }
  const std::string log = Read(Path("trip.txt"));
  // The old text must still be the log's exact prefix, and a final newline means no cut line was
  // left at the end.
  ASSERT_EQ(log.compare(0, old.size(), old), 0) << "the old lines stay";
  ASSERT_EQ(log.back(), '\n') << "no part of a line";
  std::vector<std::string> added = Lines(log.substr(old.size()));
  std::sort(added.begin(), added.end());
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> lost, foreign;
  // lost holds expected lines that are missing, and foreign holds lines that were cut, came from a
  // failing writer or are not expected. A message after EXPECT is built only when the check fails,
  // so front() is never called on an empty vector.
  std::set_difference(expected.begin(), expected.end(), added.begin(), added.end(), std::back_inserter(lost));
  std::set_difference(added.begin(), added.end(), expected.begin(), expected.end(), std::back_inserter(foreign));
  EXPECT_TRUE(lost.empty()) << lost.size() << " lines lost, such as " << lost.front();
  EXPECT_TRUE(foreign.empty()) << foreign.size() << " lines cut or not written, such as " << foreign.front();
  // Equal sizes also rule out a line written twice, which the set differences of sorted lists
  // would not catch.
  EXPECT_EQ(added.size(), expected.size()) << "each line once";
}

// A batch file that cannot be read is named on the console with the reason; the run log keeps
// the text of the freshly opened dialog and nothing is built. What is no regular file counts as
// unreadable, and opening it never waits: a pipe with no writer would hold the run for ever,
// one with a writer would be read as empty.
TEST_F(HostProgramTest, BatchFileThatCannotBeReadIsNamedWithTheReason) {
  fs::create_directory(Path("routes.txt"));
  ASSERT_EQ(::mkfifo(Path("unwritten.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Path("written.txt").c_str(), 0600), 0);
  // Read and write end in one, so the open never waits; the line fits the pipe.
  const int writer = ::open(Path("written.txt").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string line = "France,Paris\r\n";
  ASSERT_EQ(::write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  const FileAndReason cases[] = {
      {Path("routes.txt"), "Is a directory"},
      {Path("unwritten.txt"), "Not a regular file"},
      {Path("written.txt"), "Not a regular file"},
      {"/dev/stdin", "Not a regular file"},  // the tests' standard input is /dev/null
  };
  for (const auto& c : cases) {
    // Each run has 20 seconds, and timedOut below catches a host that waits on the pipe. The print
    // of gadget 40012 shows the run log right after the message.
    const RunResult r = vtest::RunHost({"--writable", Path("writable"), "-e", "command 1037989", "-e",
                                        "set 40011 \"" + c.file + "\"", "-e", "press 40011", "-e", "print gadget 40012",
                                        "-e", "close", "-e", "print scene"},
                                       dir_.string(), 20);
    ASSERT_FALSE(r.timedOut) << c.file;
    ASSERT_EQ(r.status, 0) << c.file << ": " << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    const int said = IndexOf(lines, "console: Cannot read the batch file " + c.file + ": " + c.reason);
    ASSERT_GE(said, 0) << r.out;
    // The run log holds only the text of the newly opened dialog, so nothing was read from the
    // file.
    EXPECT_EQ(IndexOf(lines, "File Input:\\n", said), said + 1) << r.out;
    EXPECT_GE(IndexOf(lines, "objects: none", said), 0) << r.out;
  }
  ::close(writer);
}

// Texts from outside (a batch file's city, a search answer's place names) keep every printed
// text on its line: backslashes and control characters are escaped, line breaks as \n.
TEST_F(HostProgramTest, PrintedTextsEscapeBackslashesAndControlCharacters) {
  vtest::FixtureHttpServer server;
  ::setenv("VARTEL_SEARCH_URL", server.BaseUrl().c_str(), 1);
  struct Case {
    std::string batchLine;  // without its CR LF
    std::vector<vtest::FixturePlace> answer;
    std::vector<std::string> expected;  // lines that must appear whole
  };
  const std::vector<Case> cases = {
      // One place found: its name in the run log, the city's marker in the scene.
      {"Nowhere,Back\\slash\tTown",
       {{"1", "2", "Tab\tCR\rC0\x01" "DEL\x7F" "C1\xC2\x85" "Back\\slash"}},
       {"File Input.\\n\\nNowhere,Back\\\\slash\\tTown\\n  *Tab\\tCR\\rC0\\x01DEL\\x7FC1\\u0085Back\\\\slash\\n\\nReady.",
        "  \"Nowhere - Back\\\\slash\\tTown\" type 5140 layer \"CityLayer\" position (99.9239, 1.74524, 3.48942)"}},
      // Nothing found: the typed names in the message box.
      {"Nowhere,Bell\x07" "City", {}, {"message: Country - City not found: Nowhere - Bell\\x07City"}},
      // A quote inside a quoted scene name is escaped, so the name ends where it seems to.
      {"Nowhere,Quote\"Town",
       {{"1", "2", "Quote Town"}},
       {"  \"Nowhere - Quote\\\"Town\" type 5140 layer \"CityLayer\" position (99.9239, 1.74524, 3.48942)"}},
  };
  for (const Case& c : cases) {
    // Each case replaces the /search answer before its run, so every run sees only its own places.
    server.Serve("/search", vtest::FixtureRoute{200, vtest::SearchAnswer(c.answer), {}, false});
    // The batch line ends with CR LF, which does not appear in the printed name.
    const std::string batch = Write("batch.txt", c.batchLine + "\r\n");
    const RunResult r = Run({"-e", "command 1037989", "-e", "set 40011 \"" + batch + "\"", "-e", "press 40011", "-e",
                             "print gadget 40012", "-e", "close", "-e", "print scene"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    for (const std::string& line : c.expected) EXPECT_GE(IndexOf(lines, line), 0) << "expected: " << line << "\n" << r.out;
  }
  ::unsetenv("VARTEL_SEARCH_URL");
}

// The search dialog lists the service's UTF-8 names decoded, and OK takes the listed place
// with the names of the search that found it: a later search whose download fails and texts
// typed afterwards do not rename it.
TEST_F(HostProgramTest, SearchDialogKeepsTheListedPlaceWithTheNamesThatFoundIt) {
  vtest::FixtureHttpServer server;
  // The Paris search gets one place with a UTF-8 name. Any other search, here Peru and Lima, gets
  // a 500, which shows as the download error message right after the listed name.
  server.Serve("/search?format=xml&city=Paris&country=France",
               vtest::FixtureRoute{200, vtest::SearchAnswer({{"48.8566", "2.3522", "Paris, \xC3\x8Ele-de-France, France"}}), {}, false});
  server.Serve("/search", vtest::FixtureRoute{500, "overloaded", {}, false});
  // After the failed Lima search, Cuzco is typed and OK (211005) is pressed. The object built must
  // still be named after France and Paris, and neither Lima nor Cuzco may appear anywhere in the
  // output.
  const std::string script = Write("search.txt",
                                   "command 1037989\n"
                                   "modal 103457989\n"
                                   "  set 211003 \"France\"\n"
                                   "  set 211001 \"Paris\"\n"
                                   "  press 211004\n"
                                   "  print gadget 212004\n"
                                   "  set 211003 \"Peru\"\n"
                                   "  set 211001 \"Lima\"\n"
                                   "  press 211004\n"
                                   "  set 211001 \"Cuzco\"\n"
                                   "  press 211005\n"
                                   "end\n"
                                   "set 11001 20009\n"
                                   "press 11001\n"
                                   "press 100014\n"
                                   "print scene\n");
  const RunResult r = RunSearching(server, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  const int listed = IndexOf(lines, "212005 \"Paris, \xC3\x8Ele-de-France, France\"");
  EXPECT_GE(listed, 0) << r.out;
  EXPECT_EQ(IndexOf(lines, "message: Error downloading OSM result! \\n(Internet Connection?)"), listed + 1) << r.out;
  EXPECT_GE(IndexOf(lines, "  \"France - Paris\" type 5140 layer \"CityLayer\" position (65.7394, 75.3063, 2.70007)"), 0)
      << r.out;
  EXPECT_EQ(r.out.find("Lima"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Cuzco"), std::string::npos) << r.out;
}

// A File Input run shows the service's UTF-8 names decoded in its choice dialog and its log.
TEST_F(HostProgramTest, FileInputShowsTheSearchedNamesDecoded) {
  vtest::FixtureHttpServer server;
  // The second search answers two places, the first with a byte that is not UTF-8, which shows as
  // U+FFFD. Setting 212004 to 212006 picks the second, and the log marks the chosen place with
  // '*'.
  server.Serve("/search?format=xml&city=Reykjaland&country=Iceland",
               vtest::FixtureRoute{200, vtest::SearchAnswer({{"64.1466", "-21.9426", vtest::kReykjavikUtf8}}), {}, false});
  server.Serve("/search?format=xml&city=Twice&country=Iceland",
               vtest::FixtureRoute{200, vtest::SearchAnswer({{"1", "2", "Bad \xE9 byte"}, {"0", "0", vtest::kReykjavikUtf8}}),
                                   {}, false});
  const std::string batch = Write("batch.txt", "Iceland,Reykjaland\r\nIceland,Twice\r\n");
  const std::string script = Write("run.txt",
                                   "command 1037989\n"
                                   "set 40011 \"" + batch + "\"\n"
                                   "modal 103467989\n"
                                   "  print gadget 212004\n"
                                   "  set 212004 212006\n"
                                   "  print gadget 212004\n"
                                   "  press 211005\n"
                                   "end\n"
                                   "press 40011\n"
                                   "print gadget 40012\n");
  const RunResult r = RunSearching(server, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string reykjavik = vtest::kReykjavikUtf8;
  const std::vector<std::string> lines = Lines(r.out);
  const int listed = IndexOf(lines, "212005 \"Bad \xEF\xBF\xBD byte\"");
  EXPECT_GE(listed, 0) << r.out;
  EXPECT_EQ(IndexOf(lines, "212006 \"" + reykjavik + "\""), listed + 1) << r.out;
  EXPECT_GE(IndexOf(lines, "File Input.\\n\\nIceland,Reykjaland\\n  *" + reykjavik + "\\nIceland,Twice\\n   Bad \xEF\xBF\xBD byte\\n  *" +
                               reykjavik + "\\n\\nReady."),
            0)
      << r.out;
}

// Each shown event is one line; a dialog title stands between quotes that read back whole.
TEST(EventLines, EachEventIsOneLineAndATitleReadsBackWhole) {
  // Plain texts in the table, each event built in the loop: g++ 12 at -O3 takes the strings of
  // a table of events for uninitialized.
  const struct {
    host::EventKind kind;
    const char* text;
    host::Int32 code;
    const char* line;
  } cases[] = {
      {host::EventKind::kConsole, "two\nlines", 0, "console: two\\nlines"},
      {host::EventKind::kMessage, "Tab\there", 48, "message: Tab\\there"},
      {host::EventKind::kDialogOpen, "Say \"hi\"", 7, "dialog: open 7 \"Say \\\"hi\\\"\""},
      {host::EventKind::kDialogClose, "", 7, "dialog: close 7"},
      {host::EventKind::kPointer, "", 3, ""},
  };
  // A pointer event makes an empty string, and the other kinds become one line each with their
  // text escaped.
  for (const auto& c : cases) EXPECT_EQ(app::EventLine(host::Event{c.kind, c.text, c.code}), c.line);
}

TEST_F(HostProgramTest, PrintSceneShowsObjectsLayersAndMaterials) {
  const RunResult r = Run({"-e", "command 1038265", "-e", "add 5182 \"Arc\" under \"Vartel SweepObject\"", "-e",
                           "frame 100", "-e", "print scene"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  const int objects = IndexOf(lines, "objects:");
  ASSERT_GE(objects, 0) << r.out;
  // The sweep generator must be the first object listed. Empty layer and material lists print as
  // "none" after the objects.
  EXPECT_NE(lines[static_cast<std::size_t>(objects + 1)].find("\"Vartel SweepObject\" type 1038265"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("cache:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1002=1.0"), std::string::npos) << "the growth at the end frame\n" << r.out;
  EXPECT_GT(IndexOf(lines, "layers: none"), objects) << r.out;
  EXPECT_GT(IndexOf(lines, "materials: none"), objects) << r.out;
}

}  // namespace
