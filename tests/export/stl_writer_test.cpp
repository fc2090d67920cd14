/*
 * Checks the binary STL export: SaveStl writes an 80-byte header, a little-endian facet count and
 * one 50-byte record per facet up to TriangleLastIndex, holding a normal from StlFacetNormal, the
 * nine vertex floats and two zero bytes. FloatAt and Uint32At read those fields back from the
 * saved bytes. Other tests show that empty, non-finite or over-counted lists are refused with the
 * old file kept, that an axis order turns only the written copy, and that the thread seam changes
 * neither the bytes nor what is left in the folder.
 */
#include "export/stl_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/thread_seam.h"

namespace orvane {
namespace {

class StlWriterTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }

  testing::TempFolder dir_{"stl"};
};

// memcpy instead of a pointer cast avoids a misaligned or aliasing read; the float is taken in the
// machine's own byte order.
float FloatAt(const std::string& bytes, std::size_t offset) {
  float v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// Builds the count little-endian from single bytes; the top byte is widened to uint32_t first,
// because a promoted int shifted by 24 could reach its sign bit.
uint32_t Uint32At(const std::string& bytes, std::size_t offset) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t{b[3]} << 24);
}

// Only indices 0 and 1 are in range, so any byte of the third triangle of 9s in the file would
// show the count being ignored.
EngineState TwoFacets() {
  EngineState st;
  st.Triangles = {T3p{{0, 0, 0, 1, 0, 0, 0, 1, 0}}, T3p{{0, 0, 0, 0, 1, 0, 1, 0, 0}},
                  T3p{{9, 9, 9, 9, 9, 9, 9, 9, 9}}};  // beyond the count: not written
  st.TriangleLastIndex = 1;
  return st;
}

TEST_F(StlWriterTest, TwoFacetsByteForByte) {
  const EngineState st = TwoFacets();
  const Status result = SaveStl(st, Path("two.stl"), AxisOrder::Keep);
  ASSERT_TRUE(result.ok()) << result.message();
  const std::string bytes = testing::ReadFileBytes(Path("two.stl"));
  // 184 = 80 header bytes + 4 count bytes + 2 records of 50; a header starting with solid would
  // read as ASCII STL.
  ASSERT_EQ(bytes.size(), 184u);
  EXPECT_NE(bytes.substr(0, 5), "solid");
  EXPECT_EQ(bytes.substr(0, StlHeaderText.size()), StlHeaderText);
  EXPECT_EQ(bytes.substr(StlHeaderText.size(), 80 - StlHeaderText.size()),
            std::string(80 - StlHeaderText.size(), ' '));
  EXPECT_EQ(Uint32At(bytes, 80), 2u);
  // Facet 0 runs (0,0,0), (1,0,0), (0,1,0), so (1,0,0) x (0,1,0) = (0,0,1); facet 1 lists the
  // corners in the other turn and gets (0,0,-1).
  const float normals[2][3] = {{0, 0, 1}, {0, 0, -1}};
  for (int f = 0; f < 2; ++f) {
    const std::size_t record = 84 + 50 * f;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(FloatAt(bytes, record + 4 * k), normals[f][k]) << f << k;
    EXPECT_EQ(std::memcmp(bytes.data() + record + 12, st.Triangles[f].c, 36), 0) << f;
    EXPECT_EQ(bytes[record + 48], 0);
    EXPECT_EQ(bytes[record + 49], 0);
  }
}

// A header with a count of zero is no model: refused, and the old file stays.
TEST_F(StlWriterTest, AnEmptyListIsNothingToWrite) {
  std::ofstream(Path("empty.stl"), std::ios::binary) << "previous";
  EngineState st;
  const Status result = SaveStl(st, Path("empty.stl"), AxisOrder::Keep);
  EXPECT_EQ(result.code(), StatusCode::NothingToWrite);
  EXPECT_NE(result.message().find("nothing to write"), std::string::npos) << result.message();
  EXPECT_EQ(testing::ReadFileBytes(Path("empty.stl")), "previous");
  // A single entry shows that no temporary file is left beside the old one.
  EXPECT_EQ(dir_.EntryCount(), 1u);
}

TEST(StlFacetNormal, ExactUnitNormals) {
  struct Case {
    T3p facet;
    float normal[3];
  };
  // Third case: edges (2,0,0) and (0,0,3) give the cross product (0,-6,0), which scales to
  // (0,-1,0); exact equality means unit normals must carry no rounding error, and degenerate
  // facets give the zero vector.
  const Case cases[] = {
      {{{0, 0, 0, 1, 0, 0, 0, 1, 0}}, {0, 0, 1}},
      {{{0, 0, 0, 0, 1, 0, 1, 0, 0}}, {0, 0, -1}},
      {{{0, 0, 0, 2, 0, 0, 0, 0, 3}}, {0, -1, 0}},
      {{{5, 5, 5, 5, 7, 5, 5, 5, 9}}, {1, 0, 0}},
      {{{0, 0, 0, 1, 1, 1, 2, 2, 2}}, {0, 0, 0}},            // zero area
      {{{1, 2, 3, 1, 2, 3, 1, 2, 3}}, {0, 0, 0}},            // one point
      {{{0, 0, 0, 1e-20f, 0, 0, 0, 1e-20f, 0}}, {0, 0, 1}},  // squares underflow in single
                                                             // precision
      {{{0, 0, 0, 1e20f, 0, 0, 0, 1e20f, 0}}, {0, 0, 1}},    // and overflow
  };
  for (const Case& c : cases) {
    // With edges of 1e-20 the cross product is 1e-40, with 1e20 it is 1e40, both outside float's
    // normal range, yet (0,0,1) is still expected exactly.
    const std::array<float, 3> n = StlFacetNormal(c.facet);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(n[k], c.normal[k]) << c.facet.c[3] << " component " << k;
  }
}

