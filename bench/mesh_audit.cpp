// An audit of random designs, outside the test suites: builds many random
// valid 3D designs as a batch run builds them (a parameter file's text, read
// and checked, then BuildModel) and checks each mesh as an independent reader
// of its STL file would: every directed edge met by its reverse (exact float
// bits) and a positive signed volume. It also times each build.
//
// Usage:
//   orvane_mesh_audit [--designs N] [--seed S] [--counts MIN MAX] [--dump DIR]
//                     [--ends P] [--only I] [--table FILE] [--quiet]
//   orvane_mesh_audit --file job.orvnp ...
//   orvane_mesh_audit --set Key=Value ... [--dump job.orvnp]
// --set builds the default design with those keys (and --dump then writes
// its parameter file).
// A design's values: every slider within its range (a fraction P, default
// 0.1, at one of its ends), counts MIN..MAX (default 8..120), each mode item on or off, the
// tangent factors 0..1, and one design in four with dimension overrides.
// Design I of a seed is the same whatever N is. --dump writes the parameter
// file of every design that is open, inside out or slow into DIR; --table
// writes one line per design: index, whether it has a mesh, facets, unmatched
// edges, signed volume, volume figure, seconds and a hash of the facets.
// With --only, --dump writes that design's parameter file whatever it gives.
//
// The report: how many designs are open (unmatched directed edges), inside
// out (closed with a negative signed volume) or show a negative volume figure;
// the build time per facet, its median and its slowest, and every design
// slower than ten times the median per facet.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/airfoil_options.h"
#include "app/core/design_values.h"
#include "app/core/param_set.h"
#include "app/core/params_file.h"
#include "geometry/build_model.h"

