// Whole designs cut through BuildModel: closed meshes for every combination of
// body, cut, rotation, mirror and cut planes, and volumes that add up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/support/mesh_checks.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;
using orvane::testing::DefaultWing;

using orvane::testing::SignedVolume;
using orvane::testing::UnmatchedDirectedEdges;

// Every body uses 32 × 24 counts. A wing also gets nonzero ss, wtx and foldZ.
BuildInputs Body(bool wing) {
  BuildInputs in = wing ? DefaultWing() : DefaultDesign();
  in.Counts.ChordwisePosition = 32;
  in.Counts.SpanwisePosition = 24;
  if (wing) {
    in.Planform.ss = 0.5;
    in.Tip.wtx = 0.2;
    in.Planform.foldZ = 0.3;
  }
  return in;
}

// One cut fraction per axis. The "none" case sets all three to 1.0.
struct Planes {
  const char* name;
  double x, y, z;
};

// 2 bodies × 5 cut settings × 4 rotations × 2 mirrors × 5 plane sets × 2 sides give 800 builds.
TEST(CutModel, EveryCombinationGivesAClosedMesh) {
  const Planes planes[] = {{"none", 1.0, 1.0, 1.0},
                           {"x", 0.45, 1.0, 1.0},
                           {"y", 1.0, 0.55, 1.0},
                           {"z", 1.0, 1.0, 0.4},
                           {"xyz", 0.6, 0.3, 0.5}};
  for (bool wing : {false, true}) {
    for (int cut = 0; cut <= 4; ++cut) {
      for (int rotation = 0; rotation <= 3; ++rotation) {
        for (bool mirror : {false, true}) {
          for (const auto& p : planes) {
            for (int side : {1, 2}) {
              SCOPED_TRACE(::testing::Message()
                           << (wing ? "wing" : "foil") << " cut " << cut << " rotation " << rotation
                           << " mirror " << mirror << " planes " << p.name << " side " << side);
              BuildInputs in = Body(wing);
              in.Cuts.CutMode = cut > 0;
              // Cut value 0 stands for cut mode off, with Cut left at 1.
              in.Cuts.Cut = cut > 0 ? cut : 1;
              in.Orientation.Rotation = rotation;
              in.Orientation.Mirror = mirror;
              in.Modes.CutSec = true;
              in.Cuts.csX = p.x;
              in.Cuts.csY = p.y;
              in.Cuts.csZ = p.z;
              // All three planes keep the same side, 1 or 2, in each build.
              in.Cuts.TypeSecX = in.Cuts.TypeSecY = in.Cuts.TypeSecZ = side;
              EngineState st;
              ASSERT_TRUE(BuildModel(st, in).ok());
              ASSERT_GT(st.TriangleLastIndex, 0);
              // ASSERT, so the first open mesh stops the loop instead of flooding the log.
              ASSERT_EQ(UnmatchedDirectedEdges(st), 0);
              EXPECT_GT(st.Volume, 0.0);
            }
          }
        }
      }
    }
  }
}

// Divides by the larger magnitude, so the result lies in [0, 2]. If both values are 0, it is NaN
// and every EXPECT_LT fails.
double RelativeDifference(double a, double b) {
  return std::abs(a - b) / std::max(std::abs(a), std::abs(b));
}

// The two sides of a cut hold the whole volume, and the caps are seen by the
// divergence fields along every axis, not just along z.
TEST(CutModel, TheTwoSidesOfACutAddUpToTheWhole) {
  // For each axis and each fraction, the two sides are built separately. Each side's volume must
  // agree along all three divergence directions, and the two sides must sum to the uncut volume. 2
  // bodies × 2 mirrors × 3 axes × 3 fractions give 36 sums.
  for (bool wing : {false, true}) {
    for (bool mirror : {false, true}) {
      BuildInputs whole = Body(wing);
      whole.Orientation.Mirror = mirror;
      EngineState uncut;
      ASSERT_TRUE(BuildModel(uncut, whole).ok());
      for (int axis = 0; axis < 3; ++axis) {
        for (double fraction : {0.25, 0.5, 0.8}) {
          double sides = 0.0;
          for (int side : {1, 2}) {
            SCOPED_TRACE(::testing::Message()
                         << (wing ? "wing" : "foil") << " mirror " << mirror << " axis " << axis
                         << " fraction " << fraction << " side " << side);
            BuildInputs in = whole;
            in.Modes.CutSec = true;
            (axis == 0 ? in.Cuts.csX : axis == 1 ? in.Cuts.csY : in.Cuts.csZ) = fraction;
            (axis == 0 ? in.Cuts.TypeSecX : axis == 1 ? in.Cuts.TypeSecY : in.Cuts.TypeSecZ) = side;
            EngineState st;
            ASSERT_TRUE(BuildModel(st, in).ok());
            // Makes sure this plane really cut the body, so the volumes below come from a capped
            // piece.
            ASSERT_TRUE(st.CutPresent[static_cast<std::size_t>(axis)]);
            const double vx = SignedVolume(st, 0);
            const double vy = SignedVolume(st, 1);
            const double vz = SignedVolume(st, 2);
            EXPECT_LT(RelativeDifference(vx, vz), 1e-5);
            EXPECT_LT(RelativeDifference(vy, vz), 1e-5);
            // The reported Volume must match the z-direction signed volume within 1e-9, tighter
            // than the 1e-5 between directions.
            EXPECT_LT(RelativeDifference(st.Volume, vz), 1e-9);
            sides += st.Volume;
          }
          EXPECT_LT(RelativeDifference(sides, uncut.Volume), 1e-5)
              << (wing ? "wing" : "foil") << " mirror " << mirror << " axis " << axis
              << " fraction " << fraction;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvane
