// The connected parts of a mesh, and each part turned to face out.
//
// Algorithm: every facet edge a -> b is paired with one edge b -> a of
// another facet (or of the same), and the facets of a pair are joined in a
// union-find. Most facets of a cut grid are grid facets that the cuts kept
// whole, and their pairs are known from the grid's numbering (GridLayout)
// without looking at their points: the list is scanned for runs of whole
// cells, both facets of each cell kept and cell after cell along a row, whose
// inner edges pair among themselves; a run's cells pair their top and bottom
// edges with the runs of the rows above and below where their cells meet.
// Each run is one node of the union-find. Every other edge (those of facets
// that are not in a run, a run's two end edges, a run's top and bottom edges
// where no run of the next row meets them) looks for an edge b -> a still
// waiting in a table of edges by hash: found, the two nodes are joined and
// the waiting edge is taken away, else the edge waits. The facets are taken
// in blocks of a fixed size, each with its nodes and table, so that the blocks
// run on several threads; the edges still waiting when a block ends meet
// afterwards in a fixed number of groups by a hash of their two points (an
// edge and its reverse fall in the same group), the groups on several
// threads, each in block order.
//
// Volumes (signed, by the divergence theorem along z, as the mass properties
// take them): the largest part's is the whole's, which the caller sums anyway,
// less the others', so only the other parts' facets are read, and none for a
// mesh of one part. A part whose volume is negative, or a largest part whose
// volume so found is near nothing, has the parts found again with each
// facet's part and all volumes summed on their own; such a part is turned
// round unless its volume is no more than the rounding of a flat body of its
// area. So the common case keeps no index per facet.
//
// Numbers: points are compared by their bits, as a reader of the STL file
// compares them (-0.0 and 0.0 differ); nothing is rounded or moved. Two grid
// facets kept whole that share a grid edge share its points, as the grid made
// them and as every later step moved them point by point, so the pairs by
// number are pairs by bits; the edge where a row closes (column Chordwise,
// column 0 again by the grid's own copy) always goes by hash. The blocks, the
// groups, the pairs and the order of every sum depend on the list alone, not
// on the thread count.
//
// Cost: one pass over the facets' origins with a few steps per facet; the
// facets' points are read only for the edges that go by hash (along the cuts,
// the caps, the seams and the ends of runs) and for the volumes of parts other
// than the largest. Memory: per block, its nodes, runs and waiting edges.
//
// Not guaranteed: where more than two facets meet at an edge, which edge meets
// which follows the list, so a body that passes through itself may be split
// into parts other than by its sheets; each part is still closed when the mesh
// is. The parts of an open mesh are not closed, and their volumes mean little.
#include "geometry/mesh_parts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/mesh.h"
#include "geometry/parallel_rows.h"

namespace orvane {

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The blocks: at most kMostBlocks, so that few edges wait at the blocks' ends,
// and none smaller than kLeastPerBlock facets unless the list is, so that a
// list of a few hundred thousand facets, which takes a few milliseconds, does
// not wait for threads to start.
constexpr uint32_t kMostBlocks = 16;
constexpr uint32_t kLeastPerBlock = uint32_t{1} << 17;

// The groups in which the edges left waiting by the blocks meet, on several
// threads when there are at least kLeastWaitingForThreads of them.
constexpr uint32_t kMeetingGroups = 16;
constexpr std::size_t kLeastWaitingForThreads = std::size_t{1} << 15;

// A hash of a point's bits, and of a directed edge by its two points' hashes
// (the edge and its reverse hash apart). Cheap mixing suffices: the points of
// a mesh are spread, and a table probes past the few that collide.
uint64_t PointHash(const float* p) {
  return std::bit_cast<uint32_t>(p[0]) * 0x9E3779B97F4A7C15ull +
         std::bit_cast<uint32_t>(p[1]) * 0xC2B2AE3D27D4EB4Full +
         std::bit_cast<uint32_t>(p[2]) * 0x165667B19E3779F9ull;
}

uint32_t EdgeHash(uint64_t From, uint64_t To) {
  return static_cast<uint32_t>(((From ^ std::rotl(To, 29)) * 0xD6E8FEB86659FD93ull) >> 32);
}

bool SameBits(const float* p, const float* q) {
  return std::bit_cast<uint32_t>(p[0]) == std::bit_cast<uint32_t>(q[0]) &&
         std::bit_cast<uint32_t>(p[1]) == std::bit_cast<uint32_t>(q[1]) &&
         std::bit_cast<uint32_t>(p[2]) == std::bit_cast<uint32_t>(q[2]);
}

// Edge k of a facet runs from corner k to corner k + 1; an edge is named by
// 4 * facet + k.
constexpr uint32_t kNextCorner[3] = {1, 2, 0};
uint32_t EdgeName(uint32_t facet, uint32_t k) { return 4 * facet + k; }
const float* From(const arrayOfT3p& f, uint32_t edge) { return &f[edge >> 2].c[3 * (edge & 3)]; }
const float* To(const arrayOfT3p& f, uint32_t edge) {
  return &f[edge >> 2].c[3 * kNextCorner[edge & 3]];
}

// Whether edge b runs exactly backward along edge a.
bool Reversed(const arrayOfT3p& f, uint32_t a, uint32_t b) {
  return SameBits(From(f, b), To(f, a)) && SameBits(To(f, b), From(f, a));
}

// A union-find over nodes numbered from 0: each node's parent, a root its
// own. A join hangs the larger root under the smaller, so a root is its
// part's first node.
class UnionFind {
 public:
  explicit UnionFind(std::vector<uint32_t>& Parent) : parent_(Parent) {}