namespace {

using namespace orvane;

std::string DefaultText() {
  DesignerParams params;
  params.ReadBarsToParams();
  params.SetChecked(ModeItem::Act3D, true);
  std::string text;
  if (!FormatParamsFile(CollectParamsFileValues(params, EngineState{}), "", text).ok()) {
    std::fprintf(stderr, "cannot format the default parameter file\n");
    std::exit(1);
  }
  return text;
}

// The text with the key set to Value (added to the [Output] section when absent).
void SetKey(std::string& Text, std::string_view Key, const std::string& Value) {
  const std::string needle = "\n" + std::string(Key) + "=";
  const std::size_t at = Text.find(needle);
  if (at == std::string::npos) {
    Text += std::string(Key) + "=" + Value + "\r\n";
    return;
  }
  const std::size_t end = Text.find('\r', at + 1);
  Text.replace(at + needle.size(), end - at - needle.size(), Value);
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

int DecimalsOf(int32_t ScaleFactor) {
  int d = 0;
  for (int32_t f = ScaleFactor; f > 1; f /= 10) ++d;
  return d;
}

std::string RandomDesign(const std::string& Default, uint64_t Seed, int Index, int MinCount,
                         int MaxCount, double Ends) {
  std::mt19937_64 rng(Seed * 1000003ull + static_cast<uint64_t>(Index));
  auto coin = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto between = [&rng](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  std::string text = Default;
  bool mode3D = coin(0.5);
  const bool cutSec = coin(0.5) || !mode3D;
  const bool wing = coin(0.5);
  SetKey(text, "Mod3D", mode3D ? "1" : "0");
  SetKey(text, "ModCutSection", cutSec ? "1" : "0");
  SetKey(text, "ModWing", wing ? "1" : "0");
  SetKey(text, "ModCut", coin(0.5) ? "1" : "0");
  SetKey(text, "ModMirror", coin(0.5) ? "1" : "0");
  SetKey(text, "ModSpan", coin(0.5) ? "1" : "0");
  SetKey(text, "nX", std::to_string(between(MinCount, MaxCount)));
  SetKey(text, "mYZ", std::to_string(between(MinCount, MaxCount)));
  for (const DesignValue& row : kDesignValues) {
    if (!row.InParamsFile()) continue;
    if (row.Where == Holder::SliderPosition) {
      const SliderSpec& bar = row.Bar;
      if (bar.Id == SliderId::BarNPX || bar.Id == SliderId::BarMPX) continue;
      int32_t hi = bar.Max;
      if (bar.Id == SliderId::BarCut && wing) hi = kMaxCutWithWing;
      int32_t position = between(bar.Min, hi);
      if (coin(Ends)) position = coin(0.5) ? bar.Min : hi;
      const std::string value =
          IsRealValued(bar)
              ? Fixed(static_cast<double>(position) / bar.ScaleFactor, DecimalsOf(bar.ScaleFactor))
              : std::to_string(position);
      SetKey(text, row.Key.Name, value);
    } else if (row.Where == Holder::TangentFactor) {
      SetKey(text, row.Key.Name, Fixed(between(0, 100) / 100.0, 2));
    }
  }
  if (coin(0.25)) {
    for (const char* key : {"LengthX", "WidthY", "HeightZ"}) {
      SetKey(text, key, Fixed(between(1000, 20000) / 10000.0, 4));
    }
  }
  return text;
}

// Directed edges not met by their reverse, points compared by their bits, as
// a reader of the STL file would (-0.0 and 0.0 differ).
int64_t UnmatchedEdges(const EngineState& st) {
  struct Key {
    uint32_t v[6];
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      uint64_t h = 1469598103934665603ull;
      for (uint32_t x : k.v) h = (h ^ x) * 1099511628211ull;
      return static_cast<std::size_t>(h);
    }
  };
  std::unordered_map<Key, int64_t, Hash> open;
  open.reserve(static_cast<std::size_t>(st.TriangleLastIndex + 1) * 2);
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  for (int32_t t = 0; t <= st.TriangleLastIndex; ++t) {
    const float* c = st.Triangles[static_cast<std::size_t>(t)].c;
    for (int k = 0; k < 3; ++k) {
      const float* a = c + 3 * k;
      const float* b = c + 3 * ((k + 1) % 3);
      const Key edge{{bits(a[0]), bits(a[1]), bits(a[2]), bits(b[0]), bits(b[1]), bits(b[2])}};
      const Key reverse{{bits(b[0]), bits(b[1]), bits(b[2]), bits(a[0]), bits(a[1]), bits(a[2])}};
      auto it = open.find(reverse);
      if (it != open.end()) {
        if (--it->second == 0) open.erase(it);
      } else {
        ++open[edge];
      }
    }
  }
  int64_t n = 0;
  for (const auto& e : open) n += e.second;
  return n;
}

double SignedVolume(const EngineState& st) {
  double sum = 0.0;
  for (int32_t t = 0; t <= st.TriangleLastIndex; ++t) {
    const float* f = st.Triangles[static_cast<std::size_t>(t)].c;
    const double x0 = f[0], y0 = f[1], z0 = f[2];
    const double ax = f[3] - x0, ay = f[4] - y0, az = f[5] - z0;
    const double bx = f[6] - x0, by = f[7] - y0, bz = f[8] - z0;
    sum += x0 * (ay * bz - az * by) + y0 * (az * bx - ax * bz) + z0 * (ax * by - ay * bx);
  }
  return sum / 6.0;
}

struct Outcome {
  int index = 0;
  bool built = false;  // a model with facets
  int64_t facets = 0;
  int64_t unmatched = 0;
  double volume = 0.0;
  double figure = 0.0;
  double seconds = 0.0;
  uint64_t hash = 0;  // of the facets' bytes
  std::string text;
};

uint64_t HashOf(const EngineState& st) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t t = 0; t <= st.TriangleLastIndex; ++t) {
    for (float v : st.Triangles[static_cast<std::size_t>(t)].c) {
      h = (h ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull;
    }
  }
  return h;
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
  if (!built.ok() || st.TriangleLastIndex < 0) return o;
  o.built = true;
  o.facets = st.TriangleLastIndex + 1;
  o.unmatched = UnmatchedEdges(st);
  o.volume = SignedVolume(st);
  o.figure = st.Volume;
  o.hash = HashOf(st);
  return o;
}

void Dump(const std::string& Dir, const char* What, const Outcome& o) {
  if (Dir.empty()) return;
  std::ofstream(Dir + "/" + What + "_" + std::to_string(o.index) + ".orvnp", std::ios::binary)
      << o.text;
}

}  // namespace

