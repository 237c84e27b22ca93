// The README's scripts for vartel-host, its legend of what `print scene` shows and its table of
// the main dialog's gadgets, checked against the built program, so that none goes stale. The
// README marks its examples as fenced blocks: "vartel-batch NAME [lf]" (a batch file),
// "vartel-answer [STATUS]" (the search service's answer, HTTP status 200 unless given, to the
// searches of the scripts after it up to the next answer), "vartel-script" (a script) and
// "vartel-output" (what the script before it prints; a line "..." stands for any lines, a
// line ending in "..." for any line that begins with the rest).
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture_http_server.h"
#include "support/host_process.h"
#include "support/module_fixture.h"
#include "support/search_settings.h"

namespace {

namespace fs = std::filesystem;

const std::string kReadme = VARTEL_SOURCE_DIR "/README.md";
// The search service's address as the module uses it when no other is given.
const std::string kServiceAddress = "http://nominatim.openstreetmap.org";
const std::string kEllipsis = "...";

struct Block {
  std::vector<std::string> info;  // the words after the opening fence
  std::vector<std::string> lines;
  int line = 0;  // of the opening fence in the README, from 1
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The fenced blocks of a Markdown text whose info string starts with "vartel-".
std::vector<Block> ExampleBlocks(const std::string& markdown) {
  std::vector<Block> blocks;
  const std::vector<std::string> lines = vtest::Lines(markdown);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("```vartel-", 0) != 0) continue;
    Block block;
    block.info = Words(lines[i].substr(3));
    block.line = static_cast<int>(i) + 1;
    for (++i; i < lines.size() && lines[i] != "```"; ++i) block.lines.push_back(lines[i]);
    blocks.push_back(block);
  }
  return blocks;
}

bool LineMatches(const std::string& pattern, const std::string& line) {
  const std::size_t n = pattern.size();
  if (n > kEllipsis.size() && pattern.compare(n - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0) {
    return line.compare(0, n - kEllipsis.size(), pattern, 0, n - kEllipsis.size()) == 0;
  }
  return pattern == line;
}

// Whether lines, all of them, are what pattern shows (see the top of the file).
bool OutputMatches(const std::vector<std::string>& pattern, const std::vector<std::string>& lines) {
  // reach[j]: the first i patterns can stand for the first j lines.
  std::vector<bool> reach(lines.size() + 1, false);
  reach[0] = true;
  for (const std::string& p : pattern) {
    std::vector<bool> next(lines.size() + 1, false);
    for (std::size_t j = 0; j <= lines.size(); ++j) {
      if (!reach[j]) continue;
      if (p == kEllipsis) {
        for (std::size_t k = j; k <= lines.size(); ++k) next[k] = true;
        break;
      }
      if (j < lines.size() && LineMatches(p, lines[j])) next[j + 1] = true;
    }
    reach = next;
  }
  return reach[lines.size()];
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Runs a script in a fresh folder that holds the batch files, as the README says, with
// searches answered by a local server with the README's answers.
class ReadmeRun {
 public:
  ReadmeRun() : dir_(vtest::MakeTempDir()) { vtest::UseLocalSearch(server_.BaseUrl()); }
  ~ReadmeRun() {
    vtest::ForgetSearchSettings();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ReadmeRun(const ReadmeRun&) = delete;
  ReadmeRun& operator=(const ReadmeRun&) = delete;

  void WriteBatch(const Block& block) {
    const bool bareLineFeeds = block.info.size() > 2 && block.info[2] == "lf";
    vtest::WriteFile(dir_ + "/" + block.info[1], Joined(block.lines, bareLineFeeds ? "\n" : "\r\n"));
  }

  // Every search from now on gets this answer, whatever its query.
  void Answer(const Block& block) {
    vtest::FixtureRoute route;
    route.status = block.info.size() > 1 ? std::stoi(block.info[1]) : 200;
    route.body = Joined(block.lines, "\n");
    server_.Serve("/search", route);
  }

  // What the run printed, the local server's address written as the service's.
  vtest::HostRun Run(const std::vector<std::string>& script) {
    vtest::WriteFile(dir_ + "/example.vscript", Joined(script, "\n"));
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    vtest::HostRun r = vtest::RunHost(
        {"--writable", dir_ + "/writable", "--document", "scene.json", "--script", "example.vscript"}, dir_);
    fs::current_path(before);
    r.out = Replaced(r.out, server_.BaseUrl(), kServiceAddress);
    return r;
  }

 private:
  std::string dir_;
  vtest::FixtureHttpServer server_;
};

TEST(ReadmeOutput, EllipsisStandsForLinesOrTheRestOfALine) {
  const struct {
    std::vector<std::string> pattern;
    std::vector<std::string> lines;
    bool matches;
  } cases[] = {
      {{"a", "b"}, {"a", "b"}, true},
      {{"a", "b"}, {"a", "b", "c"}, false},
      {{"a", "b"}, {"a"}, false},
      {{"a", "b"}, {"b", "a"}, false},
      {{"...", "c"}, {"a", "b", "c"}, true},
      {{"...", "c"}, {"a", "c", "b"}, false},
      {{"a", "...", "c", "..."}, {"a", "c"}, true},
      {{"a", "...", "c", "..."}, {"a", "b", "c", "d", "c"}, true},
      {{"..."}, {}, true},
      {{"ab..."}, {"abc"}, true},
      {{"ab..."}, {"ab"}, true},
      {{"ab..."}, {"xabc"}, false},
      {{"ab"}, {"abc"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputMatches(c.pattern, c.lines), c.matches) << Joined(c.pattern, "|") << " against " << Joined(c.lines, "|");
  }
}

TEST(ReadmeExamples, EachScriptRunsAndPrintsWhatTheReadmeShows) {
  const std::vector<Block> blocks = ExampleBlocks(vtest::ReadFile(kReadme));
  ReadmeRun run;
  for (const Block& block : blocks) {
    if (block.info[0] == "vartel-batch") {
      ASSERT_GE(block.info.size(), 2u) << "README line " << block.line << ": a batch file needs its name";
      run.WriteBatch(block);
    }
  }
  int scripts = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].info[0] == "vartel-answer") run.Answer(blocks[i]);
    if (blocks[i].info[0] != "vartel-script") continue;
    ++scripts;
    SCOPED_TRACE("README line " + std::to_string(blocks[i].line));
    ASSERT_TRUE(i + 1 < blocks.size() && blocks[i + 1].info[0] == "vartel-output")
        << "each script is followed by what it prints";
    const vtest::HostRun r = run.Run(blocks[i].lines);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(OutputMatches(blocks[i + 1].lines, vtest::Lines(r.out))) << "it printed:\n" << r.out;
  }
  EXPECT_GE(scripts, 4) << "the README's examples are not found";
}

// An object type with the parameter IDs that the legend gives it.
using Legend = std::map<std::string, std::set<std::string>>;
const std::string kEveryObject = "every object";

std::vector<std::string> TableCells(const std::string& row) {
  std::vector<std::string> cells(1);
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cells.back() += '|';
      ++i;
    } else if (row[i] == '|') {
      cells.emplace_back();
    } else {
      cells.back() += row[i];
    }
  }
  cells.pop_back();  // after the closing "|"
  return cells;
}

