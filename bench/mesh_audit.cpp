// An audit of random designs, outside the test suites: builds many random
// valid 3D designs as a batch run builds them (a parameter file's text, read
// and checked, then BuildModel) and checks each mesh as an independent reader
// of its STL file would: every directed edge met by its reverse (exact float
// bits) and a positive signed volume. It also times each build.
//
// Usage:
//   orvane_mesh_audit [--designs N] [--seed S] [--counts MIN MAX] [--ends P]
//                     [--only I] [--dump DIR] [--table FILE] [--quiet]
//   orvane_mesh_audit --file job.orvnp ...
//   orvane_mesh_audit --set Key=Value ... [--dump job.orvnp]
// The designs are those of tests/support/random_design.h: counts MIN..MAX
// (default 8..120), a share P of the slider values (default 0.1) at one end
// of their range. Design I of a seed is the same whatever N is. --set builds
// the default design with those keys (and --dump then writes its parameter
// file). --dump writes the parameter file of every design that is open,
// inside out or slow into DIR, and with --only that design's whatever it
// gives. --table writes one line per design: index, whether it has a mesh,
// facets, grid facets, unmatched edges, signed volume, volume figure, seconds
// and a hash of the facets.
//
// The report: how many designs are open (unmatched directed edges), inside
// out (closed, with a negative signed volume that is more than rounding: a
// flat body, whose volume is zero but for rounding, has no inside) or show a
// negative volume figure; the build time per facet of the grid (the uncut
// mesh, the work a build does whatever its cuts keep), its median and its
// slowest, and every design slower than ten times the median.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/core/airfoil_options.h"
#include "app/core/params_file.h"
#include "geometry/build_model.h"
#include "tests/support/mesh_checks.h"
#include "tests/support/params_keys.h"
#include "tests/support/random_design.h"

namespace {

using namespace orvane;

struct Outcome {
  int index = 0;
  bool built = false;  // a model with facets
  int64_t facets = 0;
  int64_t gridFacets = 0;  // two per cell of the grid
  int64_t unmatched = 0;
  double volume = 0.0;
  double area = 0.0;
  double figure = 0.0;
  double seconds = 0.0;
  uint64_t hash = 0;  // of the facets' bytes
  std::string text;

