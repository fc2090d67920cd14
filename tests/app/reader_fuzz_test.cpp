// A fuzz smoke test of the two readers of files a user may be handed: the
// parameter file (through the whole batch run) and the model file (through
// the designer's Open). A fixed seed mutates the files the other tests write;
// every input must be read without a crash or a sanitizer report (the
// sanitized build runs this too), and every input a reader refuses must
// change nothing: no state, no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/core/batch_run.h"
#include "app/core/designer.h"
#include "app/core/model_file.h"
#include "app/core/params_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/params_text.h"
#include "tests/support/same_model.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 20260611;
constexpr int kParamsMutations = 2500;
constexpr int kModelMutations = 2500;

// Byte-level mutations, one to four per input, from one generator.
class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  std::string Mutate(std::string bytes) {
    const int steps = 1 + Below(4);
    for (int k = 0; k < steps; ++k) MutateOnce(bytes);
    return bytes;
  }

 private:
  int Below(std::size_t n) { return n == 0 ? 0 : static_cast<int>(random_() % n); }

  char Interesting() {
    static constexpr char kBytes[] = {'\0', '\r', '\n', '\t', '\x1b', '\x7f', '\x80', '\xff', '[',
                                      ']',  '=',  ';',  '-',  '+',    '.',    ',',    '0',    '9',
                                      'e',  'E',  ' ',  '/',  '\\',   '\x01', '\xc3'};
    return kBytes[Below(sizeof kBytes)];
  }

  void MutateOnce(std::string& b) {
    const std::size_t at = static_cast<std::size_t>(Below(b.size() + 1));
    switch (Below(8)) {
      case 0:  // flip one bit
        if (at < b.size()) b[at] = static_cast<char>(b[at] ^ (1 << Below(8)));
        break;
      case 1:  // any byte
        if (at < b.size()) b[at] = static_cast<char>(random_());
        break;
      case 2:  // a byte that means something to a reader
        if (at < b.size()) b[at] = Interesting();
        break;
      case 3:
        b.insert(at, 1, Interesting());
        break;
      case 4:  // remove a run
        b.erase(at, static_cast<std::size_t>(1 + Below(16)));
        break;
      case 5: {  // repeat a run elsewhere
        const std::size_t from = static_cast<std::size_t>(Below(b.size() + 1));
        const std::string run = b.substr(from, static_cast<std::size_t>(1 + Below(32)));
        b.insert(at, run);
        break;
      }
      case 6:  // cut the file short
        b.resize(at);
        break;
      default: {  // a digit run replaced by a large or a negative number
        static constexpr const char* kNumbers[] = {"99999999999", "-1", "2147483648", "1e308",
                                                   "nan",         "-0", "0x10",       "4000"};
        b.replace(at, static_cast<std::size_t>(Below(4)), kNumbers[Below(8)]);
        break;
      }
    }
  }

  std::mt19937 random_;
};

