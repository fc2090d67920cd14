// The triangle mesh of the surface grid and its mass properties.
//
// Algorithm: the grid is placed (rotation and orientation signs, moved so
// that its smallest coordinates are 0 or the lower face of an upper-side cut),
// every grid cell is split into two facets along alternating diagonals (a
// checkerboard), the mesh is optionally cut at up to three axis planes and
// capped (plane_cut), optionally mirrored across its y = 0 face, moved to the
// origin and scaled to the user's dimension overrides. Area, signed volume
// and the area-weighted surface centroid are sums over the facets (the volume
// by the divergence theorem: the sum of n_z * z over the surface).
//
// Speed: the grid's facets are made in chunks of rows on several threads, each
// chunk writing to its fixed place, so the list does not depend on the thread
// count. With cuts neither the uncut mesh nor a list between two cuts is ever
// stored: every grid facet goes through all the planes at once as the grid is
// walked (plane_cut's CutMeshAtPlanes), and only the final list is written.
// Placement and normalisation walk their arrays in chunks on several threads
// and take the chunks' bounds in walk order; the mass properties are summed
// in one loop.
//
// Orientation: every facet's normal (P1 - P0) x (P2 - P0) points along
// dG/drow x dG/dcolumn of the grid; the volume is positive when that is out of
// the body. The mirror keeps the orientation by reversing the mirrored facets.
// The grid's orientation sign comes from one sample of the grid, which some
// designs defeat, so the finished mesh is turned round whole when its signed
// volume, the sum the figures take, is negative. A grid can also face both
// ways (the modeller turns the rows near a tip over, through a waist), and a
// cut that parts the body there leaves parts that face in: each connected
// part of a cut mesh whose volume is negative is then turned on its own
// (mesh_parts), found beside the sum of the figures. So every closed body
// and every part of a cut one faces out, and the figures are taken after.
// Seams and points: the mirror puts every corner of the facets it drops as
// lying in its plane exactly on the plane, so both halves share the seam's
// points bit for bit. The final move to the origin writes 0 as 0.0, never
// -0.0, so that a point has the same bits in every facet that meets it, and
// the facets that it (or the mirror's seam or move) leaves with two corners
// at one point are dropped.
// A grid with a coordinate that is not finite is refused before anything is
// placed or cut (and the fill of a cap refuses such points in its turn).
//
// Not guaranteed: facets are single precision and points are compared
// exactly, so only facets with exactly coincident corners are dropped;
// nearly degenerate facets are kept. The volume, and so the turn, is
// meaningful only for a closed mesh; a flat body or part, whose volume is
// rounding, may come out either way. An uncut grid is turned whole only: its
// rows form one sheet, whose parts could only meet where a whole row shrinks
// to a single point. A finite grid can still give facets that are not
// (coordinates beyond single precision, or scale factors that overflow): the
// build checks the finished list.
#include "geometry/mesh.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/mesh_parts.h"
#include "geometry/parallel_rows.h"
#include "geometry/plane_cut.h"