  uint32_t Add() {
    parent_.push_back(static_cast<uint32_t>(parent_.size()));
    return parent_.back();
  }

  // With path halving.
  uint32_t Find(uint32_t t) {
    while (parent_[t] != t) {
      parent_[t] = parent_[parent_[t]];
      t = parent_[t];
    }
    return t;
  }

  void Join(uint32_t a, uint32_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (a < b) std::swap(a, b);
    parent_[a] = b;
  }

 private:
  std::vector<uint32_t>& parent_;
};

// An edge that waits for its reverse, with the node of its facet.
struct WaitingEdge {
  uint32_t edge;
  uint32_t node;
};

// The edges waiting for their reverse: a table of edges by their hash.
class WaitingEdges {
 public:
  WaitingEdges() { slots_.assign(kInitialSlots, Slot{0, kNone, 0}); }

  // Takes away the waiting edge b -> a for the edge a -> b and returns it;
  // or, when none waits, lets this edge wait and returns an edge kNone.
  WaitingEdge Meet(const arrayOfT3p& f, WaitingEdge e) {
    const uint64_t a = PointHash(From(f, e.edge));
    const uint64_t b = PointHash(To(f, e.edge));
    const uint32_t reverse = EdgeHash(b, a);
    for (std::size_t i = reverse & mask(); slots_[i].edge != kNone; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (s.hash == reverse && Reversed(f, e.edge, s.edge)) {
        const WaitingEdge met{s.edge, s.node};
        Erase(i);
        return met;
      }
    }
    Add(Slot{EdgeHash(a, b), e.edge, e.node});
    return {kNone, 0};
  }

  // The edges still waiting, by increasing name.
  std::vector<WaitingEdge> Left() const {
    std::vector<WaitingEdge> left;
    left.reserve(count_);
    for (const Slot& s : slots_) {
      if (s.edge != kNone) left.push_back({s.edge, s.node});
    }
    std::sort(left.begin(), left.end(),
              [](const WaitingEdge& a, const WaitingEdge& b) { return a.edge < b.edge; });
    return left;
  }

 private:
  struct Slot {
    uint32_t hash;
    uint32_t edge;
    uint32_t node;
  };
  static constexpr std::size_t kInitialSlots = 1024;

  std::size_t mask() const { return slots_.size() - 1; }

  void Add(const Slot& s) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    std::size_t i = s.hash & mask();
    while (slots_[i].edge != kNone) i = (i + 1) & mask();
    slots_[i] = s;
    ++count_;
  }

  // Empties slot i and moves back each later slot of its run that may stand
  // there, so that every entry stays reachable from its home slot.
  void Erase(std::size_t i) {
    std::size_t j = i;
    for (;;) {
      j = (j + 1) & mask();
      if (slots_[j].edge == kNone) break;
      const std::size_t home = slots_[j].hash & mask();
      // The entry at j may move to i when its home does not lie in (i, j].
      const bool stays = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i].edge = kNone;
    --count_;
  }

