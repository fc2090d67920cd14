// Designs run as batch jobs to STL files, which are read back as any reader
// would: random valid 3D designs, and the designs that an outside audit found
// inside out, open or stalling. Every file is closed by exact edge matching
// (each directed edge met by its reverse, bit for bit) and faces out: a
// positive signed volume and volume figure, and every connected part (facets
// joined by shared edges) with a positive volume unless it is flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/airfoil_options.h"
#include "app/core/batch_run.h"
#include "geometry/mesh.h"
#include "geometry/model_views.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mesh_checks.h"
#include "tests/support/params_keys.h"
#include "tests/support/random_design.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

struct StlJob {
  BatchResult result;
  arrayOfT3p facets;  // of the STL file
  double volumeFigure = 0.0;
  double areaFigure = 0.0;
  double seconds = 0.0;
};

// Runs the parameter text as a batch job, in process, writing mesh.stl in dir.
StlJob RunStlJob(const testing::TempFolder& dir, std::string text) {
  text = testing::WithKey(text, "format", "stl");
  text = testing::WithKey(text, "file", "mesh.stl");
  testing::WriteFileBytes(dir.File("job.orvnp"), text);
  std::filesystem::remove(dir.File("mesh.stl"));
  EngineState st;
  AirfoilOptions airfoil;
  NullModelViews views;
  std::string info;
  StlJob job;
  const auto start = std::chrono::steady_clock::now();
  job.result = RunParamsFile(dir.File("job.orvnp"), st, airfoil, IgesExportOptions{}, views, info);
  job.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  job.facets = testing::StlFacets(testing::ReadFileBytes(dir.File("mesh.stl")));
  job.volumeFigure = st.Volume;
  job.areaFigure = st.SurfaceArea;
  return job;
}

// The default design in 3D with the keys of Keys ("Key=Value ...") set.
std::string DesignText(const std::string& Keys) {
  std::string text = testing::Default3DParamsText();
  std::istringstream in(Keys);
  for (std::string kv; in >> kv;) {
    const std::size_t eq = kv.find('=');
    text = testing::WithKey(text, kv.substr(0, eq), kv.substr(eq + 1));
  }
  return text;
}

// A body whose volume is nothing but rounding, a flat remnant of cuts and a
// mirror, has no inside to face.
bool Flat(const StlJob& job) {
  return std::abs(job.volumeFigure) <= 1e-9 * std::pow(job.areaFigure, 1.5);
}

void ExpectClosedFacingOut(const StlJob& job) {
  EXPECT_EQ(testing::UnmatchedDirectedEdges(job.facets), 0);
  EXPECT_EQ(std::ranges::count_if(job.facets, DegenerateFacet), 0)
      << "facets with two corners at one point";
  for (const testing::MeshPart& part : testing::MeshParts(job.facets)) {
    EXPECT_FALSE(part.InsideOut()) << "a part of " << part.Facets << " facets, volume "
                                   << part.Volume << ", area " << part.Area;
  }
  if (Flat(job)) return;
  EXPECT_GT(testing::SignedVolume(job.facets, 2), 0.0);
  EXPECT_GT(job.volumeFigure, 0.0);
}

// Designs 0 .. Count - 1 of a seed, each closed and facing out; at least
// Written of them give a file (cuts that keep nothing of the model leave
// nothing to write, and some designs give coordinates that are not finite:
// no file either way).
void ExpectRandomDesignsClosedFacingOut(const char* folder, uint64_t seed, int count,
                                        const testing::DesignSpread& spread, int Written) {
  const testing::TempFolder dir(folder);
  const std::string base = testing::Default3DParamsText();
  ASSERT_FALSE(base.empty());
  int written = 0;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(::testing::Message() << "design " << i << " of seed " << seed);
    const StlJob job = RunStlJob(dir, testing::RandomDesignText(base, seed, i, spread));
    const StatusCode code = job.result.status.code();
    if (code == StatusCode::NothingToWrite || code == StatusCode::NonFiniteGeometry) continue;
    ASSERT_TRUE(job.result.status.ok()) << job.result.status.message();
    ++written;
    ExpectClosedFacingOut(job);
  }
  EXPECT_GE(written, Written);
}

TEST(ClosedDesigns, RandomDesignsGiveClosedFilesThatFaceOut) {
  ExpectRandomDesignsClosedFacingOut("closed-random", 24, 200, {8, 24, 0.0}, 151);
}

// Mirrored designs at counts of a few hundred, where the mirror's seam meets
// points a hair off its plane.
TEST(ClosedDesigns, MirroredDesignsOfHundredsOfCellsGiveClosedFilesThatFaceOut) {
  testing::DesignSpread spread;
  spread.MinCount = 150;
  spread.MaxCount = 300;
  spread.Mirrored = 1.0;
  spread.CutSections = 0.8;
  ExpectRandomDesignsClosedFacingOut("closed-mirrored", 30, 8, spread, 5);
}