  // A body whose volume is nothing but rounding: flat, without an inside.
  bool Flat() const { return std::fabs(volume) <= 1e-9 * std::pow(area, 1.5); }
  bool Open() const { return unmatched > 0; }
  bool InsideOut() const { return !Open() && volume < 0.0 && !Flat(); }
};

uint64_t HashOf(const EngineState& st) {
  uint64_t h = 1469598103934665603ull;
  for (const T3p& f : testing::MeshFacets(st)) {
    for (float v : f.c) h = (h ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull;
  }
  return h;
}

double AreaOf(const EngineState& st) {
  double sum = 0.0;
  for (const T3p& f : testing::MeshFacets(st)) {
    const double e1[3] = {double(f.c[3]) - f.c[0], double(f.c[4]) - f.c[1],
                          double(f.c[5]) - f.c[2]};
    const double e2[3] = {double(f.c[6]) - f.c[0], double(f.c[7]) - f.c[1],
                          double(f.c[8]) - f.c[2]};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    sum += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  }
  return sum;
}

Outcome Run(const std::string& text, int index) {
  Outcome o;
  o.index = index;
  o.text = text;
  const ParamsReadResult read = ParseParamsText(text);
  if (!read.status.ok()) {
    std::fprintf(stderr, "design %d: %s\n", index, read.status.message().c_str());
    return o;
  }
  EngineState st;
  AirfoilOptions airfoil;
  CommitParamsFileState(read.Values, st, airfoil);
  const BuildInputs in = BatchBuildInputs(read.Values);
  const auto start = std::chrono::steady_clock::now();
  const Status built = BuildModel(st, in);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.gridFacets = 2 * static_cast<int64_t>(st.SpanwiseCount) * st.ChordwiseCount;
  if (!built.ok() || st.TriangleLastIndex < 0) return o;
  o.built = true;
  o.facets = st.TriangleLastIndex + 1;
  o.unmatched = testing::UnmatchedDirectedEdges(st);
  o.volume = testing::SignedVolume(st, 2);
  o.area = AreaOf(st);
  o.figure = st.Volume;
  o.hash = HashOf(st);
  return o;
}

void Dump(const std::string& Dir, const char* What, const Outcome& o) {
  if (Dir.empty()) return;
  std::ofstream(Dir + "/" + What + "_" + std::to_string(o.index) + ".orvnp", std::ios::binary)
      << o.text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  int designs = 1000;
  uint64_t seed = 1;
  testing::DesignSpread spread;
  int only = -1;
  bool quiet = false;
  std::string dump, table;
  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> sets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--designs") {
      designs = std::stoi(next());
    } else if (a == "--seed") {
      seed = std::stoull(next());
    } else if (a == "--counts") {
      spread.MinCount = std::stoi(next());
      spread.MaxCount = std::stoi(next());
    } else if (a == "--ends") {
      spread.AtEnds = std::stod(next());
    } else if (a == "--only") {
      only = std::stoi(next());
    } else if (a == "--dump") {
      dump = next();
    } else if (a == "--table") {
      table = next();
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--file") {
      files.push_back(next());
    } else if (a == "--set") {
      const std::string kv = next();
      const std::size_t eq = kv.find('=');
      sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }

  const std::string base = testing::Default3DParamsText();
  std::vector<Outcome> outcomes;
  if (!sets.empty()) {
    std::string text = base;
    for (const auto& [key, value] : sets) text = testing::WithKey(text, key, value);
    if (!dump.empty()) std::ofstream(dump, std::ios::binary) << text;
    dump.clear();
    outcomes.push_back(Run(text, 0));
  } else if (!files.empty()) {
    for (std::size_t k = 0; k < files.size(); ++k) {
      outcomes.push_back(Run(ReadText(files[k]), static_cast<int>(k)));
    }
  } else {
    for (int i = 0; i < designs; ++i) {
      if (only >= 0 && i != only) continue;
      outcomes.push_back(Run(testing::RandomDesignText(base, seed, i, spread), i));
      if (only >= 0) Dump(dump, "design", outcomes.back());
    }
  }
  const bool single = outcomes.size() == 1 || !files.empty();

  int built = 0, open = 0, insideOut = 0, flat = 0, negativeFigure = 0;
  std::vector<double> perFacet;
  for (const Outcome& o : outcomes) {
    if (!o.built) continue;
    ++built;
    perFacet.push_back(o.seconds / static_cast<double>(o.gridFacets));
    open += o.Open();
    insideOut += o.InsideOut();
    flat += !o.Open() && o.Flat();
    negativeFigure += o.figure < 0.0;
    if (o.Open()) Dump(dump, "open", o);
    if (o.InsideOut()) Dump(dump, "insideout", o);
    if ((o.Open() || o.InsideOut() || o.figure < 0.0 || single) && !quiet) {
      std::printf("design %d: %lld facets, %lld unmatched, volume %.6g, figure %.6g, %.3f s\n",
                  o.index, static_cast<long long>(o.facets), static_cast<long long>(o.unmatched),
                  o.volume, o.figure, o.seconds);
    }
  }
  if (!table.empty()) {
    std::ofstream out(table);
    for (const Outcome& o : outcomes) {
      out << o.index << ' ' << o.built << ' ' << o.facets << ' ' << o.gridFacets << ' '
          << o.unmatched << ' ' << o.volume << ' ' << o.figure << ' ' << o.seconds << ' '
          << std::hex << o.hash << std::dec << '\n';
    }
  }
  std::vector<double> sorted = perFacet;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  const double slowest = sorted.empty() ? 0.0 : sorted.back();
  int slow = 0;
  for (const Outcome& o : outcomes) {
    if (!o.built) {
      if (!quiet && o.seconds > 1.0)
        std::printf("design %d: no model, %.3f s\n", o.index, o.seconds);
      continue;
    }
    const double t = o.seconds / static_cast<double>(o.gridFacets);
    if (median > 0.0 && t > 10.0 * median) {
      ++slow;
      Dump(dump, "slow", o);
      if (!quiet) {
        std::printf(
            "design %d: slow, %.3f us per grid facet (%.1f x median), %lld facets, %.3f s\n",
            o.index, t * 1e6, t / median, static_cast<long long>(o.gridFacets), o.seconds);
      }
    }
  }
  std::printf(
      "%zu designs, %d with a mesh: %d open, %d inside out, %d flat, %d with a negative volume "
      "figure; per grid facet: median %.3f us, slowest %.3f us (%.1f x median), %d above 10 x "
      "median\n",
      outcomes.size(), built, open, insideOut, flat, negativeFigure, median * 1e6, slowest * 1e6,
      median > 0.0 ? slowest / median : 0.0, slow);
  return 0;
}