  void Grow() {
    std::vector<Slot> old(2 * slots_.size(), Slot{0, kNone, 0});
    old.swap(slots_);
    count_ = 0;
    for (const Slot& s : old) {
      if (s.edge != kNone) Add(s);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Six times the facet's part of the signed volume, as the mass properties
// take it.
double VolumeTerm(const T3p& facet) {
  const float* f = facet.c;
  const double e1x = double(f[3]) - f[0], e1y = double(f[4]) - f[1];
  const double e2x = double(f[6]) - f[0], e2y = double(f[7]) - f[1];
  const double cz = e1x * e2y - e1y * e2x;
  return cz * ((double(f[2]) + f[5]) + f[8]);
}

double Area(const T3p& facet) {
  const float* f = facet.c;
  const double e1[3] = {double(f[3]) - f[0], double(f[4]) - f[1], double(f[5]) - f[2]};
  const double e2[3] = {double(f[6]) - f[0], double(f[7]) - f[1], double(f[8]) - f[2]};
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
  return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// A grid cell's sides, as the facet (w) and its grid edge (k) that hold them,
// for each of the two splits of GridLayout: [split from (r, i) to
// (r + 1, i + 1)] {left, right, bottom, top}.
struct Side {
  uint32_t w;
  uint32_t k;
};
enum SideName { kLeftSide, kRightSide, kBottomSide, kTopSide };
constexpr Side kSides[2][4] = {{{0, 1}, {1, 2}, {0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {1, 2}, {0, 1}}};

// The facet's edge in the list for its grid edge k: a facet in vertex order
// 0, 2, 1 (odd origin) has its edges reversed.
uint32_t ListEdge(uint32_t Origin, uint32_t k) { return (Origin & 1) ? 2 - k : k; }

// A grid cell kept whole: its place and how it splits.
struct CellPlace {
  uint32_t r;
  uint32_t i;
  bool mainDiagonal;
};

CellPlace PlaceOf(const GridLayout& g, uint32_t Cell) {
  const uint32_t c = static_cast<uint32_t>(g.Chordwise);
  const uint32_t r = Cell / c, i = Cell % c;
  return {r, i, (static_cast<uint32_t>(g.Spanwise) - 1 - r + i) % 2 == 0};
}

// A run of whole cells along a row, in list order: cells First, First + Dir,
// ... (Count of them), each cell's two facets Stride apart, the first one
// facet FirstW of the cell, and each cell 2 * Stride after the one before.
struct Run {
  uint32_t copy;  // the origins' copy bit
  uint32_t row;
  uint32_t first;  // cell
  int32_t dir;     // +1, -1, or 0 for one cell
  uint32_t count;
  uint32_t pos;  // list position of the first cell's first facet
  uint32_t stride;
  uint32_t firstW;
  uint32_t node;

  uint32_t Last() const {
    return first + static_cast<uint32_t>(dir * static_cast<int32_t>(count - 1));
  }
  uint32_t Lo() const { return std::min(first, Last()); }
  uint32_t Hi() const { return std::max(first, Last()); }
  // The list position of facet w of a cell of the run.
  uint32_t PosOf(uint32_t cell, uint32_t w) const {
    const uint32_t j = cell >= first ? cell - first : first - cell;
    return pos + stride * (2 * j + (w == firstW ? 0 : 1));
  }
};

// The facets of a node: Count facets at Pos, Pos + Stride, ... (a single
// facet, or a run's facets in list order).
struct NodeFacets {
  uint32_t pos;
  uint32_t stride;
  uint32_t count;
};

// What one block leaves: its nodes' parents and facets, and the edges still
// waiting (with block-local nodes).
struct BlockParts {
  std::vector<uint32_t> parent;
  std::vector<NodeFacets> facets;
  std::vector<WaitingEdge> left;
};

// Finds the nodes of one block's facets [first, end) and joins them,
// leaving out the facets in the mirror's plane when LeaveOut.
// FacetNodes, when not null, receives each facet's node (block-local).
class BlockScan {
 public:
  BlockScan(const arrayOfT3p& f, std::span<const uint32_t> Origins, const GridLayout& Grid,
            uint32_t First, uint32_t End, BlockParts& Out, uint32_t* FacetNodes, bool LeaveOut)
      : f_(f),
        origins_(Origins),
        grid_(Grid),
        first_(First),
        end_(End),
        out_(Out),
        nodes_(Out.parent),
        facetNodes_(FacetNodes),
        leaveOut_(LeaveOut) {}

  void Scan() {
    for (uint32_t t = first_; t < end_; ++t) {
      if (leaveOut_ && InMirrorPlane(f_[t])) continue;
      const uint32_t origin = origins_.empty() ? kNoFacetId : origins_[t];
      if (origin == kNoFacetId) {
        Single(t);
      } else {
        Whole(t, origin);
      }
    }
    for (uint32_t copy = 0; copy < 2; ++copy) {
      if (half_[copy].valid) Single(half_[copy].pos);
      half_[copy].valid = false;
      CloseRun(copy);
    }
    MeetRows();
    out_.left = waiting_.Left();
  }

 private:
  // The first facet of a cell, waiting for the second.
  struct Half {
    bool valid = false;
    uint32_t cell = 0;
    uint32_t w = 0;
    uint32_t pos = 0;
  };

  uint32_t NewNode(uint32_t pos, uint32_t stride, uint32_t count) {
    out_.facets.push_back({pos, stride, count});
    return nodes_.Add();
  }

  void Wait(uint32_t edge, uint32_t node) {
    const WaitingEdge met = waiting_.Meet(f_, {edge, node});
    if (met.edge != kNone) nodes_.Join(node, met.node);
  }

  // A facet on its own: a node of its own, its three edges waiting.
  void Single(uint32_t t) {
    const uint32_t node = NewNode(t, 1, 1);
    if (facetNodes_ != nullptr) facetNodes_[t - first_] = node;
    for (uint32_t k = 0; k < 3; ++k) Wait(EdgeName(t, k), node);
  }

  void Whole(uint32_t t, uint32_t origin) {
    const uint32_t copy = origin & 1;
    const uint32_t facet = origin >> 1;
    const uint32_t cell = facet >> 1, w = facet & 1;
    Half& h = half_[copy];
    if (h.valid && h.cell == cell && h.w != w && (t - h.pos == 1 || t - h.pos == 2)) {
      h.valid = false;
      Cell(copy, cell, h.w, h.pos, t);
      return;
    }
    if (h.valid) Single(h.pos);
    h = Half{true, cell, w, t};
  }

  // A whole cell, its facets at positions First and Second: the next cell of
  // the open run of its copy, or the first of a new run.
  void Cell(uint32_t copy, uint32_t cell, uint32_t firstW, uint32_t First, uint32_t Second) {
    const uint32_t stride = Second - First;
    const uint32_t row = cell / static_cast<uint32_t>(grid_.Chordwise);
    Run& run = open_[copy];
    const bool open = openValid_[copy];
    const uint32_t last = open ? run.Last() : 0;
    const int32_t step = open ? static_cast<int32_t>(cell - last) : 0;
    const bool extends = open && run.row == row && run.stride == stride && run.firstW == firstW &&
                         (step == 1 || step == -1) && (run.count == 1 || step == run.dir) &&
                         First == run.PosOf(last, 1 - firstW) + stride;
    if (extends) {
      run.dir = step;
      ++run.count;
      out_.facets[run.node].count += 2;
    } else {
      CloseRun(copy);
      run = Run{copy, row, cell, 0, 1, First, stride, firstW, NewNode(First, stride, 2)};
      openValid_[copy] = true;
    }
    if (facetNodes_ != nullptr) {
      facetNodes_[First - first_] = run.node;
      facetNodes_[Second - first_] = run.node;
    }
  }

  // Ends the open run of a copy: its end edges wait, and it waits for the
  // rows beside it.
  void CloseRun(uint32_t copy) {
    if (!openValid_[copy]) return;
    openValid_[copy] = false;
    const Run& run = open_[copy];
    WaitSide(run, run.Lo(), kLeftSide);
    WaitSide(run, run.Hi(), kRightSide);
    runs_.push_back(run);
  }

  // Lets a side of a cell of a run wait.
  void WaitSide(const Run& run, uint32_t cell, SideName name) {
    const Side& side = kSides[PlaceOf(grid_, cell).mainDiagonal ? 1 : 0][name];
    const uint32_t t = run.PosOf(cell, side.w);
    Wait(EdgeName(t, ListEdge(origins_[t], side.k)), run.node);
  }

  // Joins the runs of rows side by side where their cells meet; the top and
  // bottom sides of the cells that meet no run wait.
  void MeetRows() {
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
      if (a.copy != b.copy) return a.copy < b.copy;
      if (a.row != b.row) return a.row < b.row;
      return a.Lo() < b.Lo();
    });
    // The runs of each row of each copy: [begin, end) of runs_.
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    for (std::size_t i = 0; i < runs_.size();) {
      std::size_t j = i + 1;
      while (j < runs_.size() && runs_[j].copy == runs_[i].copy && runs_[j].row == runs_[i].row) {
        ++j;
      }
      rows.emplace_back(i, j);
      i = j;
    }
    const uint32_t c = static_cast<uint32_t>(grid_.Chordwise);
    auto next = [&](std::size_t k) {
      return k + 1 < rows.size() && runs_[rows[k + 1].first].copy == runs_[rows[k].first].copy &&
             runs_[rows[k + 1].first].row == runs_[rows[k].first].row + 1;
    };
    constexpr std::pair<std::size_t, std::size_t> kNoRow{0, 0};
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const auto above = next(k) ? rows[k + 1] : kNoRow;
      const auto below = (k > 0 && next(k - 1)) ? rows[k - 1] : kNoRow;
      // Cell i of a row meets cell i of the row above, c further in number.
      Cover(rows[k], above, c, true, kTopSide);
      Cover(rows[k], below, -c, false, kBottomSide);
    }
  }

  // Walks the cells of runs Row (one row) against the runs Other of the row
  // beside it, whose cells lie Shift further in number: where they meet,
  // joins the two runs (when Join); every other cell's side Name waits.
  void Cover(std::pair<std::size_t, std::size_t> Row, std::pair<std::size_t, std::size_t> Other,
             uint32_t Shift, bool Join, SideName Name) {
    std::size_t o = Other.first;
    for (std::size_t k = Row.first; k < Row.second; ++k) {
      const Run& run = runs_[k];
      uint32_t cell = run.Lo();
      while (cell <= run.Hi()) {
        // The first run of the other row that does not end before this cell.
        while (o < Other.second && runs_[o].Hi() - Shift < cell) ++o;
        const uint32_t meetsFrom = o < Other.second ? runs_[o].Lo() - Shift : run.Hi() + 1;
        if (meetsFrom <= cell) {
          if (Join) nodes_.Join(run.node, runs_[o].node);
          cell = std::min(run.Hi(), runs_[o].Hi() - Shift) + 1;
          continue;
        }
        const uint32_t gapEnd = std::min(run.Hi() + 1, meetsFrom);
        for (; cell < gapEnd; ++cell) WaitSide(run, cell, Name);
      }
    }
  }

  const arrayOfT3p& f_;
  std::span<const uint32_t> origins_;
  const GridLayout& grid_;
  uint32_t first_;
  uint32_t end_;
  BlockParts& out_;
  UnionFind nodes_;
  uint32_t* facetNodes_;
  bool leaveOut_;
  WaitingEdges waiting_;
  Half half_[2];
  Run open_[2]{};
  bool openValid_[2] = {false, false};
  std::vector<Run> runs_;
};

// The blocks of a list of n facets: equal runs of the list, the last one
// shorter; they depend on n alone.
struct Blocks {
  uint32_t n = 0;
  uint32_t size = 1;

  explicit Blocks(uint32_t N)
      : n(N), size(std::max(kLeastPerBlock, (N + kMostBlocks - 1) / kMostBlocks)) {}
  uint32_t Count() const { return static_cast<uint32_t>((uint64_t{n} + size - 1) / size); }
  uint32_t First(uint32_t b) const { return b * size; }
  uint32_t End(uint32_t b) const {
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{b + 1} * size, n));
  }
};