std::vector<fs::path> FolderEntries(const fs::path& dir) {
  std::vector<fs::path> entries;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// On a memory file system where there is one: the batch syncs every file it
// writes, which a disk would make slow.
fs::path MemoryFolder() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

class ReaderFuzzTest : public ::testing::Test {
 protected:
  testing::TempFolder temp_{"fuzz", MemoryFolder()};
  const fs::path dir_ = temp_.Path();
};

// What a batch run may change: the engine's model and overrides, the airfoil
// options, the info text.
struct BatchState {
  EngineState Engine;
  AirfoilOptions Airfoil;
  std::string Info;
};

// A refused file changes none of it: the model bit for bit, and the rest.
void ExpectUnchanged(const BatchState& state, const BatchState& start) {
  testing::ExpectSameModel(state.Engine, start.Engine);
  // The facet list as a whole, its spare slots included: nothing touched it.
  ASSERT_EQ(state.Engine.Triangles.size(), start.Engine.Triangles.size());
  EXPECT_TRUE(start.Engine.Triangles.empty() ||
              std::memcmp(state.Engine.Triangles.data(), start.Engine.Triangles.data(),
                          start.Engine.Triangles.size() * sizeof(T3p)) == 0);
  EXPECT_EQ(state.Engine.LengthXOverride, start.Engine.LengthXOverride);
  EXPECT_EQ(state.Engine.WidthYOverride, start.Engine.WidthYOverride);
  EXPECT_EQ(state.Engine.HeightZOverride, start.Engine.HeightZOverride);
  EXPECT_EQ(state.Engine.KeepProportions, start.Engine.KeepProportions);
  EXPECT_EQ(state.Airfoil.ChordLength, start.Airfoil.ChordLength);
  EXPECT_EQ(state.Airfoil.XZPlane, start.Airfoil.XZPlane);
  EXPECT_EQ(state.Airfoil.SplitSurface, start.Airfoil.SplitSurface);
  EXPECT_EQ(state.Info, start.Info);
}

TEST_F(ReaderFuzzTest, ParameterFilesRefusedChangeNothing) {
  // The files the batch tests write: the default design in 3D and in 2D, and
  // a cut-section design, each naming a bare output file beside it.
  std::vector<std::string> seeds;
  for (int kind = 0; kind < 3; ++kind) {
    DesignerParams params = testing::DefaultDesignerParams();
    params.SetChecked(ModeItem::Act3D, kind != 1);
    params.SetChecked(ModeItem::ActCutSec, kind == 2);
    seeds.push_back(testing::ParamsText(params));
  }

  // A state that a refused file must leave as it is: a built model with
  // overrides and airfoil options of its own.
  BatchState start;
  {
    testing::WriteFileBytes(dir_ / "seed.orvnp", seeds[0]);
    NullModelViews views;
    ASSERT_EQ(RunParamsFile(temp_.File("seed.orvnp"), start.Engine, start.Airfoil,
                            IgesExportOptions{}, views, start.Info)
                  .status.code(),
              StatusCode::Ok);
    start.Engine.LengthXOverride = 3.0;
    start.Airfoil.ChordLength = 7.0;
    fs::remove_all(dir_);
    fs::create_directory(dir_);
  }

  const fs::path job = dir_ / "job.orvnp";
  Mutator mutator(kSeed);
  int refused = 0;
  int written = 0;
  for (int i = 0; i < kParamsMutations; ++i) {
    const std::string text = mutator.Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()]);
    testing::WriteFileBytes(job, text);
    const ParamsReadResult read = ParseParamsText(text);
    if (IsParamsText(text) && read.status.ok()) {
      // Accepted: the whole run, as long as its output stays in the folder.
      const StatusOr<ResolvedOutput> output =
          ResolveOutputPath(read.Values.file, job.string(), read.Values.format);
      if (!output.ok() || fs::path(output->path).parent_path() != dir_) continue;
      BatchState state = start;
      NullModelViews views;
      written += RunParamsFile(job.string(), state.Engine, state.Airfoil, IgesExportOptions{},
                               views, state.Info)
                     .status.ok();
      for (const fs::path& p : FolderEntries(dir_)) {
        if (p != job) fs::remove(p);
      }
      continue;
    }
    ++refused;
    BatchState state = start;
    NullModelViews views;
    const BatchResult result = RunParamsFile(job.string(), state.Engine, state.Airfoil,
                                             IgesExportOptions{}, views, state.Info);
    ASSERT_TRUE(result.status.code() == StatusCode::InvalidValue ||
                result.status.code() == StatusCode::Unreadable)
        << "input " << i << ": " << result.status.message();
    {
      SCOPED_TRACE(::testing::Message() << "input " << i);
      ExpectUnchanged(state, start);
    }
    ASSERT_FALSE(HasFailure()) << "input " << i;
    ASSERT_EQ(FolderEntries(dir_), std::vector<fs::path>{job}) << "input " << i;
  }
  // The mutations reach both sides of the reader.
  EXPECT_GT(refused, kParamsMutations / 10);
  EXPECT_GT(written, kParamsMutations / 10);
}

// What opening a model file may change in the designer.
struct DesignerSnapshot {
  std::string Bytes;  // the design as a model file holds it
  std::string FileName;
  std::string Caption;
  int32_t UndoTop = 0;
  bool Saved = false;
  int64_t Builds = 0;

  explicit DesignerSnapshot(const Designer& d)
      : Bytes(EncodeModelFile(d.Params, d.Engine, d.Airfoil)),
        FileName(d.CurrentFileName),
        Caption(d.Caption),
        UndoTop(d.Undo.UndoTop()),
        Saved(d.Params.Saved),
        Builds(d.BuildCount) {}
  bool operator==(const DesignerSnapshot&) const = default;
};

TEST_F(ReaderFuzzTest, ModelFilesRefusedChangeNothing) {
  // The files the model tests write: the current layout of two designs, the
  // older layout (its first 61 records) and legacy entries.
  std::vector<std::string> seeds;
  {
    Designer d;
    d.StartUp();
    seeds.push_back(EncodeModelFile(d.Params, d.Engine, d.Airfoil));
    d.ClickModeItem(ModeItem::ActWing);
    d.ClickModeItem(ModeItem::ActCutSec);
    ASSERT_TRUE(d.SetParamByTag(2, 30.0));
    seeds.push_back(EncodeModelFile(d.Params, d.Engine, d.Airfoil));
    seeds.push_back(seeds.back().substr(0, 61 * kModelRecordSize));
  }
  std::string legacy;
  const auto entry = [&legacy](uint16_t index, const void* value, std::size_t size) {
    legacy.push_back(static_cast<char>(index & 0xFF));
    legacy.push_back(static_cast<char>(index >> 8));
    legacy.append(static_cast<const char*>(value), size);
  };
  for (const auto& [index, value] : {std::pair<uint16_t, int32_t>{6, 3000}, {38, 1}, {51, 300}}) {
    entry(index, &value, 4);
  }
  const double angle = 30.5;
  entry(102, &angle, 8);
  seeds.push_back(legacy);

  const fs::path file = dir_ / "fuzz.orvn";
  Designer d;
  d.StartUp();
  Mutator mutator(kSeed + 1);
  int refused = 0;
  for (int i = 0; i < kModelMutations; ++i) {
    const std::string bytes = mutator.Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()]);
    testing::WriteFileBytes(file, bytes);
    const bool accepted = DecodeModelFile(bytes, file.string()).ok();
    const DesignerSnapshot before(d);
    const Status read = d.OpenModel(file.string());
    ASSERT_EQ(read.ok(), accepted) << "input " << i << ": " << read.message();
    if (accepted) continue;
    ++refused;
    ASSERT_TRUE(DesignerSnapshot(d) == before) << "input " << i;
  }
  EXPECT_GT(refused, kModelMutations / 10);
}

}  // namespace
}  // namespace orvane
