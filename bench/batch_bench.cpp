// The batch run's writers and reader: the STL writer for a million facets
// beside a plain sequential write of the same bytes (both fsynced, as the
// writer's atomic replace is), and the parameter file reader.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/params_file.h"
#include "export/stl_writer.h"

namespace {

constexpr int kFacets = 1000000;

std::string BenchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

const orvane::EngineState& MillionFacets() {
  static const orvane::EngineState st = [] {
    orvane::EngineState s;
    s.Triangles.resize(kFacets);
    for (int i = 0; i < kFacets; ++i) {
      const float x = static_cast<float>(i % 1000) * 0.001f;
      const float y = static_cast<float>(i / 1000) * 0.001f;
      s.Triangles[i] =
          orvane::T3p{{x, y, 0.0f, x + 0.001f, y, 0.0001f * x, x, y + 0.001f, 0.0001f * y}};
    }
    s.TriangleLastIndex = kFacets - 1;
    return s;
  }();
  return st;
}

void BM_SaveStlMillionFacets(benchmark::State& state) {
  const orvane::EngineState& st = MillionFacets();
  const std::string path = BenchFolder() + "/orvane_bench.stl";
  for (auto _ : state) {
    const orvane::Status result = orvane::SaveStl(st, path, orvane::AxisOrder::Keep);
    if (!result.ok()) state.SkipWithError(result.message().c_str());
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(state.iterations() * (84 + 50LL * kFacets));
}
BENCHMARK(BM_SaveStlMillionFacets)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same number of bytes, already in memory, written in
// 1 MiB blocks to a new file, fsynced and closed.
void BM_PlainSequentialWrite(benchmark::State& state) {
  const std::size_t size = 84 + 50ULL * kFacets;
  const std::vector<char> bytes(size, 'x');
  const std::string path = BenchFolder() + "/orvane_bench_plain.bin";
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (done < size) {
      const std::size_t block = std::min<std::size_t>(size - done, 1 << 20);
      const ssize_t n = ::write(fd, bytes.data() + done, block);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_PlainSequentialWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through the atomic file (temporary file, fsync, rename,
// folder fsync) that every save uses: the part of the STL save's time that
// is the safe replace, not the encoding.
void BM_AtomicWriteSameBytes(benchmark::State& state) {
  const std::size_t size = 84 + 50ULL * kFacets;
  const std::vector<char> bytes(size, 'x');
  const std::string path = BenchFolder() + "/orvane_bench_atomic.bin";
  for (auto _ : state) {
    const orvane::Status result =
        orvane::WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()));
    if (!result.ok()) state.SkipWithError(result.message().c_str());
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_AtomicWriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default design's parameter file; empty when it cannot be formatted.
std::string DefaultParamsText() {
  orvane::DesignerParams params;
  params.ReadBarsToParams();
  std::string text;
  if (!orvane::FormatParamsFile(orvane::CollectParamsFileValues(params, orvane::EngineState{}),
                                "/home/user", text)
           .ok()) {
    return {};
  }
  return text;
}

void BM_ParseParamsText(benchmark::State& state) {
  const std::string text = DefaultParamsText();
  if (text.empty()) {
    state.SkipWithError("cannot format the parameter file");
    return;
  }
  for (auto _ : state) {
    const orvane::ParamsReadResult read = orvane::ParseParamsText(text);
    benchmark::DoNotOptimize(read.status.ok());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseParamsText);

void BM_ReadParamsFile(benchmark::State& state) {
  const std::string path = BenchFolder() + "/orvane_bench.orvnp";
  const std::string bytes = DefaultParamsText();
  if (bytes.empty() || !orvane::WriteFileAtomically(path, bytes).ok()) {
    state.SkipWithError("cannot write the parameter file");
    return;
  }
  std::string text;
  for (auto _ : state) {
    if (const orvane::Status read = orvane::ReadParamsText(path, text); !read.ok()) {
      state.SkipWithError(read.message().c_str());
    }
    const orvane::ParamsReadResult read = orvane::ParseParamsText(text);
    benchmark::DoNotOptimize(read.status.ok());
  }
  ::unlink(path.c_str());
}
BENCHMARK(BM_ReadParamsFile);

}  // namespace