namespace orvane {

namespace {

// A grid or facet point in single precision.
struct Point3f {
  float x;
  float y;
  float z;
};

bool SamePoint(const Point3f& a, const Point3f& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Facets whose two corners coincide exactly are dropped: they come from
// collapsed grid rows (tips, poles) and have neither area nor a normal. Sink
// receives the kept facets, each with its id: Cell * 2 for the first facet
// of the cell, Cell * 2 + 1 for the second.
template <typename Sink>
void AddQuad(Sink& sink, uint32_t Cell, const Point3f& p0, const Point3f& p1, const Point3f& p2,
             const Point3f& p3) {
  if (!SamePoint(p1, p0) && !SamePoint(p2, p1) && !SamePoint(p2, p0)) sink(p0, p1, p2, 2 * Cell);
  if (!SamePoint(p2, p0) && !SamePoint(p3, p2) && !SamePoint(p3, p0)) {
    sink(p0, p2, p3, 2 * Cell + 1);
  }
}

bool FractionCuts(double f) { return 0.0 < f && f < 1.0; }

// Points or facets per chunk of the placement and normalisation walks.
constexpr int64_t kPointsPerChunk = 32768;

// The smallest and largest coordinates met by a walk that starts from given
// values and takes a coordinate only when it is strictly smaller (larger):
// of equal values the first met wins (so -0.0 and 0.0 keep their walk order),
// and a NaN never does.
struct Bounds {
  double mn[3];
  double mx[3];

  static Bounds Of(const std::array<double, 3>& p) {
    return {{p[0], p[1], p[2]}, {p[0], p[1], p[2]}};
  }
  void Take(const std::array<double, 3>& p) {
    for (int a = 0; a < 3; ++a) {
      if (p[a] < mn[a]) mn[a] = p[a];
      if (p[a] > mx[a]) mx[a] = p[a];
    }
  }
  // A later part of the walk, which started from the same values.
  void TakePart(const Bounds& b) {
    for (int a = 0; a < 3; ++a) {
      if (b.mn[a] < mn[a]) mn[a] = b.mn[a];
      if (b.mx[a] > mx[a]) mx[a] = b.mx[a];
    }
  }
};

// Walks items n - 1 down to 0, calling Visit(item, bounds), in chunks on
// several threads; each chunk starts from Start and the chunks' bounds are
// taken in walk order, which gives the bounds of one walk: the first value met
// of the smallest (largest) is the first one of the first chunk that has it.
template <typename Fn>
Bounds WalkDown(std::size_t n, int64_t PerChunk, const Bounds& Start, Fn&& Visit) {
  const ChunkSplit split = SplitRange(0, static_cast<int64_t>(n), PerChunk);
  std::vector<Bounds> part(split.Chunks(), Start);
  RunChunks(split, [&](unsigned k, int64_t first, int64_t end) {
    Bounds b = Start;
    for (int64_t i = end; i-- > first;) Visit(static_cast<std::size_t>(i), b);
    part[k] = b;
  });
  Bounds all = Start;
  for (unsigned k = split.Chunks(); k-- > 0;) all.TakePart(part[k]);
  return all;
}

// One axis of the placement: its extent, cut position and cut offset.
struct AxisPlacement {
  double& Extent;
  double& CutPosition;
  double& CutOffset;
  double& Minimum;
};

void PlaceGrid(EngineState& st, int OrientationSign, const CutSettings& Cuts, int Rotation,
               bool CutSections, CutOutputs& out) {
  const double CutFractionX = Cuts.csX;
  const double CutFractionY = Cuts.csY;
  const double CutFractionZ = Cuts.csZ;
  const std::array<double, 3> sign = PlacementSigns(Rotation, OrientationSign);
  const std::size_t n = st.GridX.size();

  Bounds bounds{};
  if (n > 0) {
    bounds = Bounds::Of({st.GridX[0] * sign[0], st.GridY[0] * sign[1], st.GridZ[0] * sign[2]});
  }
  // Every point is signed in place and taken into the bounds, from the last.
  bounds = WalkDown(n, kPointsPerChunk, bounds, [&](std::size_t k, Bounds& b) {
    const double x = st.GridX[k] * sign[0];
    const double y = st.GridY[k] * sign[1];
    const double z = st.GridZ[k] * sign[2];
    st.GridX[k] = x;
    st.GridY[k] = y;
    st.GridZ[k] = z;
    b.Take({x, y, z});
  });
  double minX = bounds.mn[0], maxX = bounds.mx[0];
  double minY = bounds.mn[1], maxY = bounds.mx[1];
  double minZ = bounds.mn[2], maxZ = bounds.mx[2];

  out.CutOffsetX = 0.0;
  out.CutOffsetY = 0.0;
  out.CutOffsetZ = 0.0;
  out.FrameShiftX = 0.0;
  out.FrameShiftY = 0.0;
  out.FrameShiftZ = 0.0;
  st.ExtentX = maxX - minX;
  st.ExtentY = maxY - minY;
  st.ExtentZ = maxZ - minZ;
  st.UncutExtentX = st.ScaledUncutExtentX = st.ExtentX;
  st.UncutExtentY = st.ScaledUncutExtentY = st.ExtentY;
  st.UncutExtentZ = st.ScaledUncutExtentZ = st.ExtentZ;

  out.CutPositionX = CutFractionX * st.ExtentX;
  out.CutPositionY = CutFractionY * st.ExtentY;
  out.CutPositionZ = CutFractionZ * st.ExtentZ;

  if (CutSections) {
    const double fraction[3] = {CutFractionX, CutFractionY, CutFractionZ};
    const int type[3] = {Cuts.TypeSecX, Cuts.TypeSecY, Cuts.TypeSecZ};
    AxisPlacement axis[3] = {{st.ExtentX, out.CutPositionX, out.CutOffsetX, minX},
                             {st.ExtentY, out.CutPositionY, out.CutOffsetY, minY},
                             {st.ExtentZ, out.CutPositionZ, out.CutOffsetZ, minZ}};
    for (int a = 0; a < 3; ++a) {
      if (!FractionCuts(fraction[a])) continue;
      AxisPlacement& p = axis[a];
      if (type[a] == 1) {
        p.Extent = p.CutPosition;
      } else if (type[a] == 2) {
        // The kept upper part starts at the plane, which thereby moves to 0.
        p.CutOffset = p.CutPosition;
        p.Minimum += p.CutPosition;
        p.Extent = p.Extent - p.CutPosition;
        p.CutPosition = 0.0;
      }
    }
  }

  ParallelChunks(0, static_cast<int64_t>(n), kPointsPerChunk,
                 [&](unsigned, int64_t first, int64_t end) {
                   for (std::size_t k = static_cast<std::size_t>(first);
                        k < static_cast<std::size_t>(end); ++k) {
                     st.GridX[k] -= minX;
                     st.GridY[k] -= minY;
                     st.GridZ[k] -= minZ;
                   }
                 });
}

// Cells are walked row by row upward and, within a row, from the last column
// down to the first; the diagonal alternates in a checkerboard so that the
// mesh has no preferred direction of shear.
template <typename Sink>
void RowToTriangles(const EngineState& st, int32_t r, Sink& sink) {
  const int32_t s = st.SpanwiseCount;
  const int32_t c = st.ChordwiseCount;
  const std::size_t stride = static_cast<std::size_t>(st.ChordwisePoints);
  auto G = [&](int32_t row, int32_t i) {
    const std::size_t k = static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(i);
    return Point3f{static_cast<float>(st.GridX[k]), static_cast<float>(st.GridY[k]),
                   static_cast<float>(st.GridZ[k])};
  };
  const int32_t k = s - 1 - r;
  for (int32_t i = c - 1; i >= 0; --i) {
    // The cell's number, r * c + i, names its facets (wrapping beyond 32 bits
    // only for grids that have no ids, see GridFacetIds).
    const uint32_t cell =
        static_cast<uint32_t>(r) * static_cast<uint32_t>(c) + static_cast<uint32_t>(i);
    if (k % 2 == i % 2) {
      AddQuad(sink, cell, G(r, i), G(r + 1, i), G(r + 1, i + 1), G(r, i + 1));
    } else {
      AddQuad(sink, cell, G(r, i + 1), G(r, i), G(r + 1, i), G(r + 1, i + 1));
    }
  }
}

// The facets of the placed grid, row by row, without storing them: each row's
// first facet index is counted up front (in chunks of rows, on several
// threads), and a row's facets are made again whenever they are asked for.
class GridFacets : public FacetRows {
 public:
  // Takes the grid of st. A grid that does not match its counts has no rows
  // and yields no mesh rather than reading beyond its end.
  void Check(const EngineState& st) {
    st_ = &st;
    rows_ = 0;
    const int32_t s = st.SpanwiseCount;
    const int32_t c = st.ChordwiseCount;
    const std::size_t stride = static_cast<std::size_t>(st.ChordwisePoints);
    if (s < 1 || c < 1 || st.ChordwisePoints != c + 1 ||
        st.GridX.size() < static_cast<std::size_t>(s + 1) * stride ||
        st.GridY.size() < static_cast<std::size_t>(s + 1) * stride ||
        st.GridZ.size() < static_cast<std::size_t>(s + 1) * stride) {
      return;
    }
    rows_ = s;
  }

  // Counts the facets of every row; LastIndex is then the list's last index.
  void Count() {
    rowStart_.assign(static_cast<std::size_t>(rows_) + 1, 0);
    ParallelChunks(0, rows_, RowsPerChunk(), [&](unsigned, int64_t first, int64_t end) {
      for (int64_t r = first; r < end; ++r) {
        int64_t count = 0;
        auto counter = [&count](const Point3f&, const Point3f&, const Point3f&, uint32_t) {
          ++count;
        };
        RowToTriangles(*st_, static_cast<int32_t>(r), counter);
        rowStart_[static_cast<std::size_t>(r) + 1] = count;
      }
    });
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows_); ++r) {
      rowStart_[r + 1] += rowStart_[r];
    }
  }

