// Writes res/VARTEL_init.out, the country outlines, from the JSON that
// build-outlines.js makes. The host library's writer is the only code that
// knows the hyper file format, so this tool goes through it and then reads the
// file back through the same library to prove it loads.
//
// Usage: make_outlines <outlines.json> <VARTEL_init.out>
//
// Layout after the hyper file header: records one after another, no count and
// no end mark. Each record: String name ("FR|FRA|FRANCE|"), Int64 N, N Vectors,
// Int64 S, S Int64 segment sizes summing to N.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/hyperfile.h"

namespace {

constexpr host::Int32 kOutlinesIdent = 12344;

struct Outline {
  std::string name;
  std::vector<host::Vector> points;
  std::vector<host::Int64> sizes;
};

bool NameIsValid(const std::string& n) {
  // "AA|AAA|NAME|": codes at 0-1 and 3-5, separators at 2, 6 and the end.
  if (n.size() < 9 || n[2] != '|' || n[6] != '|' || n.back() != '|') return false;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const char c = n[i];
    if (i == 2 || i == 6 || i + 1 == n.size()) continue;
    const bool upper = c >= 'A' && c <= 'Z';
    if (i < 6) {
      if (!upper) return false;
    } else if (!(upper || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '\'' || c == '.')) {
      return false;
    }
  }
  return true;
}

bool Load(const char* path, std::vector<Outline>* out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "make_outlines: cannot open %s\n", path);
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
    for (const auto& rec : doc.at("records")) {
      Outline o;
      o.name = rec.at("name").get<std::string>();
      if (!NameIsValid(o.name)) {
        std::fprintf(stderr, "make_outlines: bad outline name \"%s\"\n", o.name.c_str());
        return false;
      }
      for (const auto& seg : rec.at("segments")) {
        if (seg.size() < 3) {
          std::fprintf(stderr, "make_outlines: %s has a segment of %zu points\n", o.name.c_str(), seg.size());
          return false;
        }
        for (const auto& p : seg) {
          const double x = p.at(0).get<double>();
          const double y = p.at(1).get<double>();
          if (!(x >= -100.0 && x <= 100.0 && y >= -50.0 && y <= 50.0)) {
            std::fprintf(stderr, "make_outlines: %s has a point outside the frame\n", o.name.c_str());
            return false;
          }
          o.points.emplace_back(x, y, 0.0);
        }
        o.sizes.push_back(static_cast<host::Int64>(seg.size()));
      }
      out->push_back(std::move(o));
    }
  } catch (const nlohmann::json::exception& e) {
    std::fprintf(stderr, "make_outlines: %s: %s\n", path, e.what());
    return false;
  }
  return true;
}

bool Write(const char* path, const std::vector<Outline>& outlines) {
  host::HyperFile* hf = host::HyperFile::Alloc();
  if (!hf) return false;
  bool ok = hf->Open(kOutlinesIdent, host::Filename(path), host::kHyperWrite, 0);
  for (const Outline& o : outlines) {
    if (!ok) break;
    ok = hf->WriteString(host::String(o.name.c_str())) &&
         hf->WriteInt64(static_cast<host::Int64>(o.points.size()));
    for (const host::Vector& p : o.points) ok = ok && hf->WriteVector(p);
    ok = ok && hf->WriteInt64(static_cast<host::Int64>(o.sizes.size()));
    for (host::Int64 s : o.sizes) ok = ok && hf->WriteInt64(s);
  }
  hf->Close();
  host::HyperFile::Free(hf);
  if (!ok) std::fprintf(stderr, "make_outlines: writing %s failed\n", path);
  return ok;
}

// Reads the file back and compares every value with what was meant to be written.
bool Verify(const char* path, const std::vector<Outline>& outlines) {
  host::HyperFile* hf = host::HyperFile::Alloc();
  if (!hf) return false;
  bool ok = hf->Open(kOutlinesIdent, host::Filename(path), host::kHyperRead, 0);
  for (const Outline& o : outlines) {
    if (!ok) break;
    host::String name;
    host::Int64 n = -1;
    ok = hf->ReadString(&name) && name == host::String(o.name.c_str()) && hf->ReadInt64(&n) &&
         n == static_cast<host::Int64>(o.points.size());
    for (std::size_t i = 0; ok && i < o.points.size(); ++i) {
      host::Vector v;
      ok = hf->ReadVector(&v) && v == o.points[i];
    }
    host::Int64 s = -1;
    ok = ok && hf->ReadInt64(&s) && s == static_cast<host::Int64>(o.sizes.size());
    for (std::size_t i = 0; ok && i < o.sizes.size(); ++i) {
      host::Int64 size = -1;
      ok = hf->ReadInt64(&size) && size == o.sizes[i];
    }
    if (!ok) std::fprintf(stderr, "make_outlines: read-back differs at %s\n", o.name.c_str());
  }
  // Nothing may follow the last record: readers stop at the first failed read.
  host::String extra;
  if (ok && hf->ReadString(&extra)) {
    std::fprintf(stderr, "make_outlines: data after the last record\n");
    ok = false;
  }
  hf->Close();
  host::HyperFile::Free(hf);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_outlines <outlines.json> <VARTEL_init.out>\n");
    return 2;
  }
  std::vector<Outline> outlines;
  if (!Load(argv[1], &outlines)) return 1;
  if (outlines.empty()) {
    std::fprintf(stderr, "make_outlines: no outlines in %s\n", argv[1]);
    return 1;
  }
  if (!Write(argv[2], outlines)) return 1;
  if (!Verify(argv[2], outlines)) {
    std::fprintf(stderr, "make_outlines: %s does not read back\n", argv[2]);
    return 1;
  }
  std::size_t points = 0;
  for (const Outline& o : outlines) points += o.points.size();
  std::printf("outlines: %zu records, %zu points -> %s\n", outlines.size(), points, argv[2]);
  return 0;
}