// Calls Visit(block, first, end) for every block, the blocks spread over the
// threads in contiguous runs.
template <typename Fn>
void ForBlocks(const Blocks& blocks, Fn&& Visit) {
  ParallelChunks(0, blocks.Count(), 1, [&](unsigned, int64_t first, int64_t end) {
    for (int64_t b = first; b < end; ++b) {
      const uint32_t block = static_cast<uint32_t>(b);
      Visit(block, blocks.First(block), blocks.End(block));
    }
  });
}

// The parts of Facets: each block's nodes, then the edges left waiting
// paired across the blocks. Parent receives every node's root, Nodes every
// node's facets, and FacetNodes (when not null, n entries) each facet's node.
// With LeaveOutMirrorPlane the facets that the mirror drops have no node (and
// FacetNodes must be null).
void JoinParts(const arrayOfT3p& Facets, uint32_t n, std::span<const uint32_t> Origins,
               const GridLayout& Grid, std::vector<uint32_t>& Parent,
               std::vector<NodeFacets>& Nodes, std::vector<uint32_t>* FacetNodes,
               bool LeaveOutMirrorPlane) {
  const Blocks blocks(n);
  std::vector<BlockParts> joined(blocks.Count());
  if (FacetNodes != nullptr) FacetNodes->assign(n, 0);
  ForBlocks(blocks, [&](uint32_t b, uint32_t first, uint32_t end) {
    BlockScan(Facets, Origins, Grid, first, end, joined[b],
              FacetNodes != nullptr ? FacetNodes->data() + first : nullptr, LeaveOutMirrorPlane)
        .Scan();
  });
  // Block-local nodes to global ones.
  std::vector<uint32_t> offset(joined.size() + 1, 0);
  for (std::size_t b = 0; b < joined.size(); ++b) {
    offset[b + 1] = offset[b] + static_cast<uint32_t>(joined[b].parent.size());
  }
  Parent.clear();
  Parent.reserve(offset.back());
  Nodes.clear();
  Nodes.reserve(offset.back());
  for (std::size_t b = 0; b < joined.size(); ++b) {
    for (uint32_t p : joined[b].parent) Parent.push_back(p + offset[b]);
    Nodes.insert(Nodes.end(), joined[b].facets.begin(), joined[b].facets.end());
    joined[b].parent = {};
    joined[b].facets = {};
  }
  if (FacetNodes != nullptr) {
    for (std::size_t b = 0; b < joined.size(); ++b) {
      for (uint32_t t = blocks.First(static_cast<uint32_t>(b));
           t < blocks.End(static_cast<uint32_t>(b)); ++t) {
        (*FacetNodes)[t] += offset[b];
      }
    }
  }
  // The edges left waiting meet in kMeetingGroups groups by a hash of their
  // two points that an edge and its reverse share, each group in block
  // order, the groups on several threads; the joins follow group by group.
  std::vector<WaitingEdge> left;
  for (std::size_t b = 0; b < joined.size(); ++b) {
    for (const WaitingEdge& e : joined[b].left) left.push_back({e.edge, e.node + offset[b]});
    joined[b].left = {};
  }
  auto groupOf = [&Facets](uint32_t edge) {
    const uint64_t a = PointHash(From(Facets, edge)), b = PointHash(To(Facets, edge));
    return static_cast<uint32_t>(((a + b) * 0x9E3779B97F4A7C15ull) >> 59) % kMeetingGroups;
  };
  std::vector<uint32_t> groupStart(kMeetingGroups + 1, 0);
  std::vector<uint8_t> group(left.size());
  for (std::size_t k = 0; k < left.size(); ++k) {
    group[k] = static_cast<uint8_t>(groupOf(left[k].edge));
    ++groupStart[group[k] + 1];
  }
  for (uint32_t g = 0; g < kMeetingGroups; ++g) groupStart[g + 1] += groupStart[g];
  std::vector<WaitingEdge> grouped(left.size());
  {
    std::vector<uint32_t> at(groupStart.begin(), groupStart.end() - 1);
    for (std::size_t k = 0; k < left.size(); ++k) grouped[at[group[k]]++] = left[k];
  }
  left = {};
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> joins(kMeetingGroups);
  const int64_t groupsPerChunk = grouped.size() < kLeastWaitingForThreads ? kMeetingGroups : 1;
  ParallelChunks(0, kMeetingGroups, groupsPerChunk, [&](unsigned, int64_t first, int64_t end) {
    for (int64_t g = first; g < end; ++g) {
      WaitingEdges waiting;
      for (uint32_t k = groupStart[static_cast<std::size_t>(g)];
           k < groupStart[static_cast<std::size_t>(g) + 1]; ++k) {
        const WaitingEdge met = waiting.Meet(Facets, grouped[k]);
        if (met.edge != kNone)
          joins[static_cast<std::size_t>(g)].emplace_back(grouped[k].node, met.node);
      }
    }
  });
  UnionFind nodes(Parent);
  for (const auto& pairs : joins) {
    for (const auto& [a, b] : pairs) nodes.Join(a, b);
  }
  // Every parent is below its node, so one pass in order leaves each node
  // pointing at its root.
  for (uint32_t v = 0; v < Parent.size(); ++v) Parent[v] = Parent[Parent[v]];
}