std::vector<std::string> CodeNumbers(const std::string& cell) {
  static const std::regex number("`([0-9]+)`");
  std::vector<std::string> found;
  for (std::sregex_iterator it(cell.begin(), cell.end(), number), end; it != end; ++it) found.push_back((*it)[1]);
  return found;
}

struct TableRow {
  std::string line;
  std::vector<std::string> cells;
};

// The rows of the first table after a heading of the README that have `width` cells; a row of
// another width fails the test.
std::vector<TableRow> ReadTable(const std::string& heading, std::size_t width) {
  const std::vector<std::string> lines = vtest::Lines(vtest::ReadFile(kReadme));
  std::vector<TableRow> rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != heading) ++i;
  while (i < lines.size() && lines[i].rfind("| ", 0) != 0) ++i;
  for (i += 2; i < lines.size() && lines[i].rfind("| ", 0) == 0; ++i) {  // past the head and its rule
    std::vector<std::string> cells = TableCells(lines[i]);
    if (cells.size() != width) {
      ADD_FAILURE() << "a row of " << width << " cells under \"" << heading << "\": " << lines[i];
      continue;
    }
    rows.push_back({lines[i], std::move(cells)});
  }
  return rows;
}

// The table that follows the README's heading on `print scene`.
Legend ReadLegend() {
  Legend legend;
  for (const TableRow& row : ReadTable("### What `print scene` shows", 3)) {
    const std::vector<std::string>& cells = row.cells;
    const std::vector<std::string> types = CodeNumbers(cells[0]);
    const std::vector<std::string> params = CodeNumbers(cells[2]);
    for (const std::string& type : types.empty() ? std::vector<std::string>{kEveryObject} : types) {
      legend[type].insert(params.begin(), params.end());
    }
  }
  return legend;
}