TEST_F(StlWriterTest, AxisPermutationWorksOnACopy) {
  const EngineState st = TwoFacets();
  ASSERT_TRUE(SaveStl(st, Path("yzx.stl"), AxisOrder::YZX).ok());
  const std::string bytes = testing::ReadFileBytes(Path("yzx.stl"));
  // Facet 0 turned (x, y, z) -> (y, z, x): (0,0,0), (0,0,1), (1,0,0); normal (0, 1, 0).
  const float expected[12] = {0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(FloatAt(bytes, 84 + 4 * k), expected[k]) << k;
  // A fresh TwoFacets is the reference, so any change SaveStl made to st, even to the unwritten
  // third triangle, fails the memcmp.
  const EngineState original = TwoFacets();
  for (int f = 0; f < 3; ++f)
    EXPECT_EQ(std::memcmp(st.Triangles[f].c, original.Triangles[f].c, 36), 0);
}

TEST_F(StlWriterTest, NonFiniteCoordinatesAreRefusedAndTheOldFileStays) {
  {
    std::ofstream old(Path("model.stl"), std::ios::binary);
    old << "previous";
  }
  for (float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EngineState st = TwoFacets();
    // c[7] is the y of the third vertex of facet 1, inside the written range.
    st.Triangles[1].c[7] = bad;
    const Status result = SaveStl(st, Path("model.stl"), AxisOrder::Keep);
    EXPECT_EQ(result.code(), StatusCode::InvalidGeometry);
    EXPECT_NE(result.message().find("model.stl"), std::string::npos);
  }
  EngineState flagged = TwoFacets();
  flagged.GeometryFinite = false;
  EXPECT_EQ(SaveStl(flagged, Path("model.stl"), AxisOrder::Keep).code(),
            StatusCode::InvalidGeometry);
  EngineState shorter = TwoFacets();
  // Index 3 asks for four facets where three exist; here this is invalid geometry, while the dat
  // writer calls an over-count nothing to write.
  shorter.TriangleLastIndex = 3;
  EXPECT_EQ(SaveStl(shorter, Path("model.stl"), AxisOrder::Keep).code(),
            StatusCode::InvalidGeometry);
  // After all four refusals the old bytes and a lone entry show that none of them left a temporary
  // file.
  EXPECT_EQ(testing::ReadFileBytes(Path("model.stl")), "previous");
  EXPECT_EQ(dir_.EntryCount(), 1u);
}

// Blocks of facets encoded on a thread of their own or, on one thread or with
// no thread to be had, on the calling thread: the same bytes, and nothing but
// the file left behind.
TEST_F(StlWriterTest, TheSameBytesWithOrWithoutAnEncoderThread) {
  EngineState st;
  for (int k = 0; k < 50001; ++k) {
    const float a = static_cast<float>(k);
    st.Triangles.push_back(T3p{{a, 0, 0, a + 1, 0, 0, a, 1, 0.5f}});
  }
  st.TriangleLastIndex = 50000;
  std::string first;
  const struct {
    unsigned threads;
    testing::ThreadStarts starts;
  } settings[] = {{1, testing::ThreadStarts::Succeed},
                  {2, testing::ThreadStarts::Succeed},
                  {8, testing::ThreadStarts::Succeed},
                  {8, testing::ThreadStarts::Fail}};
  // The first setting, one thread with no start asked, gives the reference bytes; the last makes
  // every thread start fail, and still the same bytes are expected.
  for (const auto& s : settings) {
    const testing::ScopedThreads seam(s.threads, s.starts);
    const Status result = SaveStl(st, Path("model.stl"), AxisOrder::Keep);
    ASSERT_TRUE(result.ok()) << result.message();
    const std::string bytes = testing::ReadFileBytes(Path("model.stl"));
    ASSERT_EQ(bytes.size(), 84u + 50u * 50001u);
    if (first.empty()) first = bytes;
    EXPECT_EQ(bytes, first) << s.threads << " threads";
    EXPECT_EQ(dir_.EntryCount(), 1u);
    if (s.threads == 1) {
      EXPECT_EQ(seam.StartsAsked(), 0);
    }
  }
}

TEST_F(StlWriterTest, WritingToDevFullFails) {
  // /dev/full is not a regular file and refuses writes, so only a failure naming the path is
  // required, not a particular code.
  const Status result = SaveStl(TwoFacets(), "/dev/full", AxisOrder::Keep);
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.message().find("/dev/full"), std::string::npos);
}

}  // namespace
}  // namespace orvane
