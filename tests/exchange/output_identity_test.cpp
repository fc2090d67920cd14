// Whole outputs pinned to the bit: the model (triangle list, grid, figures
// and cut nets), the STL, IGES and STEP files of a set of designs, each
// reduced to a 64-bit FNV-1a hash. The hashes were taken from the sequential
// code before the build and the writers were made faster; any change of a
// single output bit changes one of them. Run with ORVANE_PRINT_HASHES=1 to
// print the current hashes in the form of the table below.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "export/iges_surfaces.h"
#include "export/step_surfaces.h"
#include "export/stl_writer.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/thread_seam.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;

// Accumulates a 64-bit FNV-1a hash in h, starting from the standard offset basis. Each byte is
// XORed in and then multiplied by the FNV prime, so both the bytes and their order count, and one
// changed bit gives a different hash.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  // Hashes the raw bytes of any object. For a double this is its exact bit pattern, so 0.0 and
  // -0.0, which differ only in the sign bit, hash differently.
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < size; ++k) {
      h ^= p[k];
      h *= 0x100000001b3ull;
    }
  }
  // Hashes the sizeof v bytes of the value as they lie in memory, so the result depends on the
  // type's size and byte order.
  template <typename T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  // The length goes in before the elements, so contents split differently across consecutive
  // vectors hash differently: {1,2} then {3} is not {1} then {2,3}. An empty vector adds only its
  // size.
  template <typename T>
  void Vector(const std::vector<T>& v) {
    Value(v.size());
    if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
  }
};

// One named set of build inputs, measured and then compared with the row of kExpected at the same
// index.
struct Design {
  const char* name;
  BuildInputs in;
  bool files;  // also the IGES and STEP files
};

// Every helper below takes the inputs by value and returns the changed copy, so they nest.
// Mirrored(Wing(ThreeCuts(Foil(64, 64), ...))) sets the counts, then the cuts, then wing mode,
// then the mirror.
BuildInputs Foil(int32_t c, int32_t s) {
  BuildInputs in = DefaultDesign();
  in.Counts.ChordwisePosition = c;
  in.Counts.SpanwisePosition = s;
  return in;
}

BuildInputs ThreeCuts(BuildInputs in, double x, double y, double z) {
  in.Modes.CutSec = true;
  in.Cuts.csX = x;
  in.Cuts.csY = y;
  in.Cuts.csZ = z;
  return in;
}

BuildInputs Wing(BuildInputs in) {
  in.Modes.Wing = true;
  in.Tip.wty = 1.0;
  in.Stretch.fY = 3.0;
  return in;
}

BuildInputs Mirrored(BuildInputs in) {
  in.Orientation.Mirror = true;
  return in;
}

BuildInputs Rotated(BuildInputs in, int32_t rotation) {
  in.Orientation.Rotation = rotation;
  return in;
}

BuildInputs UpperKept(BuildInputs in) {
  in.Cuts.TypeSecX = 2;
  in.Cuts.TypeSecY = 2;
  in.Cuts.TypeSecZ = 2;
  return in;
}

// With Mode3D false, Measure stops after the model hash, so this design's STL, IGES and STEP
// hashes stay 0.
BuildInputs Section2D() {
  BuildInputs in = DefaultDesign();
  in.Modes.Mode3D = false;
  in.Modes.Tunnel = true;
  in.AOA = 5.0;
  in.Counts.ChordwisePosition = 632;
  return in;
}

// The order here must match kExpected row for row, because both tests pair the two by index. A new
// design needs a new table row, which ORVANE_PRINT_HASHES=1 prints.
std::vector<Design> Designs() {
  return {
      {"default_foil", DefaultDesign(), true},
      {"foil_64_cuts", ThreeCuts(Foil(64, 64), 0.6, 0.5, 0.4), true},
      {"foil_64_cuts_mirror", Mirrored(ThreeCuts(Foil(64, 64), 0.6, 0.5, 0.4)), false},
      {"foil_96_upper_cuts", UpperKept(ThreeCuts(Foil(96, 48), 0.3, 0.5, 0.6)), false},
      {"wing_64_cuts", Wing(ThreeCuts(Foil(64, 64), 0.5, 0.4, 0.5)), true},
      {"wing_128_mirror", Mirrored(Wing(Foil(128, 96))), false},
      {"foil_512_cuts", ThreeCuts(Foil(512, 512), 0.6, 0.5, 0.4), false},
      {"wing_512_cuts_mirror", Mirrored(Wing(ThreeCuts(Foil(512, 512), 0.5, 0.4, 0.5))), false},
      {"foil_512", Foil(512, 512), true},
      {"foil_64_cut_x_rotated", Rotated(ThreeCuts(Foil(64, 64), 0.37, 1.0, 1.0), 2), true},
      {"wing_64_cut_y_mirror", Mirrored(Wing(ThreeCuts(Foil(64, 64), 1.0, 0.4, 1.0))), true},
      {"section_2d_632", Section2D(), false},
  };
}