// Sums per part root, in order of first appearance.
struct PartSums {
  std::vector<std::pair<uint32_t, double>> sums;
  std::unordered_map<uint32_t, std::size_t> at;

  double& Of(uint32_t root) {
    const auto [it, added] = at.emplace(root, sums.size());
    if (added) sums.emplace_back(root, 0.0);
    return sums[it->second].second;
  }
};

// Six times the signed volume of each part other than Skip. The facets are
// summed in pieces of at most kFacetsPerPiece of one node each, the pieces on
// several threads, then added piece after piece in node order.
constexpr uint32_t kFacetsPerPiece = uint32_t{1} << 14;

PartSums PartVolumes(const arrayOfT3p& Facets, const std::vector<uint32_t>& Parent,
                     const std::vector<NodeFacets>& Nodes, uint32_t Skip) {
  struct Piece {
    uint32_t node;
    uint32_t first;  // of the node's facets
    uint32_t count;
    double sum;
  };
  std::vector<Piece> pieces;
  for (uint32_t v = 0; v < Parent.size(); ++v) {
    if (Parent[v] == Skip) continue;
    for (uint32_t m = 0; m < Nodes[v].count; m += kFacetsPerPiece) {
      pieces.push_back({v, m, std::min(kFacetsPerPiece, Nodes[v].count - m), 0.0});
    }
  }
  ParallelChunks(0, static_cast<int64_t>(pieces.size()), 1,
                 [&](unsigned, int64_t first, int64_t end) {
                   for (int64_t k = first; k < end; ++k) {
                     Piece& piece = pieces[static_cast<std::size_t>(k)];
                     const NodeFacets& nf = Nodes[piece.node];
                     double sum = 0.0;
                     for (uint32_t m = piece.first; m < piece.first + piece.count; ++m) {
                       sum += VolumeTerm(Facets[nf.pos + m * nf.stride]);
                     }
                     piece.sum = sum;
                   }
                 });
  PartSums sums;
  for (const Piece& piece : pieces) sums.Of(Parent[piece.node]) += piece.sum;
  return sums;
}

