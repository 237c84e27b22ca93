// How the File Input batch run grows with the file, against a bare program doing the same sums.
//
// For 1,000, 10,000 and 100,000 random connections between listed cities it runs vartel-host
// (standard sweep, red spheres) and a bare baseline (read, split, hash look-up, great circle,
// arc circle), and prints CPU time per connection, growth and ratio. Then it
// runs 100,000 connections with a save for the peak memory, loads that document and saves it
// again (byte-identical?) against a bare JSON parse of it. Every run is a process of its own,
// measured by its CPU time.
//
//   vartel_batch_bench [--repeat N]     (vartel-host and res/ are found beside this program)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSeed = 16;
constexpr double kPi = 3.141592653589793;
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kGlobeRadius = 100.0;
constexpr double kMidPointHeight = 10.0;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(fs::file_size(path), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) throw std::runtime_error("cannot read " + path.string());
  return text;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

struct ChildRun {
  double cpuSeconds = 0.0;
  long peakKb = 0;
};

// Runs a program with its output thrown away; its CPU time and peak memory come from wait4.
ChildRun RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("lost " + args[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

// ---- the bare baseline ----

struct Vec {
  double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

double Degrees(const std::string& dms) {
  int d = 0, m = 0, s = 0;
  std::sscanf(dms.c_str() + 1, "%d:%d:%d", &d, &m, &s);
  const double value = d + m / 60.0 + s / 3600.0;
  return dms[0] == '-' ? -value : value;
}

Vec Point(double latitude, double longitude, double radius) {
  const double phi = latitude * kPi / 180.0, lambda = longitude * kPi / 180.0;
  return {radius * std::cos(phi) * std::cos(lambda), radius * std::sin(phi), radius * std::cos(phi) * std::sin(lambda)};
}

std::string Trimmed(const std::string& s, std::size_t from, std::size_t to) {
  while (from < to && s[from] == ' ') ++from;
  while (to > from && static_cast<unsigned char>(s[to - 1]) <= ' ') --to;
  return s.substr(from, to - from);
}

// Reads the batch file, looks both ends up and computes distance, midpoint and the arc's circle
// through the two places and the raised midpoint; answers a sum so that nothing is left out.
double BareRun(const fs::path& batch, const fs::path& cityList) {
  struct Place {
    double latitude, longitude;
  };
  std::unordered_map<std::string, Place> places;
  for (const bench::ListedCity& c : bench::ReadCityList(cityList.string()))
    places.emplace(c.country + '\n' + c.city, Place{Degrees(c.latitude), Degrees(c.longitude)});
  const std::string text = ReadFile(batch);
  double sum = 0.0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::size_t arrow = text.find('>', start);
    if (arrow < end) {
      const std::size_t c1 = text.find(',', start), c2 = text.find(',', arrow);
      const auto from = places.find(Trimmed(text, start, c1) + '\n' + Trimmed(text, c1 + 1, arrow));
      const auto to = places.find(Trimmed(text, arrow + 1, c2) + '\n' + Trimmed(text, c2 + 1, end));
      if (from != places.end() && to != places.end()) {
        const double phi1 = from->second.latitude * kPi / 180.0, lambda1 = from->second.longitude * kPi / 180.0;
        const double phi2 = to->second.latitude * kPi / 180.0, lambda2 = to->second.longitude * kPi / 180.0;
        const double sinLon = std::sin((lambda1 - lambda2) * 0.5), sinLat = std::sin((phi1 - phi2) * 0.5);
        const double h = std::cos(phi1) * std::cos(phi2) * sinLon * sinLon + sinLat * sinLat;
        const double delta = 2.0 * std::asin(std::sqrt(std::fmin(h, 1.0)));
        const double w = std::sin(0.5 * delta) / std::sin(delta);
        const double x = w * (std::cos(phi1) * std::cos(lambda1) + std::cos(phi2) * std::cos(lambda2));
        const double y = w * (std::cos(phi1) * std::sin(lambda1) + std::cos(phi2) * std::sin(lambda2));
        const double z = w * (std::sin(phi1) + std::sin(phi2));
        const double midLat = std::atan2(z, std::sqrt(x * x + y * y)) * 180.0 / kPi;
        const double midLon = std::atan2(y, x) * 180.0 / kPi;
        const double distance = delta * kEarthRadiusKm;
        const double height = distance > 2000.0 ? kMidPointHeight : distance / 200.0;
        // The circle through a, m and b: its centre the simple way.
        const Vec a = Point(from->second.latitude, from->second.longitude, kGlobeRadius);
        const Vec b = Point(to->second.latitude, to->second.longitude, kGlobeRadius);
        const Vec m = Point(midLat, midLon, kGlobeRadius + height);
        const Vec u = m - a, v = b - a, n = Cross(u, v);
        const Vec centre = a + (Cross(n, u) * Dot(v, v) + Cross(v, n) * Dot(u, u)) * (1.0 / (2.0 * Dot(n, n)));
        const Vec r = a - centre;
        const double radius = std::sqrt(Dot(r, r));
        if (std::isfinite(radius)) sum += distance + radius;  // the same place twice has no circle
      }
    }
    start = end + 1;
  }
  return sum;
}

// ---- runs through vartel-host ----

struct Setup {
  fs::path host;
  fs::path cityList;
  fs::path work;
  fs::path self;
};

std::vector<std::string> BatchRunArgs(const Setup& s, const fs::path& batch, const fs::path& document) {
  return {s.host.string(),
          "--writable",
          s.work.string(),
          "--document",
          document.string(),
          "-e",
          "command 1037989",
          "-e",
          "set 20101 20103",
          "-e",
          "set 14032 1",
          "-e",
          "set 40011 \"" + batch.string() + "\"",
          "-e",
          "press 40011"};
}

template <typename F>
double Fastest(int repeat, F run) {
  double best = run();
  for (int i = 1; i < repeat; ++i) best = std::min(best, run());
  return best;
}

int Run(int repeat) {
  const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  Setup s{here / "vartel-host", here / "res" / "VARTEL_cities.txt", fs::temp_directory_path() / "vartel_batch_bench",
          here / "vartel_batch_bench"};
  fs::remove_all(s.work);
  fs::create_directories(s.work);
  setenv("VARTEL_SEARCH_URL", "http://127.0.0.1:9", 1);  // every city is listed; never the network
  const std::vector<bench::ListedCity> cities = bench::ReadCityList(s.cityList.string());

  std::printf("%12s %12s %14s %8s %12s %12s\n", "connections", "module s", "per conn. us", "growth", "bare s",
              "module/bare");
  double previous = 0.0, module10k = 0.0, module100k = 0.0, bare100k = 0.0;
  for (const std::int64_t n : {1000, 10000, 100000}) {
    const fs::path batch = s.work / ("batch_" + std::to_string(n) + ".txt");
    WriteFile(batch, bench::MakeBatch(cities, n, kSeed));
    const fs::path document = s.work / "run.json";
    // The two alternate, so that a machine busy for a while slows both alike.
    double module = 1e300, bare = 1e300;
    for (int i = 0; i < repeat; ++i) {
      module = std::min(module, RunChild(BatchRunArgs(s, batch, document)).cpuSeconds);
      bare = std::min(bare, RunChild({s.self.string(), "--bare-run", batch.string()}).cpuSeconds);
    }
    std::printf("%12lld %12.3f %14.2f %8s %12.4f %12.1f\n", static_cast<long long>(n), module, module / n * 1e6,
                previous > 0.0 ? std::to_string(module / previous).substr(0, 6).c_str() : "-", bare, module / bare);
    previous = module;
    if (n == 10000) module10k = module;
    if (n == 100000) {
      module100k = module;
      bare100k = bare;
    }
  }
  std::printf("t(100000)/t(10000) = %.2f (at most 11)\n", module100k / module10k);
  std::printf("100000 run / bare baseline = %.1f (at most 10)\n", module100k / bare100k);

  // The same 100,000 with the scene saved: peak memory; then load it and save it again.
  const fs::path saved = s.work / "saved.json";
  std::vector<std::string> saveArgs = BatchRunArgs(s, s.work / "batch_100000.txt", saved);
  saveArgs.insert(saveArgs.end(), {"-e", "close", "-e", "save"});
  const ChildRun saveRun = RunChild(saveArgs);
  std::printf("100000 run and save: %.2f s, peak %.0f MB (under 500)\n", saveRun.cpuSeconds, saveRun.peakKb / 1024.0);

  const fs::path original = s.work / "saved_first.json";
  fs::copy_file(saved, original, fs::copy_options::overwrite_existing);
  const std::vector<std::string> loadOnly = {s.host.string(), "--writable", s.work.string(), "--document",
                                             saved.string()};
  std::vector<std::string> loadAndSave = loadOnly;
  loadAndSave.insert(loadAndSave.end(), {"-e", "save"});
  const double empty = Fastest(repeat, [&] {
    return RunChild({s.host.string(), "--writable", s.work.string()}).cpuSeconds;
  });
  const double load = Fastest(repeat, [&] { return RunChild(loadOnly).cpuSeconds; });
  const double loadSave = Fastest(repeat, [&] { return RunChild(loadAndSave).cpuSeconds; });
  const bool identical = ReadFile(saved) == ReadFile(original);
  // The host keeps the saved key order (ordered_json); the plain parse is the usual one.
  const auto bareParse = [&](const char* mode) {
    return Fastest(repeat, [&] { return RunChild({s.self.string(), mode, original.string()}).cpuSeconds; });
  };
  const double parse = bareParse("--bare-parse");
  const double orderedParse = bareParse("--bare-parse-ordered");
  std::printf("document of %.0f MB: host start alone %.2f s, load %.2f s, load and save %.2f s\n",
              static_cast<double>(fs::file_size(original)) / (1024.0 * 1024.0), empty, load, loadSave);
  std::printf("bare parse (read and nlohmann::json::parse) %.2f s, with ordered_json %.2f s\n", parse, orderedParse);
  std::printf("load / bare parse = %.2f, load and save / bare parse = %.2f (at most 3); saved again: %s\n",
              load / parse, loadSave / parse, identical ? "byte-identical" : "DIFFERENT");
  fs::remove_all(s.work);
  return identical ? 0 : 1;
}

}  // namespace

// The baselines run in a process of their own, as vartel-host does, so that both pay for fresh memory.
int RunBaseline(const std::string& mode, const fs::path& file) {
  const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  double result = 0.0;
  if (mode == "--bare-run") result = BareRun(file, here / "res" / "VARTEL_cities.txt");
  if (mode == "--bare-parse") result = static_cast<double>(nlohmann::json::parse(ReadFile(file)).size());
  if (mode == "--bare-parse-ordered") result = static_cast<double>(nlohmann::ordered_json::parse(ReadFile(file)).size());
  std::printf("%g\n", result);  // used, so that nothing is left out
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]).rfind("--bare-", 0) == 0) {
    try {
      return RunBaseline(argv[1], argv[2]);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
  }
  int repeat = 5;
  if (argc == 3 && std::string(argv[1]) == "--repeat") repeat = std::max(1, std::atoi(argv[2]));
  else if (argc != 1) {
    std::cerr << "usage: vartel_batch_bench [--repeat N]\n";
    return 2;
  }
  try {
    return Run(repeat);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
