// The README's scripts for vartel-host and its legend of what `print scene` shows, checked
// against the built program, so that neither goes stale. The README marks its examples as
// fenced blocks: "vartel-batch NAME [lf]" (a batch file), "vartel-script" (a script) and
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
#include "support/osm_answer.h"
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
// searches answered by a local server as the service would answer them.
class ReadmeRun {
 public:
  ReadmeRun() : dir_(vtest::MakeTempDir()) {
    server_.Serve("/search",
                  vtest::FixtureRoute{200,
                                      vtest::SearchAnswer({{"48.8588897", "2.3200410",
                                                            "Paris, Ile-de-France, Metropolitan France, "
                                                            "France"}}),
                                      {},
                                      false});
    vtest::UseLocalSearch(server_.BaseUrl());
  }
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

// The table that follows the README's heading on `print scene`.
Legend ReadLegend() {
  const std::vector<std::string> lines = vtest::Lines(vtest::ReadFile(kReadme));
  Legend legend;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != "### What `print scene` shows") ++i;
  while (i < lines.size() && lines[i].rfind("| ", 0) != 0) ++i;
  for (i += 2; i < lines.size() && lines[i].rfind("| ", 0) == 0; ++i) {  // past the head and its rule
    const std::vector<std::string> cells = TableCells(lines[i]);
    if (cells.size() != 3) {
      ADD_FAILURE() << "a legend row of three cells: " << lines[i];
      continue;
    }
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

}  // namespace