// The root of the part with the most facets (the first such).
uint32_t LargestPart(const std::vector<uint32_t>& Parent, const std::vector<NodeFacets>& Nodes) {
  PartSums count;
  for (uint32_t v = 0; v < Parent.size(); ++v) count.Of(Parent[v]) += Nodes[v].count;
  uint32_t largest = kNone;
  double most = -1.0;
  for (const auto& [root, facets] : count.sums) {
    if (facets > most) {
      most = facets;
      largest = root;
    }
  }
  return largest;
}

}  // namespace

bool GridFacetIds(const GridLayout& Grid) {
  // Cells side by side split alternately all round a row only when the row
  // has an even number of them.
  if (Grid.Chordwise < 2 || Grid.Chordwise % 2 != 0 || Grid.Spanwise < 1) return false;
  const uint64_t cells =
      uint64_t{static_cast<uint32_t>(Grid.Chordwise)} * static_cast<uint32_t>(Grid.Spanwise);
  return 4 * cells < kNoFacetId;
}

bool FlatVolume(double Volume, double Area) {
  return std::fabs(Volume) <= 1e-9 * std::pow(Area, 1.5);
}

MeshParts FindParts(const arrayOfT3p& Facets, int32_t Last, std::span<const uint32_t> Origins,
                    const GridLayout& Grid, bool LeaveOutMirrorPlane) {
  MeshParts found;
  if (Last < 0) return found;
  const uint32_t n = static_cast<uint32_t>(Last) + 1;
  // Edges are named 4 * facet + k in 32 bits: a list beyond that (over 38 GB
  // of facets) is left as one part.
  if (n >= (kNone >> 2)) return found;
  if (Origins.size() != n || !GridFacetIds(Grid)) Origins = {};
  std::vector<uint32_t> parent;
  std::vector<NodeFacets> nodes;
  JoinParts(Facets, n, Origins, Grid, parent, nodes, nullptr, LeaveOutMirrorPlane);
  // The largest part's volume is the whole's less the others': only the
  // others are summed, and nothing when there is one part.
  found.others_ = PartVolumes(Facets, parent, nodes, LargestPart(parent, nodes)).sums;
  found.found_ = true;
  return found;
}