int main(int argc, char** argv) {
  int designs = 1000;
  uint64_t seed = 1;
  int minCount = 8, maxCount = 120;
  int only = -1;
  double ends = 0.1;
  bool quiet = false;
  std::string dump;
  std::string table;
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
      minCount = std::stoi(next());
      maxCount = std::stoi(next());
    } else if (a == "--ends") {
      ends = std::stod(next());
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

  std::vector<Outcome> outcomes;
  if (!sets.empty()) {
    std::string text = DefaultText();
    for (const auto& [key, value] : sets) SetKey(text, key, value);
    if (!dump.empty()) std::ofstream(dump, std::ios::binary) << text;
    files.push_back("");
    outcomes.push_back(Run(text, 0));
  } else if (!files.empty()) {
    for (std::size_t k = 0; k < files.size(); ++k) {
      std::ifstream in(files[k], std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      outcomes.push_back(Run(text, static_cast<int>(k)));
    }
  } else {
    const std::string base = DefaultText();
    for (int i = 0; i < designs; ++i) {
      if (only >= 0 && i != only) continue;
      outcomes.push_back(Run(RandomDesign(base, seed, i, minCount, maxCount, ends), i));
      if (only >= 0) Dump(dump, "design", outcomes.back());
    }
  }

  int built = 0, open = 0, insideOut = 0, negativeFigure = 0;
  std::vector<double> perFacet;
  for (const Outcome& o : outcomes) {
    if (!o.built) continue;
    ++built;
    perFacet.push_back(o.seconds / static_cast<double>(o.facets));
    const bool isOpen = o.unmatched > 0;
    const bool isInsideOut = !isOpen && o.volume < 0.0;
    open += isOpen;
    insideOut += isInsideOut;
    negativeFigure += o.figure < 0.0;
    if (isOpen) Dump(dump, "open", o);
    if (isInsideOut) Dump(dump, "insideout", o);
    if ((isOpen || isInsideOut || o.figure < 0.0 || !files.empty()) && !quiet) {
      std::printf("design %d: %lld facets, %lld unmatched, volume %.6g, figure %.6g, %.3f s\n",
                  o.index, static_cast<long long>(o.facets), static_cast<long long>(o.unmatched),
                  o.volume, o.figure, o.seconds);
    }
  }
  if (!table.empty()) {
    std::ofstream out(table);
    for (const Outcome& o : outcomes) {
      out << o.index << ' ' << o.built << ' ' << o.facets << ' ' << o.unmatched << ' ' << o.volume
          << ' ' << o.figure << ' ' << o.seconds << ' ' << std::hex << o.hash << std::dec << '\n';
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
    const double t = o.seconds / static_cast<double>(o.facets);
    if (median > 0.0 && t > 10.0 * median) {
      ++slow;
      Dump(dump, "slow", o);
      if (!quiet) {
        std::printf("design %d: slow, %.3f us per facet (%.1f x median), %lld facets, %.3f s\n",
                    o.index, t * 1e6, t / median, static_cast<long long>(o.facets), o.seconds);
      }
    }
  }
  std::printf(
      "%zu designs, %d with a mesh: %d open, %d inside out, %d with a negative volume figure; "
      "per facet: median %.3f us, slowest %.3f us (%.1f x median), %d above 10 x median\n",
      outcomes.size(), built, open, insideOut, negativeFigure, median * 1e6, slowest * 1e6,
      median > 0.0 ? slowest / median : 0.0, slow);
  return 0;
}