  int32_t LastIndex() const { return static_cast<int32_t>(rowStart_.back()) - 1; }

  // The first facet index of row r, once counted.
  int64_t RowStart(int32_t r) const { return rowStart_[static_cast<std::size_t>(r)]; }

  int32_t Rows() const override { return rows_; }
  int64_t RowsPerChunk() const override {
    return std::max<int64_t>(1, 16384 / std::max<int32_t>(1, st_->ChordwiseCount));
  }

  void RowFacets(int32_t r, std::vector<T3p>& Out) const override {
    Out.resize(2 * static_cast<std::size_t>(st_->ChordwiseCount));
    T3p* next = Out.data();
    auto writer = [&next](const Point3f& p0, const Point3f& p1, const Point3f& p2, uint32_t) {
      *next++ = T3p{{p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z}};
    };
    RowToTriangles(*st_, r, writer);
    Out.resize(static_cast<std::size_t>(next - Out.data()));
  }

  bool RowFacetsWithIds(int32_t r, std::vector<T3p>& Out,
                        std::vector<uint32_t>& Ids) const override {
    if (!GridFacetIds(GridLayout{st_->ChordwiseCount, st_->SpanwiseCount})) {
      RowFacets(r, Out);
      return false;
    }
    const std::size_t most = 2 * static_cast<std::size_t>(st_->ChordwiseCount);
    Out.resize(most);
    Ids.resize(most);
    T3p* next = Out.data();
    uint32_t* nextId = Ids.data();
    // Each facet is named by its origin for the parts: twice its number, its
    // vertices in the grid's order (mesh_parts).
    auto writer = [&](const Point3f& p0, const Point3f& p1, const Point3f& p2, uint32_t id) {
      *next++ = T3p{{p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z}};
      *nextId++ = 2 * id;
    };
    RowToTriangles(*st_, r, writer);
    Out.resize(static_cast<std::size_t>(next - Out.data()));
    Ids.resize(Out.size());
    return true;
  }