// The designs an outside audit found open where the mirror meets its plane
// (6, 12, 8, 8 and 8 open edges), and one where it saw a coordinate of
// 1.75e-16 beside 0.0 and a directed edge twice: all closed, that one with no
// directed edge twice, and every part facing out.
TEST(ClosedDesigns, TheMirrorsSeamIsClosed) {
  const struct {
    const char* keys;
    bool repeated;  // had a directed edge twice
  } cases[] = {
      {"ModCut=1 ModMirror=1 nX=64 mYZ=101 TeaUpper=1 tx3=0.3 tz3=1 kc3=3 vs3=1 nm3=2", false},
      {"ModCut=1 ModMirror=1 nX=494 mYZ=445 tx3=1 tz3=1 vs3=1 dY=0.2", false},
      {"ModCut=1 ModMirror=1 nX=506 mYZ=346 x0=0.4 r=3", false},
      {"ModCut=1 ModMirror=1 nX=506 mYZ=346 x0=0.4 r=1", false},
      {"ModMirror=1 ModCutSection=1 tY=2 csY=0.5 nX=1000 mYZ=500", false},
      {"ModCut=1 ModMirror=1 ModCutSection=1 ModWing=1 ModSpan=2 nX=594 mYZ=81 tY=2 csX=0.951 "
       "csZ=0.911 r=1",
       true},
  };
  const testing::TempFolder dir("closed-seam");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const StlJob job = RunStlJob(dir, DesignText(c.keys));
    ASSERT_TRUE(job.result.status.ok()) << job.result.status.message();
    ExpectClosedFacingOut(job);
    if (c.repeated) {
      EXPECT_TRUE(testing::RepeatedDirectedEdges(job.facets).empty());
    }
  }
}

// A mirrored design whose points a hair apart become one where the mirror
// moves its half: 80 facets had two corners at one point, and 89 directed
// edges occurred more than once; now none.
TEST(ClosedDesigns, NoFacetKeepsTwoCornersAtOnePoint) {
  const testing::TempFolder dir("closed-collapsed");
  const StlJob job = RunStlJob(dir, DesignText("ModMirror=1 LeaLower=179.9999987 tx3=2.585 "
                                               "tz3=0.341 kc3=10.729 vs3=1 fY=29.9140"));
  ASSERT_TRUE(job.result.status.ok()) << job.result.status.message();
  ExpectClosedFacingOut(job);
  EXPECT_TRUE(testing::RepeatedDirectedEdges(job.facets).empty());
}

// The designs an outside audit found with one part inside out, where the
// modeller turns the rows near the tip over and the cuts part them from the
// rest: two modeller foils with the volumes it measured (then -4.4e-5 and
// 1.19e-4, and -1.25e-5 beside a part facing out), and a wing with both
// modeller sets and a Y cut (one part at -2.36 of 1.54 in all, beside parts
// of 3.89 and 0.0045).
TEST(ClosedDesigns, EveryPartOfTheAuditsCutDesignsFacesOut) {
  const struct {
    std::string keys;
    std::vector<double> volumes;  // of the parts, largest first, to the digits stated
    double digit;
  } cases[] = {
      {"ModCutSection=1 nX=8 mYZ=8 tx3=1 tz3=0.3 kc3=2 nm3=3 csZ=0.1", {1.19e-4, 4.4e-5}, 1e-6},
      {"ModCutSection=1 nX=8 mYZ=8 tx3=3 tz3=2 kc3=4.3 nm3=3 csY=0.45", {0, 1.25e-5}, 1e-7},
      {"Mod3D=0 ModCut=1 ModCutSection=1 ModWing=1 nX=139 mYZ=27 TeaUpper=17.90 LeaUpper=31.76 "
       "TeaLower=84.26 LeaLower=52.40 x0=0.0001 rb=0.6582 rc1=0.7593 rc2=0.9017 y0=0.0955 "
       "tx3=10.328 tz3=0.553 kc3=2.848 kt3=127.77 vs3=1 nm3=13.4882 tx2=5.070 tz2=12.000 "
       "kc2=3.062 kt2=0.00 vs2=1 nm2=7.1611 fY=3.6307 fZ=7.189 dY=39.4798 foldX=-7.050 "
       "foldZ=-4.593 ss=4.4960 wty=38.8712 wtx=5.943 wtz=10.000 c=2 tZ=2 csX=1.000 csY=0.506 "
       "csZ=0.602 UpperLeadingEdge=0.44 UpperRoundedTrailingEdge=0.68 LowerLeadingEdge=0.47 "
       "LowerRoundedTrailingEdge=0.32 r=3",
       {2.36, 0, 0},
       0.01},
      // Mirrored: the half is one part through its facets in the mirror's
      // plane, which the mirror drops; two of the three parts it leaves faced
      // in (-1.94 and -10.63).
      {"Mod3D=0 ModMirror=1 ModCutSection=1 ModWing=1 ModSpan=1 nX=270 mYZ=355 TeaUpper=38.52 "
       "LeaUpper=53.54 TeaLower=0.36 LeaLower=1.60 x0=0.2359 rb=0.9022 rc1=0.8632 rc2=0.6338 "
       "y0=0.3348 tx3=8.167 tz3=7.291 kc3=17.702 kt3=48.13 vs3=1 nm3=8.7436 tx2=11.359 "
       "tz2=0.341 kc2=20.000 kt2=146.99 vs2=1 nm2=14.3181 fY=15.2939 fZ=9.279 dY=28.1623 "
       "foldX=50.000 foldZ=10.168 ss=5.0000 wty=39.6228 wtx=-2.725 wtz=10.000 c=2 tX=2 tY=2 "
       "tZ=2 csX=0.397 csY=0.526 csZ=0.268 UpperLeadingEdge=0.85 UpperRoundedTrailingEdge=0.31 "
       "LowerLeadingEdge=0.61 LowerRoundedTrailingEdge=1.00 r=2",
       {20.18, 1.94, 10.63},
       0.01},
  };
  const testing::TempFolder dir("closed-parts");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const StlJob job = RunStlJob(dir, DesignText(c.keys));
    ASSERT_TRUE(job.result.status.ok()) << job.result.status.message();
    ExpectClosedFacingOut(job);
    const std::vector<testing::MeshPart> parts = testing::MeshParts(job.facets);
    ASSERT_EQ(parts.size(), c.volumes.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (c.volumes[k] > 0.0) {
        EXPECT_NEAR(parts[k].Volume, c.volumes[k], 0.5 * c.digit);
      }
    }
  }
}