void MeshParts::Scale(double Factor) {
  for (auto& part : others_) part.second *= Factor;
}

int64_t TurnPartsOut(arrayOfT3p& Facets, int32_t Last, const MeshParts& Parts, double Whole,
                     bool TurnedWhole, std::span<const uint32_t> Origins, const GridLayout& Grid) {
  if (!Parts.found_ || Last < 0) return 0;
  // A volume faces in when negative, counted the other way once turned whole.
  auto facingIn = [TurnedWhole](double Volume) {
    return TurnedWhole ? Volume > 0.0 : Volume < 0.0;
  };
  double largest = Whole, scale = std::fabs(Whole);
  bool any = false;
  for (const auto& [root, volume] : Parts.others_) {
    largest -= volume;
    scale += std::fabs(volume);
    any = any || facingIn(volume);
  }
  // The largest part's volume so found is its own up to the rounding of the
  // sums, which only matters for a volume near nothing: a part that faces in,
  // or such a largest part, has the parts found again and summed on their own.
  if (!any && !facingIn(largest) && std::fabs(largest) > 1e-6 * scale) return 0;
  const uint32_t n = static_cast<uint32_t>(Last) + 1;
  if (n >= (kNone >> 2)) return 0;
  // The parts again, each facet's with them, on the facets as they are now
  // (turned whole or not: each origin's order then turns with its facet).
  std::vector<uint32_t> origins;
  if (Origins.size() == n && GridFacetIds(Grid)) {
    origins.assign(Origins.begin(), Origins.end());
    if (TurnedWhole) {
      for (uint32_t& o : origins) {
        if (o != kNoFacetId) o ^= 1;
      }
    }
  }
  std::vector<uint32_t> parent, facetNodes;
  std::vector<NodeFacets> nodes;
  JoinParts(Facets, n, origins, Grid, parent, nodes, &facetNodes, false);
  origins = {};
  const PartSums volumes = PartVolumes(Facets, parent, nodes, kNone);
  std::unordered_set<uint32_t> inward;
  for (const auto& [root, sum] : volumes.sums) {
    if (sum < 0.0) inward.insert(root);
  }
  if (inward.empty()) return 0;
  PartSums areas;
  for (uint32_t t = 0; t < n; ++t) {
    const uint32_t root = parent[facetNodes[t]];
    if (inward.count(root) > 0) areas.Of(root) += Area(Facets[t]);
  }
  std::unordered_set<uint32_t> turned;
  for (const auto& [root, sum] : volumes.sums) {
    if (sum < 0.0 && !FlatVolume(sum / 6.0, areas.Of(root))) turned.insert(root);
  }
  if (turned.empty()) return 0;
  for (uint32_t t = 0; t < n; ++t) {
    if (turned.count(parent[facetNodes[t]]) == 0) continue;
    float* c = Facets[t].c;
    for (int a = 0; a < 3; ++a) std::swap(c[3 + a], c[6 + a]);
  }
  return static_cast<int64_t>(turned.size());
}

}  // namespace orvane