 private:
  const EngineState* st_ = nullptr;
  std::vector<int64_t> rowStart_{0};
  int32_t rows_ = 0;
};

// Rows of cells are meshed in chunks on several threads, each chunk writing
// straight to its place in the list.
void GridToTriangles(EngineState& st, const GridFacets& grid) {
  st.Triangles.clear();
  st.TriangleLastIndex = -1;
  if (grid.LastIndex() == -1) return;
  st.Triangles.resize(static_cast<std::size_t>(grid.LastIndex()) + 1);
  ParallelChunks(0, grid.Rows(), grid.RowsPerChunk(), [&](unsigned, int64_t first, int64_t end) {
    T3p* next = st.Triangles.data() + grid.RowStart(static_cast<int32_t>(first));
    auto writer = [&next](const Point3f& p0, const Point3f& p1, const Point3f& p2, uint32_t) {
      *next++ = T3p{{p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z}};
    };
    for (int64_t r = first; r < end; ++r) RowToTriangles(st, static_cast<int32_t>(r), writer);
  });
  st.TriangleLastIndex = grid.LastIndex();
}

float SumToSingle(float a, float b) {
  return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

float DifferenceToSingle(float a, float b) {
  return static_cast<float>(static_cast<double>(a) - static_cast<double>(b));
}

// The exact bits of a point, a key for hashing.
struct PointBits {
  uint32_t x;
  uint32_t y;
  uint32_t z;
  bool operator==(const PointBits&) const = default;
};

PointBits BitsOf(const float* p) {
  return {std::bit_cast<uint32_t>(p[0]), std::bit_cast<uint32_t>(p[1]),
          std::bit_cast<uint32_t>(p[2])};
}

struct PointBitsHash {
  std::size_t operator()(const PointBits& k) const {
    uint64_t h = (uint64_t{k.x} << 32 | k.y) * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) ^ (uint64_t{k.z} * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
  }
};

// Facets from which the parts are found beside the mirror's walk or the sums
// of the figures: below, a thread's start costs more than it saves.
constexpr int32_t kFacetsForASideThread = int32_t{1} << 15;

// The mesh is a half-body whose open side (or cap) lies on y = 0. Facets in
// that plane (every y at most 1e-7) are dropped, since the mirrored half
// closes the body there; each kept facet is moved up by half the width and
// reflected below, with its vertex order reversed to keep the orientation.
// Seam: a dropped facet counts as lying in the plane, and so do its corners.
// A kept facet that shares such a corner gets it with y = 0 exactly (only
// corners with y other than 0 need it), so that the point has one set of bits
// in both halves, h + 0 and h - 0; moved as it was, h + y and h - y, a corner a
// hair off the plane would give two points a hair apart and leave the edges
// along the seam open. A corner that rounded to h in both halves before keeps
// its bits. No dropped facet has a corner off the plane in most meshes, and
// then nothing is looked up.
// The mirrored list is made in WorkTriangles, from Triangles, which it only
// reads; FinishMirror makes it the list.
void MirrorFacets(EngineState& st) {
  const float h = static_cast<float>(0.5 * st.ExtentY);
  const float limit = 1e-7f;
  const int32_t last = st.TriangleLastIndex;
  // One walk takes the corners off the plane of the facets it drops. Only
  // when there are any does a second walk, which puts them on it, replace the
  // first one's list.
  std::unordered_set<PointBits, PointBitsHash> onPlane;
  auto walk = [&](bool Collect) {
    st.WorkTriangles.clear();
    st.WorkTriangles.reserve(2 * static_cast<std::size_t>(last + 1));
    for (int32_t t = last; t >= 0; --t) {
      T3p f = st.Triangles[static_cast<std::size_t>(t)];
      if (InMirrorPlane(f)) {
        for (int v = 0; Collect && v < 3; ++v) {
          if (f.c[3 * v + 1] != 0.0f) onPlane.insert(BitsOf(&f.c[3 * v]));
        }
        continue;
      }
      // Two corners that differed only in their y off the plane become one
      // point here; the facet so left without area goes with the other
      // collapsed facets once the mesh is finished (DropCollapsedFacets).
      for (int v = 0; !Collect && v < 3; ++v) {
        float* p = &f.c[3 * v];
        if (p[1] != 0.0f && p[1] <= limit && onPlane.count(BitsOf(p)) > 0) p[1] = 0.0f;
      }
      T3p moved = f;
      for (int v = 0; v < 3; ++v) moved.c[3 * v + 1] = SumToSingle(f.c[3 * v + 1], h);
      st.WorkTriangles.push_back(moved);
      const int order[3] = {0, 2, 1};
      T3p mirrored{};
      for (int v = 0; v < 3; ++v) {
        const float* src = &f.c[3 * order[v]];
        mirrored.c[3 * v] = src[0];
        mirrored.c[3 * v + 1] = DifferenceToSingle(h, src[1]);
        mirrored.c[3 * v + 2] = src[2];
      }
      st.WorkTriangles.push_back(mirrored);
    }
  };
  walk(true);
  if (!onPlane.empty()) walk(false);
}

void FinishMirror(EngineState& st) {
  st.TriangleLastIndex = static_cast<int32_t>(st.WorkTriangles.size()) - 1;
  CommitWorkTriangles(st);
  st.ExtentY = 2.0 * st.ExtentY;
}

// The scale factors start from 1.0 on every call, so a factor of an earlier
// build never survives the removal of its override. Shift receives what was
// subtracted from each axis, scaled (0.0 for an empty mesh). With
// CutSections, each cut position of out moves to the far face (type 1) or to
// 0.0 (type 2).
void NormalizeMesh(EngineState& st, const CutSettings& Cuts, bool CutSections, CutOutputs& out,
                   std::array<double, 3>& Shift) {
  st.ScaleX = 1.0;
  st.ScaleY = 1.0;
  st.ScaleZ = 1.0;
  Shift = {0.0, 0.0, 0.0};
  if (st.TriangleLastIndex == -1) return;

  const T3p& first = st.Triangles[static_cast<std::size_t>(st.TriangleLastIndex)];
  const Bounds bounds =
      WalkDown(static_cast<std::size_t>(st.TriangleLastIndex) + 1, kPointsPerChunk,
               Bounds::Of({first.c[0], first.c[1], first.c[2]}), [&](std::size_t t, Bounds& b) {
                 const T3p& f = st.Triangles[t];
                 for (int v = 0; v < 3; ++v) b.Take({f.c[3 * v], f.c[3 * v + 1], f.c[3 * v + 2]});
               });
  const double* mn = bounds.mn;
  const double* mx = bounds.mx;

  st.ExtentX = mx[0] - mn[0];
  st.ExtentY = mx[1] - mn[1];
  st.ExtentZ = mx[2] - mn[2];

  if (st.LengthXOverride > -1.0 && st.ExtentX > 0.0) st.ScaleX = st.LengthXOverride / st.ExtentX;
  if (st.WidthYOverride > -1.0 && st.ExtentY > 0.0) st.ScaleY = st.WidthYOverride / st.ExtentY;
  if (st.HeightZOverride > -1.0 && st.ExtentZ > 0.0) st.ScaleZ = st.HeightZOverride / st.ExtentZ;
  st.ScaledUncutExtentX *= st.ScaleX;
  st.ScaledUncutExtentY *= st.ScaleY;
  st.ScaledUncutExtentZ *= st.ScaleZ;

  const double scale[3] = {st.ScaleX, st.ScaleY, st.ScaleZ};
  for (int a = 0; a < 3; ++a) Shift[static_cast<std::size_t>(a)] = mn[a] * scale[a];
  ParallelChunks(
      0, static_cast<int64_t>(st.TriangleLastIndex) + 1, kPointsPerChunk,
      [&](unsigned, int64_t firstFacet, int64_t end) {
        for (int64_t t = firstFacet; t < end; ++t) {
          T3p& f = st.Triangles[static_cast<std::size_t>(t)];
          for (int v = 0; v < 3; ++v) {
            for (int a = 0; a < 3; ++a) {
              // Adding 0.0 turns a -0.0 into 0.0 and leaves every other value
              // as it is: a point at 0 has one set of bits, whichever of its
              // facets it comes from.
              float& value = f.c[3 * v + a];
              value = static_cast<float>((static_cast<double>(value) - mn[a]) * scale[a] + 0.0);
            }
          }
        }
      });

  if (CutSections) {
    const int type[3] = {Cuts.TypeSecX, Cuts.TypeSecY, Cuts.TypeSecZ};
    const double farFace[3] = {st.ExtentX * st.ScaleX, st.ExtentY * st.ScaleY,
                               st.ExtentZ * st.ScaleZ};
    double* position[3] = {&out.CutPositionX, &out.CutPositionY, &out.CutPositionZ};
    for (int a = 0; a < 3; ++a) {
      if (type[a] == 1) {
        *position[a] = farFace[a];
      } else if (type[a] == 2) {
        *position[a] = 0.0;
      }
    }
  }
}

// Points a hair apart become one where single precision cannot tell them
// apart at their final place (the mirror's seam, its move up by half the
// width, the move to the origin), and a facet between them is left with two corners at
// the same point: it has no area and no normal, and its edges run twice
// along one line. Dropped, the mesh stays closed (its two other edges run
// both ways between the same points) and its figures stay as they are (the
// facet adds nothing to them, nor to the parts' volumes); the other facets
// keep their order, and so do their origins for the parts.
void DropCollapsedFacets(EngineState& st, std::vector<uint32_t>& Origins) {
  std::size_t kept = 0;
  const std::size_t n = static_cast<std::size_t>(st.TriangleLastIndex) + 1;
  for (std::size_t t = 0; t < n; ++t) {
    if (DegenerateFacet(st.Triangles[t])) continue;
    st.Triangles[kept] = st.Triangles[t];
    if (!Origins.empty()) Origins[kept] = Origins[t];
    ++kept;
  }
  st.Triangles.resize(kept);
  if (!Origins.empty()) Origins.resize(kept);
  st.TriangleLastIndex = static_cast<int32_t>(kept) - 1;
}

// The centre of the model's box: half of each override, or of each extent.
void SetBoxCentre(EngineState& st) {
  st.CentreOfGravity[0] = st.LengthXOverride > -1.0 ? 0.5 * st.LengthXOverride : 0.5 * st.ExtentX;
  st.CentreOfGravity[1] = st.WidthYOverride > -1.0 ? 0.5 * st.WidthYOverride : 0.5 * st.ExtentY;
  st.CentreOfGravity[2] = st.HeightZOverride > -1.0 ? 0.5 * st.HeightZOverride : 0.5 * st.ExtentZ;
}

// An empty mesh has no area and no volume; its figures must not be those of
// an earlier build, whether or not mass properties were asked for.
void SetFiguresOfEmptyMesh(EngineState& st) {
  st.ScaleX = 1.0;
  st.ScaleY = 1.0;
  st.ScaleZ = 1.0;
  st.SurfaceArea = 0.0;
  st.Volume = 0.0;
  SetBoxCentre(st);
}

// What one facet adds to the sums of the mass properties: twice its area
// (w), its vertex sums times w, and the z part of its volume.
struct FacetMass {
  double area;
  double x;
  double y;
  double z;
  double volume;
};

FacetMass MassOf(const T3p& f) {
  const double x0 = f.c[0], y0 = f.c[1], z0 = f.c[2];
  const double x1 = f.c[3], y1 = f.c[4], z1 = f.c[5];
  const double x2 = f.c[6], y2 = f.c[7], z2 = f.c[8];
  const double e1x = x1 - x0, e1y = y1 - y0, e1z = z1 - z0;
  const double e2x = x2 - x0, e2y = y2 - y0, e2z = z2 - z0;
  const double cx = e1y * e2z - e1z * e2y;
  const double cy = e1z * e2x - e1x * e2z;
  const double cz = e1x * e2y - e1y * e2x;
  const double w = std::sqrt(cz * cz + (cy * cy + cx * cx));
  const double sz = (z0 + z1) + z2;
  return {w, ((x0 + x1) + x2) * w, ((y0 + y1) + y2) * w, sz * w, cz * sz};
}

// Turns every facet round (vertices 1 and 2 exchanged): the mesh faces the
// other way, its facets in the same order.
void ReverseFacets(EngineState& st) {
  ParallelChunks(0, static_cast<int64_t>(st.TriangleLastIndex) + 1, kPointsPerChunk,
                 [&](unsigned, int64_t first, int64_t end) {
                   for (int64_t t = first; t < end; ++t) {
                     float* c = st.Triangles[static_cast<std::size_t>(t)].c;
                     for (int a = 0; a < 3; ++a) std::swap(c[3 + a], c[6 + a]);
                   }
                 });
}

struct MassSums {
  double area = 0.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double volume = 0.0;
  int64_t withoutArea = 0;  // facets whose area is exactly 0

  void Add(const FacetMass& m) {
    area += m.area;
    x += m.x;
    y += m.y;
    z += m.z;
    volume += m.volume;
    withoutArea += m.area == 0.0;
  }
};

// The sums over facets Last down to 0, added one facet after the other in
// that order. One loop on one thread: the sums are a chain of additions
// whose order fixes their bits, and working the terms out ahead on helper
// threads paid only on an idle machine with many CPUs.
MassSums SumFacetMass(const arrayOfT3p& tris, int32_t last) {
  MassSums sums;
  for (int32_t t = last; t >= 0; --t) sums.Add(MassOf(tris[static_cast<std::size_t>(t)]));
  return sums;
}

// The figures of the sums: surface area, area-weighted centroid of the
// surface and signed volume.
void StoreMassProperties(EngineState& st, const MassSums& sums) {
  double area = sums.area;
  std::array<double, 3> centre{sums.x, sums.y, sums.z};
  if (area > 0.0) {
    for (double& sum : centre) sum = sum / (3.0 * area);
    area = 0.5 * area;
  }
  st.SurfaceArea = area;
  st.CentreOfGravity = centre;
  st.Volume = sums.volume * 0.16666666666666666;
}

}  // namespace

bool AllFinite(const array1Df& values) {
  const int64_t n = static_cast<int64_t>(values.size());
  return FirstFailing(n, kItemsPerFiniteCheck, [&values](int64_t i) {
           return std::isfinite(values[static_cast<std::size_t>(i)]);
         }) == n;
}

bool GridFinite(const EngineState& st) {
  return AllFinite(st.GridX) && AllFinite(st.GridY) && AllFinite(st.GridZ);
}

std::array<double, 3> PlacementSigns(int Rotation, int OrientationSign) {
  std::array<double, 3> s{1.0, 1.0, 1.0};
  switch (Rotation) {
    case 1:
      s = {1.0, -1.0, -1.0};
      break;
    case 2:
      s = {-1.0, 1.0, -1.0};
      break;
    case 3:
      s = {-1.0, -1.0, 1.0};
      break;
    default:
      break;
  }
  s[1] = s[1] * OrientationSign;
  return s;
}

Status BuildMesh(EngineState& st, int OrientationSign, const CutSettings& Cuts,
                 const ModelOrientation& Orientation, bool CutSections, bool MassProperties,
                 CutOutputs& out) {
  st.Triangles.clear();
  st.TriangleLastIndex = -1;
  // A point that is not finite has no place on either side of a plane and
  // would make the caps' points no numbers: such a grid gets no mesh.
  if (!GridFinite(st)) return NonFiniteCoordinates();
  PlaceGrid(st, OrientationSign, Cuts, Orientation.Rotation, CutSections, out);
  // With a cut, the cuts read the grid's facets as they go: neither the uncut
  // mesh, the largest list of the build, nor any list between two cuts is
  // ever stored.
  GridFacets grid;
  grid.Check(st);
  const GridLayout layout{st.ChordwiseCount, st.SpanwiseCount};
  std::vector<uint32_t> origins;
  std::vector<PlaneCut> planes;
  std::vector<std::size_t> planeAxes;
  if (CutSections) {
    const struct {
      double fraction;
      int type;
      double position;
      int rowOfX, rowOfY, rowOfZ;
    } cuts[3] = {{Cuts.csX, Cuts.TypeSecX, out.CutPositionX, 0, 1, 2},
                 {Cuts.csY, Cuts.TypeSecY, out.CutPositionY, 1, 0, 2},
                 {Cuts.csZ, Cuts.TypeSecZ, out.CutPositionZ, 2, 1, 0}};
    for (std::size_t a = 0; a < 3; ++a) {
      const auto& cut = cuts[a];
      if (!FractionCuts(cut.fraction)) continue;
      planes.push_back(PlaneCut{cut.type == 1, static_cast<float>(cut.position), cut.rowOfX,
                                cut.rowOfY, cut.rowOfZ});
      planeAxes.push_back(a);
    }
  }
  if (planes.empty()) {
    grid.Count();
    GridToTriangles(st, grid);
    if (st.TriangleLastIndex == -1) {
      SetFiguresOfEmptyMesh(st);
      return {};
    }
  } else {
    StatusOr<PlaneCutsResult> cut = CutMeshAtPlanes(st, grid, planes, true);
    if (!cut.ok()) return cut.status();
    if (cut->SourceFacets == 0) {
      SetFiguresOfEmptyMesh(st);
      return {};
    }
    st.TriangleLastIndex = cut->LastIndex;
    for (std::size_t a : planeAxes) st.CutPresent[a] = true;
    origins = std::move(cut->KeptWhole);
  }

  // A body turned over in some of its rows faces both ways, and cuts can part
  // it where it does: then each part that faces in is turned on its own. An
  // uncut grid is one sheet, which the whole turn faces out (and so is each
  // mirrored half of it), so only a cut mesh needs the parts. A mirrored
  // mesh's parts are found in the half, beside the mirror's walk, without the
  // facets that the mirror drops (they would join parts that the mirrored
  // list keeps apart): each part of it becomes two mirror images facing the
  // same way, or one part of both halves, with twice its volume. Without the mirror they are found
  // in the finished list, beside the sums of the figures. Each of those takes one thread.
  MeshParts parts;
  const bool cutMesh = !planes.empty();
  if (Orientation.Mirror) {
    RunBeside(
        cutMesh && st.TriangleLastIndex >= kFacetsForASideThread, [&] { MirrorFacets(st); },
        [&] {
          if (cutMesh) {
            parts = FindParts(st.Triangles, st.TriangleLastIndex, origins, layout, true);
          }
        });
    FinishMirror(st);
    origins = {};
  }

  std::array<double, 3> shift{};
  NormalizeMesh(st, Cuts, CutSections, out, shift);
  out.FrameShiftX = shift[0];
  out.FrameShiftY = shift[1];
  out.FrameShiftZ = shift[2];

  if (st.TriangleLastIndex == -1) {
    SetFiguresOfEmptyMesh(st);
    return {};
  }
  SetBoxCentre(st);
  // The orientation the grid gives is right for most designs but not all (a
  // wing whose section's sides swap at the leading edge, a body that the
  // modeller turns over near its tip): a mesh with a negative volume is turned
  // round as a whole, cut faces, caps and mirrored half alike, before its
  // figures are taken. A mirrored model's two halves turn the same way, since
  // the mirror reverses the half it adds. The volume that decides is the one
  // the figures take, with mass properties or without.
  MassSums sums;
  if (cutMesh && !Orientation.Mirror) {
    RunBeside(
        st.TriangleLastIndex >= kFacetsForASideThread,
        [&] { sums = SumFacetMass(st.Triangles, st.TriangleLastIndex); },
        [&] { parts = FindParts(st.Triangles, st.TriangleLastIndex, origins, layout); });
  } else {
    sums = SumFacetMass(st.Triangles, st.TriangleLastIndex);
  }
  if (Orientation.Mirror) parts.Scale(2.0 * st.ScaleX * st.ScaleY * st.ScaleZ);
  // A facet with two corners at one point has no area; only then is the list
  // looked through for them.
  if (sums.withoutArea > 0) {
    DropCollapsedFacets(st, origins);
    if (st.TriangleLastIndex == -1) {
      SetFiguresOfEmptyMesh(st);
      return {};
    }
  }
  bool turned = false;
  if (sums.volume < 0.0) {
    ReverseFacets(st);
    turned = true;
  }
  if (TurnPartsOut(st.Triangles, st.TriangleLastIndex, parts, sums.volume, turned, origins,
                   layout) > 0) {
    turned = true;
  }
  origins = {};
  if (MassProperties) {
    if (turned) sums = SumFacetMass(st.Triangles, st.TriangleLastIndex);
    StoreMassProperties(st, sums);
  }
  return {};
}

void ComputeMassProperties(EngineState& st) {
  StoreMassProperties(st, SumFacetMass(st.Triangles, st.TriangleLastIndex));
}

void CommitWorkTriangles(EngineState& st) {
  st.Triangles = std::move(st.WorkTriangles);
  st.WorkTriangles = {};
}

}  // namespace orvane