// A hash left at 0 means that output was not produced for the design: no STL in 2D mode, and no
// IGES or STEP when files is false.
struct Hashes {
  uint64_t model = 0;
  uint64_t stl = 0;
  uint64_t iges = 0;
  uint64_t step = 0;
};

// Lengths, arrays and scalars are hashed in a fixed order. Reordering these calls changes every
// model hash even when the outputs are the same.
uint64_t ModelHash(const EngineState& st) {
  Fnv f;
  f.Value(st.TriangleLastIndex);
  f.Vector(st.Triangles);
  f.Vector(st.GridX);
  f.Vector(st.GridY);
  f.Vector(st.GridZ);
  f.Vector(st.SectionX);
  f.Vector(st.SectionY);
  f.Value(st.CutPresent);
  f.Value(st.CutNetX);
  f.Value(st.CutNetY);
  f.Value(st.CutNetZ);
  // The eleven doubles go in one at a time, in the order listed.
  for (double v : {st.ExtentX, st.ExtentY, st.ExtentZ, st.UncutExtentX, st.UncutExtentY,
                   st.UncutExtentZ, st.ScaleX, st.ScaleY, st.ScaleZ, st.SurfaceArea, st.Volume}) {
    f.Value(v);
  }
  f.Value(st.CentreOfGravity);
  return f.h;
}

// Only the bytes are hashed, with no length prefix, unlike Fnv::Vector.
uint64_t TextHash(const std::string& text) {
  Fnv f;
  f.Bytes(text.data(), text.size());
  return f.h;
}

// Builds twice into one state, hashes the model, writes and reads back the STL, then formats IGES
// and STEP in memory. Each stage is skipped when the design does not ask for it.
Hashes Measure(const Design& d) {
  EngineState st;
  // A second build into the same state must give the same bits, and the same
  // status, as the first.
  const Status first = BuildModel(st, d.in);
  // The model hash below is taken from the state left by this second build. The two builds are
  // compared only by their status codes.
  EXPECT_EQ(BuildModel(st, d.in).code(), first.code()) << d.name;
  Hashes h;
  h.model = ModelHash(st);
  if (!d.in.Modes.Mode3D) return h;
  // Static, so one temporary folder is shared by every design and both tests during the run.
  static const testing::TempFolder dir("identity");
  const std::string path = dir.File("orvane_identity_" + std::string(d.name));
  EXPECT_TRUE(SaveStl(st, path + ".stl", AxisOrder::Keep).ok());
  h.stl = TextHash(testing::ReadFileBytes(path + ".stl"));
  // The STL is removed once it is hashed, so repeated runs in the threaded test do not pile up
  // files.
  std::filesystem::remove(path + ".stl");
  if (!d.files) return h;
  std::string bytes;
  // The IGES timestamp comes from a callback that returns fixed fields, so the hash does not
  // depend on the clock.
  EXPECT_TRUE(FormatIgesSurfaces(
                  st, path + ".igs", IgesExportOptions{},
                  [] { return IgesDateTime{2026, 3, 7, 9, 5, 2}; }, bytes)
                  .ok());
  h.iges = TextHash(bytes);
  // StepClock is value-initialised and the same bytes buffer is passed again, so the STEP text has
  // no live time in it either.
  EXPECT_TRUE(FormatStepSurfaces(st, path + ".stp", StepClock{}, bytes).ok());
  h.step = TextHash(bytes);
  return h;
}

struct Expected {
  const char* name;
  Hashes hashes;
};

