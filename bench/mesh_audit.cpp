// An audit of random designs, outside the test suites: builds many random
// valid 3D designs as a batch run builds them (a parameter file's text, read
// and checked, then BuildModel) and checks each mesh as an independent reader
// of its STL file would: every directed edge met by its reverse (exact float
// bits), every connected part facing out, no directed edge twice, and a
// positive signed volume. It also times each build.
//
// Each design is built in a child process of its own, with a wall-clock limit
// and a memory limit, so that a design that hangs, crashes or runs out of
// memory is counted as such and the audit goes on.
//
// Usage:
//   orvane_mesh_audit [--designs N] [--seed S ...] [--counts MIN MAX] [--ends P]
//                     [--file-ranges] [--mirror P] [--cut-sections P]
//                     [--timeout S] [--memory MB] [--jobs N]
//                     [--only I] [--dump DIR] [--table FILE] [--quiet]
//   orvane_mesh_audit --file job.orvnp ...
//   orvane_mesh_audit --set Key=Value ... [--dump job.orvnp]
// The designs are those of tests/support/random_design.h: N of each seed
// (--seed may be given more than once; default 1), counts MIN..MAX (default
// 8..120), a share P of the values (default 0.1) at one end of their range,
// a share of the designs mirrored (--mirror, default 0.5) and of the 3D ones
// with cut sections (--cut-sections, default 0.5). --file-ranges draws from
// the ranges a parameter file accepts instead of the sliders' (edge angles up
// to 180, modeller angles up to 360). Design I of a seed is the same whatever
// N is. --timeout is the limit of a build in seconds (default 10), --memory
// the limit of a child's address space in MB (default 4096), --jobs the
// children at once (default half the CPUs). --set builds the default design
// with those keys (and --dump then writes its parameter file); one design
// prints its parts and repeated edges. --dump writes the parameter file of
// every design that hangs, crashes, runs out of memory, is open, has a part
// inside out, is inside out, has a repeated directed edge or is slow into
// DIR, and with --only that design's whatever it gives. --table writes one
// line per design: seed, index, outcome, facets, grid facets, unmatched
// edges, signed volume, volume figure, parts, parts inside out, repeated
// edges, seconds and a hash of the facets.
//
// The outcomes: built (a mesh, or nothing left by the cuts), refused (the
// build's status, e.g. coordinates that are not finite, and how long the
// refusal took), hang (killed at the time limit), crash (a signal), out of
// memory (the limit reached, or the engine's own out-of-memory status).
// The report: those counts; how many meshes are open (unmatched directed
// edges), have a part inside out (a connected part of negative volume that
// is more than rounding: a flat part has no inside), are inside out as a
// whole or show a negative volume figure; the directed edges that occur more
// than once, by what lies at them, in meshes with a volume and in flat ones
// apart; the build time per facet of the grid (the
// uncut mesh, the work a build does whatever its cuts keep), its median and
// its slowest, and every design slower than ten times the median.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <thread>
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
using Clock = std::chrono::steady_clock;

enum class Kind : int32_t { Built, Refused, Invalid, Hang, Crash, OutOfMemory };

const char* KindName(Kind k) {
  constexpr const char* kNames[] = {"built", "refused", "invalid", "hang", "crash", "oom"};
  return kNames[static_cast<int>(k)];
}

constexpr int kCauseCombos = 1 << testing::kRepeatCauseCount;
constexpr std::size_t kListedLimit = 200;  // parts and repeated edges sent back per design

// What a child sends back: fixed figures, then the message, the parts and the
// repeated edges (the first kListedLimit of each).
struct Figures {
  Kind kind = Kind::Built;
  int32_t code = 0;  // StatusCode of the build
  double seconds = 0.0;
  int64_t facets = 0;
  int64_t gridFacets = 0;  // two per cell of the grid
  int64_t unmatched = 0;
  double volume = 0.0;
  double area = 0.0;
  double figure = 0.0;
  uint64_t hash = 0;  // of the facets' bits
  int64_t parts = 0;
  int64_t partsInsideOut = 0;
  int64_t repeated = 0;  // distinct directed edges that occur more than once
  int64_t combos[kCauseCombos] = {};
};