// The audit's designs by the keys that differ from the default design. The
// ones it found inside out, with the volumes it measured (negative then, and
// the same shapes now turned round): a wing whose leading edge angle makes its
// section's sides swap, swept over that angle, and a foil the modeller turns
// over near its tip, swept over the modeller's angle. Then the two it found
// open (291 facets with 23 edges open, 3193 with 5), whose cut sections are
// no simple polygons.
TEST(ClosedDesigns, TheAuditsDesignsAreClosedAndFaceOut) {
  const std::string wing = "ModWing=1 rc2=0.5504 y0=0.1349 LeaUpper=";
  const std::string foil = "tx3=1.321 tz3=1.331 kc3=1.622 nm3=0.9051 kt3=";
  const struct {
    std::string keys;
    double volume;  // as stated, to the digits stated; 0: none stated
    double digit;
  } cases[] = {
      {wing + "88.3", 0.797, 0.001},
      {wing + "0", 0.49, 0.01},
      {wing + "20", 0.55, 0.01},
      {wing + "40", 0.62, 0.01},
      {wing + "60", 0.69, 0.01},
      {wing + "80", 0.77, 0.01},
      {foil + "75.52", 0.00098, 0.00001},
      {foil + "40", 0.0041, 0.0001},
      {foil + "50", 0.0033, 0.0001},
      {"LengthX=0.7574 WidthY=0.3974 HeightZ=1.2126 ModCut=1 ModCutSection=1 ModWing=1 "
       "ModSpan=2 nX=12 mYZ=10 TeaUpper=62.93 LeaUpper=20.05 TeaLower=148.18 LeaLower=5.23 "
       "rc1=0.8233 rc2=0.9438 y0=0.1285 tx3=2.811 tz3=2.896 kc3=4.653 kt3=41.46 vs3=1 "
       "nm3=2.1044 tx2=1.607 tz2=1.422 kc2=3.6 kt2=72.4 vs2=1 nm2=1.8732 foldX=-2.702 "
       "foldZ=-1.01 ss=2.4948 wty=1.9318 wtx=-0.715 wtz=1.252 c=2 tX=2 tY=2 tZ=2 csZ=0.376 "
       "LowerLeadingEdge=0.53 LowerRoundedTrailingEdge=0.07",
       0.0, 0.0},
      {"ModCut=1 ModCutSection=1 Vertical=1 nX=160 mYZ=11 TeaUpper=43.09 LeaUpper=50.3 "
       "TeaLower=131.12 LeaLower=35.94 x0=0.318 rb=0.5909 y0=-0.1136 foldX=-0.567 foldZ=-0.77 "
       "ss=0.8303 tY=2 csX=0.41 csY=0.509 csZ=0.684 UpperRoundedTrailingEdge=0.15",
       0.0, 0.0},
  };
  const testing::TempFolder dir("closed-audit");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const StlJob job = RunStlJob(dir, DesignText(c.keys));
    ASSERT_TRUE(job.result.status.ok()) << job.result.status.message();
    ExpectClosedFacingOut(job);
    if (c.volume > 0.0) {
      EXPECT_NEAR(job.volumeFigure, c.volume, 0.5 * c.digit);
    }
  }
}