// Rows are in the same order as Designs(). The zero entries mark outputs that Measure does not
// produce for that design.
const Expected kExpected[] = {
    {"default_foil",
     {0xab4e8d8d3f0bef8full, 0x6c1ac835ebf1edbaull, 0xfa16dc8bf9935811ull, 0x0e0c08cb7786a73cull}},
    {"foil_64_cuts",
     {0xe2d0d2302d0d83a3ull, 0xbe1ed865132e18b4ull, 0x886974268ff511eeull, 0x17f3c44aff781003ull}},
    {"foil_64_cuts_mirror",
     {0x26da007928113745ull, 0xc75debba5018dd1dull, 0x0000000000000000ull, 0x0000000000000000ull}},
    // Re-recorded when a point at 0 came to have one set of bits: before, the
    // facets on the upper cuts' planes held -0.0 beside 0.0, 54 of their edges
    // open by the bits.
    {"foil_96_upper_cuts",
     {0xecfdc1624eca1669ull, 0x1aa4798be868157dull, 0x0000000000000000ull, 0x0000000000000000ull}},
    {"wing_64_cuts",
     {0x8e8a7296db906db0ull, 0x543d3f4275ce502cull, 0x75f64ccbf9c46a47ull, 0x7c0d4cbefe55894eull}},
    {"wing_128_mirror",
     {0x215c8bec2e717e78ull, 0x8aacd8a7c6e4660full, 0x0000000000000000ull, 0x0000000000000000ull}},
    {"foil_512_cuts",
     {0x926f146d301e683cull, 0x890f1c34a5647ab4ull, 0x0000000000000000ull, 0x0000000000000000ull}},
    {"wing_512_cuts_mirror",
     {0xf87cd04d357c745full, 0xfd04fd5382fbdf51ull, 0x0000000000000000ull, 0x0000000000000000ull}},
    {"foil_512",
     {0x92210519e723ec11ull, 0x90f3c2fcb9557d12ull, 0xe0971018aa347a83ull, 0xf8f03eb79fd9d866ull}},
    {"foil_64_cut_x_rotated",
     {0xf9c88e19480f6146ull, 0x2b3a0d42d60e026full, 0x93090fbb227944d9ull, 0x53e7f7e6c0992c25ull}},
    {"wing_64_cut_y_mirror",
     {0x35f337d3d72933caull, 0x131c82fb49ab40b2ull, 0xe9d4781b099dfca3ull, 0x5e587eaedbeaabe9ull}},
    {"section_2d_632",
     {0xd98d17f2621b1e81ull, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull}},
};

// All four hashes are compared every time, so an expected 0 also checks that the output was not
// produced.
void ExpectHashes(const Hashes& h, const Expected& e, const std::string& where) {
  EXPECT_EQ(h.model, e.hashes.model) << where;
  EXPECT_EQ(h.stl, e.hashes.stl) << where;
  EXPECT_EQ(h.iges, e.hashes.iges) << where;
  EXPECT_EQ(h.step, e.hashes.step) << where;
}

TEST(OutputIdentity, EveryDesignKeepsItsBits) {
  // Only the variable's presence counts, not its value.
  const bool print = std::getenv("ORVANE_PRINT_HASHES") != nullptr;
  const std::vector<Design> designs = Designs();
  if (!print) {
    // The size check is skipped when printing, so the table can be printed again after designs are
    // added or removed.
    ASSERT_EQ(std::size(kExpected), designs.size());
  }
  for (std::size_t k = 0; k < designs.size(); ++k) {
    const Hashes h = Measure(designs[k]);
    if (print) {
      std::printf("    {\"%s\", {0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64
                  "ull, 0x%016" PRIx64 "ull}},\n",
                  designs[k].name, h.model, h.stl, h.iges, h.step);
      // In print mode nothing is compared; each row is just printed in the table's form.
      continue;
    }
    // The name check catches a table that has slipped out of step with Designs(), which the index
    // pairing alone would not report clearly.
    EXPECT_STREQ(kExpected[k].name, designs[k].name);
    ExpectHashes(h, kExpected[k], designs[k].name);
  }
}

// The same bits at every thread count, and with no thread to be had at all;
// on one thread no thread start is even asked for.
TEST(OutputIdentity, EveryThreadCountKeepsTheBits) {
  // Each setting is a thread count and whether thread starts succeed. The last row asks for 8
  // threads and makes every start fail.
  const struct {
    unsigned threads;
    testing::ThreadStarts starts;
  } settings[] = {{1, testing::ThreadStarts::Succeed},
                  {2, testing::ThreadStarts::Succeed},
                  {3, testing::ThreadStarts::Succeed},
                  {8, testing::ThreadStarts::Succeed},
                  {8, testing::ThreadStarts::Fail}};
  const std::vector<Design> designs = Designs();
  ASSERT_EQ(std::size(kExpected), designs.size());
  for (const auto& s : settings) {
    // The seam holds for this pass over all designs and ends with the loop body.
    const testing::ScopedThreads seam(s.threads, s.starts);
    const std::string where =
        std::to_string(s.threads) +
        (s.starts == testing::ThreadStarts::Fail ? " threads, every start failing" : " threads");
    for (std::size_t k = 0; k < designs.size(); ++k) {
      // Each failure message names the design and the thread setting, for example "foil_512, 8
      // threads, every start failing".
      ExpectHashes(Measure(designs[k]), kExpected[k], designs[k].name + (", " + where));
    }
    // With one thread the work must run without asking for any thread start at all.
    if (s.threads == 1) {
      EXPECT_EQ(seam.StartsAsked(), 0);
    }
  }
}

}  // namespace
}  // namespace orvane