struct Outcome {
  uint64_t seed = 0;
  int index = 0;
  std::string text;
  Figures f;
  std::string message;
  std::vector<testing::MeshPart> parts;
  std::vector<testing::RepeatedEdge> edges;
  int signal = 0;
  double wall = 0.0;

  bool Mesh() const { return f.kind == Kind::Built && f.facets > 0; }
  bool Flat() const { return testing::FlatVolume(f.volume, f.area); }
  bool Open() const { return Mesh() && f.unmatched > 0; }
  bool InsideOut() const { return Mesh() && !Open() && f.volume < 0.0 && !Flat(); }
  bool PartInsideOut() const { return Mesh() && f.partsInsideOut > 0; }
  bool NonFinite() const {
    return f.kind == Kind::Refused && f.code == static_cast<int32_t>(StatusCode::NonFiniteGeometry);
  }
};

Outcome NewOutcome(uint64_t seed, int index, std::string text) {
  Outcome o;
  o.seed = seed;
  o.index = index;
  o.text = std::move(text);
  return o;
}

template <class T>
void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool Take(const std::string& in, std::size_t& at, T& value) {
  if (in.size() - at < sizeof value) return false;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

uint64_t HashOf(std::span<const T3p> facets) {
  uint64_t h = 1469598103934665603ull;
  for (const T3p& f : facets) {
    for (float v : f.c) h = (h ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull;
  }
  return h;
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Builds the design and checks its mesh, in the child; writes 'B' to fd when
// the build has returned, then the figures.
void BuildAndCheck(const std::string& text, int fd) {
  Figures f;
  std::string message;
  std::vector<testing::MeshPart> parts;
  std::vector<testing::RepeatedEdge> edges;
  try {
    const ParamsReadResult read = ParseParamsText(text);
    if (!read.status.ok()) {
      f.kind = Kind::Invalid;
      message = read.status.message();
    } else {
      EngineState st;
      AirfoilOptions airfoil;
      CommitParamsFileState(read.Values, st, airfoil);
      const BuildInputs in = BatchBuildInputs(read.Values);
      const auto start = Clock::now();
      const Status built = BuildModel(st, in);
      f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      WriteAll(fd, "B");
      f.gridFacets = 2 * static_cast<int64_t>(st.SpanwiseCount) * st.ChordwiseCount;
      f.code = static_cast<int32_t>(built.code());
      message = built.message();
      if (built.code() == StatusCode::OutOfMemory) {
        f.kind = Kind::OutOfMemory;
      } else if (!built.ok()) {
        f.kind = Kind::Refused;
      } else if (st.TriangleLastIndex >= 0) {
        const auto facets = testing::MeshFacets(st);
        f.facets = static_cast<int64_t>(facets.size());
        f.unmatched = testing::UnmatchedDirectedEdges(facets);
        f.volume = testing::SignedVolume(facets, 2);
        for (const T3p& t : facets) f.area += 0.5 * testing::DoubleArea(t);
        f.figure = st.Volume;
        f.hash = HashOf(facets);
        parts = testing::MeshParts(facets);
        f.parts = static_cast<int64_t>(parts.size());
        for (const auto& p : parts) f.partsInsideOut += p.InsideOut();
        std::optional<double> mirrorY;
        if (in.Orientation.Mirror) {
          float lo = facets[0].c[1], hi = facets[0].c[1];
          for (const T3p& t : facets) {
            for (int v = 0; v < 3; ++v) {
              lo = std::min(lo, t.c[3 * v + 1]);
              hi = std::max(hi, t.c[3 * v + 1]);
            }
          }
          mirrorY = 0.5 * (double(lo) + hi);
        }
        edges = testing::RepeatedDirectedEdges(facets, mirrorY);
        f.repeated = static_cast<int64_t>(edges.size());
        for (const auto& e : edges) ++f.combos[e.Causes];
      }
    }
  } catch (const std::bad_alloc&) {
    f.kind = Kind::OutOfMemory;
    message = "an allocation failed";
  } catch (const std::exception& e) {
    f.kind = Kind::Crash;
    message = std::string("exception: ") + e.what();
  }
  std::string out;
  Put(out, f);
  Put(out, static_cast<uint64_t>(message.size()));
  out += message;
  parts.resize(std::min(parts.size(), kListedLimit));
  edges.resize(std::min(edges.size(), kListedLimit));
  Put(out, static_cast<uint64_t>(parts.size()));
  for (const auto& p : parts) Put(out, p);
  Put(out, static_cast<uint64_t>(edges.size()));
  for (const auto& e : edges) Put(out, e);
  WriteAll(fd, out);
}

bool ReadFigures(const std::string& bytes, Outcome& o) {
  std::size_t at = 0;
  uint64_t n = 0;
  if (!Take(bytes, at, o.f) || !Take(bytes, at, n) || bytes.size() - at < n) return false;
  o.message = bytes.substr(at, n);
  at += n;
  if (!Take(bytes, at, n)) return false;
  o.parts.resize(n);
  for (auto& p : o.parts) {
    if (!Take(bytes, at, p)) return false;
  }
  if (!Take(bytes, at, n)) return false;
  o.edges.resize(n);
  for (auto& e : o.edges) {
    if (!Take(bytes, at, e)) return false;
  }
  return true;
}

struct Limits {
  double timeout = 10.0;        // seconds of a build
  double checkTimeout = 120.0;  // seconds of the checks after it
  int64_t memoryMB = 4096;
  int jobs = 1;
};

struct Child {
  std::size_t slot = 0;  // in outcomes
  pid_t pid = -1;
  int fd = -1;
  Clock::time_point start;
  Clock::time_point built;  // when the build returned ('B' came)
  bool buildDone = false;
  bool eof = false;
  bool killed = false;
  std::string bytes;
};

// Runs every outcome's text in children, at most limits.jobs at once.
void RunAll(std::vector<Outcome>& outcomes, const Limits& limits, bool quiet) {
  std::vector<Child> running;
  std::size_t next = 0, finished = 0;
  auto launch = [&](std::size_t slot) {
    int fds[2];
    if (pipe(fds) != 0) {
      std::perror("pipe");
      std::exit(1);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
      std::perror("fork");
      std::exit(1);
    }
    if (pid == 0) {
      close(fds[0]);
      const rlim_t bytes = static_cast<rlim_t>(limits.memoryMB) << 20;
      const rlimit lim{bytes, bytes};
      setrlimit(RLIMIT_AS, &lim);
      BuildAndCheck(outcomes[slot].text, fds[1]);
      close(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    Child c;
    c.slot = slot;
    c.pid = pid;
    c.fd = fds[0];
    c.start = Clock::now();
    running.push_back(std::move(c));
  };
  auto finish = [&](Child& c) {
    int status = 0;
    while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(c.fd);
    Outcome& o = outcomes[c.slot];
    o.wall = std::chrono::duration<double>(Clock::now() - c.start).count();
    const std::string bytes = c.buildDone ? c.bytes.substr(1) : std::string();
    const bool read = c.buildDone && ReadFigures(bytes, o);
    if (c.killed) {
      o.f.kind = Kind::Hang;
      o.message = c.buildDone ? "the checks did not finish" : "killed at the time limit";
      if (!c.buildDone) o.f.seconds = o.wall;
    } else if (WIFSIGNALED(status)) {
      if (!c.buildDone) o.f.seconds = o.wall;
      o.signal = WTERMSIG(status);
      // The kernel kills with SIGKILL when memory runs out.
      o.f.kind = o.signal == SIGKILL ? Kind::OutOfMemory : Kind::Crash;
      o.message = std::string("signal ") + std::to_string(o.signal) + " (" + strsignal(o.signal) +
                  ")" + (c.buildDone ? " in the checks" : " in the build");
    } else if (!read) {
      o.f.kind = Kind::Crash;
      o.message = "the child ended without its figures (exit " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    }
    ++finished;
    if (!quiet && finished % 100 == 0) {
      std::fprintf(stderr, "%zu of %zu designs\n", finished, outcomes.size());
    }
  };
  while (next < outcomes.size() || !running.empty()) {
    while (running.size() < static_cast<std::size_t>(limits.jobs) && next < outcomes.size()) {
      launch(next++);
    }
    std::vector<pollfd> fds;
    for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
    poll(fds.data(), fds.size(), 20);
    const auto now = Clock::now();
    for (std::size_t i = 0; i < running.size(); ++i) {
      Child& c = running[i];
      if (fds[i].revents != 0) {
        char buf[65536];
        const ssize_t n = read(c.fd, buf, sizeof buf);
        if (n > 0) {
          c.bytes.append(buf, static_cast<std::size_t>(n));
          if (!c.buildDone && c.bytes[0] == 'B') {
            c.buildDone = true;
            c.built = now;
          }
        } else if (n == 0 || errno != EINTR) {
          c.eof = true;
        }
      }
      if (!c.eof) {
        const double since =
            std::chrono::duration<double>(now - (c.buildDone ? c.built : c.start)).count();
        if (since > (c.buildDone ? limits.checkTimeout : limits.timeout)) {
          kill(c.pid, SIGKILL);
          c.killed = true;
          c.eof = true;
        }
      }
    }
    for (std::size_t i = running.size(); i-- > 0;) {
      if (running[i].eof) {
        finish(running[i]);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
}

std::string CauseNames(unsigned causes) {
  std::string s;
  for (int b = 0; b < testing::kRepeatCauseCount; ++b) {
    if ((causes & (1u << b)) == 0) continue;
    if (!s.empty()) s += " + ";
    s += testing::kRepeatCauseNames[b];
  }
  return s.empty() ? "none of these" : s;
}

// The repeated directed edges of some designs, by what lies at them.
struct RepeatTally {
  int designs = 0;
  int64_t edges = 0;
  int64_t combos[kCauseCombos] = {};

  void Add(const Figures& f) {
    designs += f.repeated > 0;
    edges += f.repeated;
    for (int c = 0; c < kCauseCombos; ++c) combos[c] += f.combos[c];
  }

  void Print(const char* what) const {
    std::printf("repeated directed edges in %s: %lld in %d designs\n", what,
                static_cast<long long>(edges), designs);
    for (int b = 0; b < testing::kRepeatCauseCount; ++b) {
      int64_t sum = 0;
      for (int c = 0; c < kCauseCombos; ++c) sum += (c & (1 << b)) != 0 ? combos[c] : 0;
      if (sum > 0) {
        std::printf("  %-32s %lld\n", testing::kRepeatCauseNames[b], static_cast<long long>(sum));
      }
    }
    if (edges == 0) return;
    std::printf("  by combination:\n");
    for (int c = 0; c < kCauseCombos; ++c) {
      if (combos[c] > 0) {
        std::printf("    %8lld  %s\n", static_cast<long long>(combos[c]),
                    CauseNames(static_cast<unsigned>(c)).c_str());
      }
    }
  }
};

std::string Name(const Outcome& o) {
  return "s" + std::to_string(o.seed) + "_" + std::to_string(o.index);
}

void Dump(const std::string& Dir, const char* What, const Outcome& o) {
  if (Dir.empty()) return;
  std::ofstream(Dir + "/" + What + "_" + Name(o) + ".orvnp", std::ios::binary) << o.text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PrintDesign(const Outcome& o, bool details) {
  std::printf("design %s: %s", Name(o).c_str(), KindName(o.f.kind));
  if (o.f.kind == Kind::Built && o.f.facets == 0) std::printf(", nothing left");
  if (o.Mesh()) {
    std::printf(
        ", %lld facets, %lld unmatched, volume %.6g, figure %.6g, %lld parts (%lld inside out), "
        "%lld repeated edges",
        static_cast<long long>(o.f.facets), static_cast<long long>(o.f.unmatched), o.f.volume,
        o.f.figure, static_cast<long long>(o.f.parts), static_cast<long long>(o.f.partsInsideOut),
        static_cast<long long>(o.f.repeated));
  }
  if (!o.message.empty()) std::printf(", \"%s\"", o.message.c_str());
  std::printf(", %.3f s (%.3f s wall)\n", o.f.seconds, o.wall);
  if (!details) return;
  for (const auto& p : o.parts) {
    std::printf("  part: %lld facets, volume %.6g, area %.6g%s\n", static_cast<long long>(p.Facets),
                p.Volume, p.Area,
                p.Flat()        ? ", flat"
                : p.InsideOut() ? ", INSIDE OUT"
                                : "");
  }
  for (const auto& e : o.edges) {
    std::printf("  repeated x%d: (%.9g %.9g %.9g) -> (%.9g %.9g %.9g): %s\n", e.Count, e.Ends[0],
                e.Ends[1], e.Ends[2], e.Ends[3], e.Ends[4], e.Ends[5],
                CauseNames(e.Causes).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  int designs = 1000;
  std::vector<uint64_t> seeds;
  testing::DesignSpread spread;
  Limits limits;
  limits.jobs = std::max(1u, std::thread::hardware_concurrency() / 2);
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
      seeds.push_back(std::stoull(next()));
    } else if (a == "--counts") {
      spread.MinCount = std::stoi(next());
      spread.MaxCount = std::stoi(next());
    } else if (a == "--ends") {
      spread.AtEnds = std::stod(next());
    } else if (a == "--file-ranges") {
      spread.FileRanges = true;
    } else if (a == "--mirror") {
      spread.Mirrored = std::stod(next());
    } else if (a == "--cut-sections") {
      spread.CutSections = std::stod(next());
    } else if (a == "--timeout") {
      limits.timeout = std::stod(next());
      limits.checkTimeout = std::max(120.0, 6.0 * limits.timeout);
    } else if (a == "--memory") {
      limits.memoryMB = std::stoll(next());
    } else if (a == "--jobs") {
      limits.jobs = std::max(1, std::stoi(next()));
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
  if (seeds.empty()) seeds.push_back(1);

  const std::string base = testing::Default3DParamsText();
  std::vector<Outcome> outcomes;
  std::string dumpOnly;  // --dump with --only: that design's file, whatever it gives
  if (!sets.empty()) {
    std::string text = base;
    for (const auto& [key, value] : sets) text = testing::WithKey(text, key, value);
    if (!dump.empty()) std::ofstream(dump, std::ios::binary) << text;
    dump.clear();
    outcomes.push_back(NewOutcome(0, 0, text));
  } else if (!files.empty()) {
    for (std::size_t k = 0; k < files.size(); ++k) {
      outcomes.push_back(NewOutcome(0, static_cast<int>(k), ReadText(files[k])));
    }
  } else {
    for (uint64_t seed : seeds) {
      for (int i = 0; i < designs; ++i) {
        if (only >= 0 && i != only) continue;
        outcomes.push_back(NewOutcome(seed, i, testing::RandomDesignText(base, seed, i, spread)));
      }
    }
    if (only >= 0) std::swap(dump, dumpOnly);
  }
  const bool single = outcomes.size() == 1 || !files.empty();
  RunAll(outcomes, limits, quiet || single);
  for (const Outcome& o : outcomes) Dump(dumpOnly, "design", o);

  std::map<Kind, int> kinds;
  int open = 0, partInsideOut = 0, insideOut = 0, flat = 0, negativeFigure = 0;
  int64_t partsInsideOut = 0;
  RepeatTally solidRepeats, flatRepeats;
  int nonFinite = 0;
  double slowestRefusal = 0.0;
  std::map<std::string, int> refusals;  // other refusals by message
  std::vector<double> perFacet;
  for (const Outcome& o : outcomes) {
    ++kinds[o.f.kind];
    if (o.NonFinite()) {
      ++nonFinite;
      slowestRefusal = std::max(slowestRefusal, o.f.seconds);
    } else if (o.f.kind == Kind::Refused || o.f.kind == Kind::Invalid) {
      ++refusals[o.message];
    }
    if (o.f.kind == Kind::Hang) Dump(dump, "hang", o);
    if (o.f.kind == Kind::Crash) Dump(dump, "crash", o);
    if (o.f.kind == Kind::OutOfMemory) Dump(dump, "oom", o);
    const bool listed = o.f.kind == Kind::Hang || o.f.kind == Kind::Crash ||
                        o.f.kind == Kind::OutOfMemory || o.f.kind == Kind::Invalid ||
                        (o.f.kind == Kind::Refused && o.f.seconds > 1.0);
    if (!o.Mesh()) {
      if ((listed || single) && !quiet) PrintDesign(o, single);
      continue;
    }
    perFacet.push_back(o.f.seconds / static_cast<double>(o.f.gridFacets));
    open += o.Open();
    partInsideOut += o.PartInsideOut();
    partsInsideOut += o.f.partsInsideOut;
    insideOut += o.InsideOut();
    flat += !o.Open() && o.Flat();
    negativeFigure += o.f.figure < 0.0;
    (o.Flat() ? flatRepeats : solidRepeats).Add(o.f);
    if (o.Open()) Dump(dump, "open", o);
    if (o.PartInsideOut()) Dump(dump, "partinsideout", o);
    if (o.InsideOut()) Dump(dump, "insideout", o);
    if (o.f.repeated > 0) Dump(dump, "repeated", o);
    if ((o.Open() || o.PartInsideOut() || o.InsideOut() || o.f.figure < 0.0 || single) && !quiet) {
      PrintDesign(o, single);
    }
  }
  if (!table.empty()) {
    std::ofstream out(table);
    for (const Outcome& o : outcomes) {
      out << o.seed << ' ' << o.index << ' ' << KindName(o.f.kind) << ' ' << o.f.facets << ' '
          << o.f.gridFacets << ' ' << o.f.unmatched << ' ' << o.f.volume << ' ' << o.f.figure << ' '
          << o.f.parts << ' ' << o.f.partsInsideOut << ' ' << o.f.repeated << ' ' << o.f.seconds
          << ' ' << std::hex << o.f.hash << std::dec << '\n';
    }
  }
  std::vector<double> sorted = perFacet;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  const double slowest = sorted.empty() ? 0.0 : sorted.back();
  int slow = 0;
  for (const Outcome& o : outcomes) {
    if (!o.Mesh()) continue;
    const double t = o.f.seconds / static_cast<double>(o.f.gridFacets);
    if (median > 0.0 && t > 10.0 * median) {
      ++slow;
      Dump(dump, "slow", o);
      if (!quiet) {
        std::printf(
            "design %s: slow, %.3f us per grid facet (%.1f x median), %lld grid facets, %.3f s\n",
            Name(o).c_str(), t * 1e6, t / median, static_cast<long long>(o.f.gridFacets),
            o.f.seconds);
      }
    }
  }

  const int meshes = static_cast<int>(perFacet.size());
  std::printf(
      "%zu designs: %d built (%d with a mesh, %d with nothing left), %d refused, %d hang, "
      "%d crash, %d out of memory, %d invalid\n",
      outcomes.size(), kinds[Kind::Built], meshes, kinds[Kind::Built] - meshes,
      kinds[Kind::Refused], kinds[Kind::Hang], kinds[Kind::Crash], kinds[Kind::OutOfMemory],
      kinds[Kind::Invalid]);
  std::printf("refused as not finite: %d, the slowest refusal %.3f s\n", nonFinite, slowestRefusal);
  for (const auto& [message, count] : refusals) {
    std::printf("refused otherwise: %d \"%s\"\n", count, message.c_str());
  }
  std::printf(
      "of %d meshes: %d open, %d with a part inside out (%lld parts), %d inside out, %d flat, %d "
      "with a negative volume figure\n",
      meshes, open, partInsideOut, static_cast<long long>(partsInsideOut), insideOut, flat,
      negativeFigure);
  solidRepeats.Print("meshes with a volume");
  flatRepeats.Print("flat meshes");
  std::printf(
      "per grid facet: median %.3f us, slowest %.3f us (%.1f x median), %d above 10 x median\n",
      median * 1e6, slowest * 1e6, median > 0.0 ? slowest / median : 0.0, slow);
  return 0;
}