// The flat design whose caps stalled the build for a minute at 120 x 120
// (a cap of tens of thousands of points without area): it ends as it did,
// with nothing to write once its mirror has dropped the flat body, but in a
// moment rather than a minute.
TEST(ClosedDesigns, TheAuditsFlatDesignEndsInAMoment) {
  const std::string keys =
      "ModMirror=1 ModCutSection=1 ModWing=1 ModSpan=2 Vertical=1 nX=120 mYZ=120 TeaLower=180 "
      "LeaLower=49.09 rb=0.6254 rc1=0.8724 y0=-0.1766 fY=0 fZ=0 foldZ=-17.414 wty=1.8296 "
      "wtx=-10 wtz=-1.014 c=2 tX=2 tY=2 tZ=2 csX=0.92 csY=0.442 csZ=0.372 "
      "UpperRoundedTrailingEdge=1 LowerRoundedTrailingEdge=0";
  const testing::TempFolder dir("closed-flat");
  const StlJob job = RunStlJob(dir, DesignText(keys));
  EXPECT_EQ(job.result.status.code(), StatusCode::NothingToWrite);
  EXPECT_EQ(job.result.ExitStatus(), 2);
  EXPECT_LT(job.seconds, 20.0);
}

// Random designs over the whole ranges a parameter file accepts, wider than
// the sliders' (edge angles up to 180, often at it, modeller angles anywhere
// in 0..360), cut sections mostly on: each one gives a closed file that
// faces out, or nothing to write, or is refused for coordinates that are not
// finite, at once. The run is a child process with a limit, so that a design
// that never finishes fails the test rather than hang it.
TEST(ClosedDesigns, DesignsFromTheParameterFilesRangesFinishClosedOrAreRefusedAtOnce) {
  const testing::TempFolder dir("closed-file-ranges");
  const std::string base = testing::Default3DParamsText();
  ASSERT_FALSE(base.empty());
  testing::DesignSpread spread{.MinCount = 8, .MaxCount = 24, .AtEnds = 0.2};
  spread.CutSections = 0.9;
  spread.FileRanges = true;
  EXPECT_TRUE(testing::FinishesInChildProcess(120, [&] {
    int written = 0, refused = 0;
    for (int i = 0; i < 200; ++i) {
      const StlJob job = RunStlJob(dir, testing::RandomDesignText(base, 28, i, spread));
      const StatusCode code = job.result.status.code();
      const bool flat = Flat(job);
      bool sound = true;
      if (code == StatusCode::NonFiniteGeometry) {
        ++refused;
        sound = job.result.ExitStatus() == 3 && job.seconds < 1.0;
      } else if (code != StatusCode::NothingToWrite) {
        ++written;
        sound = job.result.status.ok() && testing::UnmatchedDirectedEdges(job.facets) == 0 &&
                (flat || (testing::SignedVolume(job.facets, 2) > 0.0 && job.volumeFigure > 0.0));
      }
      if (!sound) {
        std::fprintf(stderr, "design %d of seed 28: %s, %.3f s\n", i,
                     job.result.status.message().c_str(), job.seconds);
        return false;
      }
    }
    // Both kinds of design are met.
    return written > 50 && refused > 20;
  }));
}

// The audit's designs that hung (a cap met points that are not numbers) or
// crashed the build, both refused again at once for their coordinates that
// are not finite, with exit status 3.
TEST(ClosedDesigns, DesignsWithCoordinatesThatAreNotFiniteAreRefusedAtOnce) {
  const char* const cases[] = {
      "ModCutSection=1 csY=0.5 TeaLower=180",
      "ModCutSection=1 ModSpan=2 nX=35 mYZ=69 TeaUpper=162.9 LeaUpper=180 TeaLower=180 "
      "LeaLower=109.09 kt2=78.32 csY=0.998 csZ=0.888",
  };
  const testing::TempFolder dir("closed-not-finite");
  for (const char* keys : cases) {
    SCOPED_TRACE(keys);
    EXPECT_TRUE(testing::FinishesInChildProcess(20, [&] {
      const StlJob job = RunStlJob(dir, DesignText(keys));
      return job.result.status.code() == StatusCode::NonFiniteGeometry &&
             job.result.ExitStatus() == 3 && job.seconds < 1.0;
    }));
  }
}

}  // namespace
}  // namespace orvane