// Each type in a printed scene with the parameter IDs it showed: objects, tags, materials.
Legend ShownTypes(const std::string& scene) {
  static const std::regex object(R"re(^ *".*" type ([0-9]+)(?: layer .*| params: (.*))?$)re");
  static const std::regex tag(R"re(^ *tag type ([0-9]+)(?: params: (.*))?$)re");
  static const std::regex params(R"(^ *params: (.*)$)");
  static const std::regex id(R"((?:^|, )([0-9]+)=)");
  Legend shown;
  std::string last;  // the type of the object whose lines these are
  auto addIds = [&](const std::string& type, const std::string& text) {
    shown[type];
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it) shown[type].insert((*it)[1]);
  };
  for (const std::string& line : vtest::Lines(scene)) {
    std::smatch m;
    if (std::regex_match(line, m, object)) {
      last = m[1];
      addIds(last, m[2]);  // a material's parameters stand on its line
    } else if (std::regex_match(line, m, tag)) {
      addIds(m[1], m[2]);
    } else if (std::regex_match(line, m, params)) {
      addIds(last, m[1]);
    }
  }
  return shown;
}

TEST(ReadmeLegend, NamesEachTypeAndParameterThatTheModuleShowsAndNoOther) {
  const Legend legend = ReadLegend();
  ASSERT_TRUE(legend.count(kEveryObject)) << "the legend's row for every object";
  // Draw Line with each sweep and kind of city marker, a frame of the generator, a File Input
  // group and a country's outline on the globe.
  ReadmeRun run;
  const vtest::HostRun r = run.Run({
      "command 1037989",
      "set 11001 20004", "press 11001",  // From: the first European city
      "set 12001 20004", "press 12001", "set 12002 4016", "press 12002",  // To: Berlin
      "set 14031 14032", "set 20101 20103", "press 100014",  // spheres, Standard Sweep
      "set 12002 4015", "press 12002",  // To: Paris
      "set 14031 14033", "set 20101 20104", "press 100014",  // nulls, Vartel SweepObject
      "frame 50",
      "set 14052 \"FRA\"", "press 14053",  // France's outline
      "print scene",
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const Legend shown = ShownTypes(r.out);
  std::set<std::string> legendParams;
  for (const auto& [type, ids] : legend) {
    if (type == kEveryObject) continue;
    EXPECT_TRUE(shown.count(type)) << "the legend names type " << type << ", which the module never made\n" << r.out;
    for (const std::string& p : ids) {
      EXPECT_TRUE(shown.count(type) && shown.at(type).count(p)) << "the legend gives type " << type << " parameter " << p
                                                                  << ", which the module never set\n"
                                                                  << r.out;
    }
  }
  for (const auto& [type, ids] : shown) {
    ASSERT_TRUE(legend.count(type)) << "type " << type << " is not in the legend\n" << r.out;
    for (const std::string& p : ids) {
      EXPECT_TRUE(legend.at(type).count(p) || legend.at(kEveryObject).count(p))
          << "type " << type << " parameter " << p << " is not in the legend\n"
          << r.out;
    }
  }
}

// A gadget of the main dialog as `print dialog` shows it, with the entry IDs of a combo box or
// radio group.
struct PrintedGadget {
  std::string kind;
  std::set<std::string> entries;
};
using PrintedDialog = std::map<std::string, PrintedGadget>;

constexpr char kMainDialog[] = "1037989";
// Kinds that only lay the dialog out or label it. Every other gadget is one that a script
// sets, presses or reads, and the README's table gives it.
const std::set<std::string> kLayoutKinds = {"tab-group", "group", "static"};
// Left out of the table on purpose, with the reason.
const std::map<std::string, std::string> kLeftOut = {
    {"14050", "the Help menu's item: no gadget, and it only shows the help page"},
};
// The combo boxes whose entries come from the city list: the table gives their first entries.
const std::set<std::string> kListEntries = {"11002", "11003", "12002", "12003"};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The gadgets of every printout of the main dialog in a run's output, their entries joined.
PrintedDialog PrintedGadgets(const std::string& out) {
  static const std::regex gadget(R"(^ +([a-z-]+) ([0-9]+)(.*)$)");
  static const std::regex entry(R"((?:^|, )([0-9]+) ")");
  PrintedDialog printed;
  bool inMain = false;
  for (const std::string& line : vtest::Lines(out)) {
    if (line.rfind(std::string("dialog ") + kMainDialog + " ", 0) == 0) {
      inMain = true;
      continue;
    }
    if (line.rfind(" ", 0) != 0) inMain = false;
    std::smatch m;
    if (!inMain || !std::regex_match(line, m, gadget) || kLayoutKinds.count(m[1])) continue;
    PrintedGadget& g = printed[m[2]];
    EXPECT_TRUE(g.kind.empty() || g.kind == m[1]) << "two gadgets " << m[2] << ": " << g.kind << " and " << m[1];
    g.kind = m[1];
    const std::string rest = m[3];
    const std::size_t open = rest.find(" [");
    if (open == std::string::npos) continue;
    const std::string list = rest.substr(open + 2, rest.rfind(']') - open - 2);
    for (std::sregex_iterator it(list.begin(), list.end(), entry), end; it != end; ++it) g.entries.insert((*it)[1]);
  }
  return printed;
}

struct GadgetRow {
  std::vector<std::string> ids;
  std::string kind;
  std::vector<std::string> entries;  // of a combo box or radio group
  bool press = false;                // acts only when pressed
  std::string text;
};

// The table that follows the README's heading on the main dialog's gadgets.
std::vector<GadgetRow> ReadGadgetTable() {
  std::vector<GadgetRow> rows;
  for (const TableRow& t : ReadTable("### The main dialog's gadgets", 5)) {
    GadgetRow row{CodeNumbers(t.cells[1]), Trimmed(t.cells[2]), CodeNumbers(t.cells[3]),
                  t.cells[4].find("**press**") != std::string::npos, t.line};
    EXPECT_FALSE(row.ids.empty()) << "a gadget row without an ID: " << t.line;
    rows.push_back(row);
  }
  return rows;
}

// The main dialog as it opens and once both sides list a continent's countries and the cities
// of one with several.
std::string PrintMainDialog() {
  ReadmeRun run;
  const vtest::HostRun r = run.Run({
      "command 1037989", "print dialog",
      "set 11001 20004", "press 11001", "set 11002 4015", "press 11002",  // Europe, France
      "set 12001 20004", "press 12001", "set 12002 4015", "press 12002",
      "print dialog",
  });
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(ReadmeGadgets, TheTableGivesEachGadgetOfTheMainDialogWithItsKindAndEntries) {
  const std::vector<GadgetRow> rows = ReadGadgetTable();
  ASSERT_FALSE(rows.empty()) << "the README's table of the main dialog's gadgets";
  const std::string out = PrintMainDialog();
  const PrintedDialog printed = PrintedGadgets(out);
  ASSERT_FALSE(printed.empty()) << out;
  std::set<std::string> given;
  for (const GadgetRow& row : rows) {
    SCOPED_TRACE(row.text);
    const bool choice = row.kind == "combo" || row.kind == "radio";
    EXPECT_EQ(choice, !row.entries.empty()) << "entry IDs are given for combo boxes and radio groups, and only for them";
    for (const std::string& id : row.ids) {
      EXPECT_TRUE(given.insert(id).second) << "gadget " << id << " has two rows";
      EXPECT_FALSE(kLeftOut.count(id)) << "gadget " << id << " is left out: " << (kLeftOut.count(id) ? kLeftOut.at(id) : "");
      const auto found = printed.find(id);
      if (found == printed.end()) {
        ADD_FAILURE() << "the main dialog has no gadget " << id << "\n" << out;
        continue;
      }
      EXPECT_EQ(found->second.kind, row.kind) << "gadget " << id;
      const std::set<std::string> cited(row.entries.begin(), row.entries.end());
      for (const std::string& e : cited) {
        EXPECT_TRUE(found->second.entries.count(e)) << "gadget " << id << " has no entry " << e << "\n" << out;
      }
      if (!kListEntries.count(id)) {
        for (const std::string& e : found->second.entries) {
          EXPECT_TRUE(cited.count(e)) << "gadget " << id << " entry " << e << " is not in the table";
        }
      }
    }
  }
  for (const auto& [id, gadget] : printed) {
    EXPECT_TRUE(given.count(id) || kLeftOut.count(id))
        << "the main dialog's " << gadget.kind << " " << id << " is not in the README's table";
  }
}

// A gadget that the table does not mark "press" changes nothing when pressed: its value counts
// only when an action reads it.
TEST(ReadmeGadgets, AGadgetNotMarkedPressDoesNothingWhenPressed) {
  std::vector<std::string> script = {"command 1037989", "print dialog"};
  for (const GadgetRow& row : ReadGadgetTable()) {
    if (row.press) continue;
    for (const std::string& id : row.ids) script.push_back("press " + id);
  }
  ASSERT_GT(script.size(), 2u);
  script.insert(script.end(), {"print dialog", "print scene"});
  ReadmeRun run;
  const vtest::HostRun r = run.Run(script);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dialogStart = std::string("dialog ") + kMainDialog + " ";
  const std::size_t first = r.out.find(dialogStart);
  const std::size_t second = r.out.find(dialogStart, first + 1);
  const std::size_t scene = r.out.find("\nobjects:");
  ASSERT_TRUE(first != std::string::npos && second != std::string::npos && scene != std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(first, second - first), r.out.substr(second, scene + 1 - second)) << "pressing changed the dialog";
  EXPECT_NE(r.out.find("\nobjects: none\n"), std::string::npos) << "pressing built something\n" << r.out;
}

}  // namespace
