// STEP surface writer; see step_surfaces.h.
//
// Two passes over the nine groups (pieces 0..5, caps of cuts 0..2): the first
// fits each present group and writes its control points, surface, edge curves
// and vertices, recording their numbers; the second writes the topology,
// shell, layer and style instances that refer back to them. Instance numbers
// are handed out in writing order, so every reference is known when written.
#include "export/step_surfaces.h"

#include <array>
#include <string>
#include <vector>

#include "export/surface_fit.h"

namespace orvane {

namespace {

// Six surface pieces, groups 0 to 5, then the caps of cuts 0, 1 and 2 as groups 6 to 8; the cap
// arrays below are indexed by group minus kFirstCapGroup.
constexpr int32_t kGroupCount = 9;
constexpr int32_t kFirstCapGroup = 6;
// Red, green and blue components as they go into COLOUR_RGB: grey for every piece, and one primary
// for each cap in cut order.
constexpr const char* kPieceColour = "0.75,0.75,0.75";
constexpr std::array<const char*, 3> kCapNames = {"CutYZ", "CutXZ", "CutXY"};
constexpr std::array<const char*, 3> kCapColours = {"0.75,0.0,0.0", "0.0,0.75,0.0", "0.0,0.0,0.75"};

// Numbers of one group's instances from the first pass, needed by the second: a Curve left at 0
// marks an edge that was not written, and Vertex[e] holds the start and end vertex of edge e.
struct GroupRecord {
  int32_t Surface = 0;
  std::array<int32_t, 4> Curve{};
  std::array<std::array<int32_t, 2>, 4> Vertex{};
};

// Pieces follow PatchPresent; cap g - 6 follows the engine's CutPresent flag.
bool GroupPresent(const EngineState& st, int32_t g) {
  return g < kFirstCapGroup ? PatchPresent(st, g) : st.CutPresent[g - kFirstCapGroup];
}

// Hands out instance numbers in writing order from 1; n_ is the last number used, so the numbers
// match the file only while each one is written right after it is taken.
class SurfaceFile {
 public:
  explicit SurfaceFile(std::string& out) : out_(out) {}

  // Reserves the next number for an instance the caller writes itself, as the multi-line surface
  // and curve instances are written.
  int32_t Next() { return ++n_; }
  int32_t Count() const { return n_; }

  // One single-line instance: "#" number, text, CR LF.
  int32_t Instance(const std::string& text) {
    const int32_t number = Next();
    AppendStepRef(out_, number);
    out_ += text;
    out_ += "\r\n";
    return number;
  }

  // Control points, surface and edges of the fitted group.
  void WriteGeometry(const TNurbs& f, GroupRecord& rec) {
    // A fit with LastU n has n + 3 control rows; point (r, c) gets number P + r * C + c, so with R
    // = C = 4 point (2, 3) is P + 11.
    const int32_t R = f.LastU + 3;
    const int32_t C = f.LastV + 3;
    const int32_t P = n_ + 1;
    for (int32_t r = 0; r < R; ++r) {
      for (int32_t c = 0; c < C; ++c) {
        Instance("=CARTESIAN_POINT('',(" + StepFloatToStr(f.CtrlX[r][c]) + "," +
                 StepFloatToStr(f.CtrlY[r][c]) + "," + StepFloatToStr(f.CtrlZ[r][c]) + "));");
      }
    }

    rec.Surface = Next();
    std::string line;
    AppendStepRef(line, rec.Surface);
    // The same degree is used in u and v; control points follow row by row, one parenthesised list
    // per row, with a flush after each reference.
    line += "=B_SPLINE_SURFACE_WITH_KNOTS(''," + StepIntToStr(f.Degree) + "," +
            StepIntToStr(f.Degree) + ",(";
    for (int32_t r = 0; r < R; ++r) {
      line += '(';
      for (int32_t c = 0; c < C; ++c) {
        AppendStepRef(line, P + r * C + c);
        if (c < C - 1) line += ',';
        FlushStepLine(out_, line);
      }
      line += r < R - 1 ? ")," : ")),";
      FlushStepLine(out_, line);
    }
    // Surface form, then u-closed, v-closed and self-intersecting, all false; then the
    // multiplicities of u and of v, then the values of u and of v.
    line += ".UNSPECIFIED.,";
    FlushStepLine(out_, line);
    line += ".F.,.F.,.F.,";
    FlushStepLine(out_, line);
    line += '(';
    AppendStepKnotMultiplicities(out_, line, f.KnotU, false);
    line += "),(";
    AppendStepKnotMultiplicities(out_, line, f.KnotV, false);
    line += "),(";
    AppendStepKnotValues(out_, line, f.KnotU, false);
    line += "),(";
    AppendStepKnotValues(out_, line, f.KnotV, false);
    line += "),.UNSPECIFIED.);";
    EndLine(line);

    // Compares coordinates with ==, so only control points that are exactly equal count as the
    // same point.
    const auto same = [&](int32_t r0, int32_t c0, int32_t r1, int32_t c1) {
      return f.CtrlX[r0][c0] == f.CtrlX[r1][c1] && f.CtrlY[r0][c0] == f.CtrlY[r1][c1] &&
             f.CtrlZ[r0][c0] == f.CtrlZ[r1][c1];
    };
    std::vector<int32_t> refs;
    // Edge 0: column 0, increasing u.
    refs.clear();
    // Column 0 runs from (0, 0) to (R - 1, 0); with edges 1, 2 and 3 the boundary is walked once
    // round: along row R - 1, down column C - 1, back along row 0 to the start.
    for (int32_t r = 0; r < R; ++r) refs.push_back(P + r * C);
    Edge(rec, 0, refs, f.Degree, f.KnotU, false);
    // Edge 1: row R - 1, increasing v, unless that row is closed.
    if (!same(R - 1, 0, R - 1, C - 1)) {
      refs.clear();
      for (int32_t c = 0; c < C; ++c) refs.push_back(P + (R - 1) * C + c);
      Edge(rec, 1, refs, f.Degree, f.KnotV, false);
    }
    // Edge 2: column C - 1, decreasing u, always.
    refs.clear();
    // Starts at the last point (R - 1, C - 1) and steps back one row at a time: with R = C = 4 the
    // refs are P + 15, P + 11, P + 7, P + 3, and the u knots are reversed to match.
    for (int32_t r = 0; r < R; ++r) refs.push_back(P + R * C - 1 - r * C);
    Edge(rec, 2, refs, f.Degree, f.KnotU, true);
    // Edge 3: row 0, decreasing v, unless that row is closed.
    if (!same(0, 0, 0, C - 1)) {
      refs.clear();
      // Runs from P + C - 1 back to P, ending where edge 0 begins.
      for (int32_t c = 0; c < C; ++c) refs.push_back(P + C - 1 - c);
      Edge(rec, 3, refs, f.Degree, f.KnotV, true);
    }
  }

  // Each present edge becomes a forward EDGE_CURVE and ORIENTED_EDGE, gathered into one loop that
  // bounds a face on the group's surface; the face goes into an open shell and a named surface
  // model on layer 'Level layer'.
  void WriteTopology(const GroupRecord& rec, const std::string& name, const char* colour,
                     int32_t layer, int32_t& styledItem, int32_t& model) {
    std::string loop = "=EDGE_LOOP('',(";
    bool first = true;
    for (int32_t e = 0; e < 4; ++e) {
      // Edges skipped in WriteGeometry still have Curve 0 and stay out of the loop; edges 0 and 2
      // are always written, so a loop has two, three or four edges.
      if (rec.Curve[e] == 0) continue;
      std::string t = "=EDGE_CURVE('',";
      AppendStepRef(t, rec.Vertex[e][0]);
      t += ',';
      AppendStepRef(t, rec.Vertex[e][1]);
      t += ',';
      AppendStepRef(t, rec.Curve[e]);
      t += ",.T.);";
      const int32_t edge = Instance(t);
      t = "=ORIENTED_EDGE('',*,*,";
      AppendStepRef(t, edge);
      t += ",.T.);";
      const int32_t oriented = Instance(t);
      if (!first) loop += ',';
      AppendStepRef(loop, oriented);
      first = false;
    }
    loop += "));";
    const int32_t loopNo = Instance(loop);
    const int32_t bound = Instance("=FACE_OUTER_BOUND('',#" + StepIntToStr(loopNo) + ",.T.);");
    const int32_t face = Instance("=ADVANCED_FACE('',(#" + StepIntToStr(bound) + "),#" +
                                  StepIntToStr(rec.Surface) + ",.T.);");
    const int32_t shell = Instance("=OPEN_SHELL('',(#" + StepIntToStr(face) + "));");
    model = Instance("=SHELL_BASED_SURFACE_MODEL('" + name + "',(#" + StepIntToStr(shell) + "));");
    Instance("=PRESENTATION_LAYER_ASSIGNMENT('Level " + StepIntToStr(layer) + "','',(#" +
             StepIntToStr(model) + "));");
    // Each style instance names the one written right after it: the text is built while n_ is the
    // last number, Instance makes this one n_ + 1, so n_ + 2 is the next. With n_ at 100 the
    // styled item is #101 and names #102, and so on to the colour, so nothing may be written
    // between these calls.
    styledItem =
        Instance("=STYLED_ITEM('',(#" + StepIntToStr(n_ + 2) + "),#" + StepIntToStr(model) + ");");
    Instance("=PRESENTATION_STYLE_ASSIGNMENT((#" + StepIntToStr(n_ + 2) + "));");
    Instance("=SURFACE_STYLE_USAGE(.BOTH.,#" + StepIntToStr(n_ + 2) + ");");
    Instance("=SURFACE_SIDE_STYLE('" + name + "',(#" + StepIntToStr(n_ + 2) + "));");
    Instance("=SURFACE_STYLE_FILL_AREA(#" + StepIntToStr(n_ + 2) + ");");
    Instance("=FILL_AREA_STYLE('',(#" + StepIntToStr(n_ + 2) + "));");
    Instance("=FILL_AREA_STYLE_COLOUR('',#" + StepIntToStr(n_ + 2) + ");");
    Instance("=COLOUR_RGB(''," + std::string(colour) + ");");
  }

 private:
  // Writes what is left of a multi-line instance and empties the buffer for reuse.
  void EndLine(std::string& line) {
    out_ += line;
    out_ += "\r\n";
    line.clear();
  }

  // Reserves the curve's number before writing it, then writes the two vertices on its first and
  // last control points.
  void Edge(GroupRecord& rec, int32_t e, const std::vector<int32_t>& refs, int32_t degree,
            const array1Df& knots, bool reversed) {
    rec.Curve[e] = Next();
    AppendStepBSplineCurve(out_, rec.Curve[e], "", degree, refs, knots, reversed);
    rec.Vertex[e][0] = Instance("=VERTEX_POINT('',#" + StepIntToStr(refs.front()) + ");");
    rec.Vertex[e][1] = Instance("=VERTEX_POINT('',#" + StepIntToStr(refs.back()) + ");");
  }

  std::string& out_;
  int32_t n_ = 0;
};

// Checks every control coordinate and both knot vectors.
bool FitFinite(const TNurbs& f) {
  return AllFinite(f.CtrlX) && AllFinite(f.CtrlY) && AllFinite(f.CtrlZ) && AllFinite(f.KnotU) &&
         AllFinite(f.KnotV);
}

}  // namespace

Status FormatStepSurfaces(const EngineState& st, const std::string& FileName, const StepClock& When,
                          std::string& out) {
  out.clear();
  // c is the engine's chordwise count and cp its chordwise points; pieces need cp == c + 1.
  const int32_t c = st.ChordwiseCount;
  const int32_t cp = st.ChordwisePoints;

  // Each refusal returns before any byte has gone into out, which was emptied above.
  if (CutsKeepNothing(st)) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, kCutsKeepNothingText);
  }
  bool anyGroup = false;
  for (int32_t g = 0; g < kGroupCount; ++g) anyGroup = anyGroup || GroupPresent(st, g);
  if (!anyGroup) {
    // The shape representation and the presentation need at least one item.
    return RefuseWrite(StatusCode::NothingToWrite, FileName,
                       "nothing to export (no surface piece and no cut)");
  }
  if (!st.GeometryFinite) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the model has non-finite coordinates");
  }

  bool anyPiece = false;
  for (int32_t g = 0; g < kFirstCapGroup; ++g) anyPiece = anyPiece || PatchPresent(st, g);
  // The grid checks apply only when a piece will be fitted; a file of caps alone does not need the
  // grid.
  if (anyPiece) {
    // The fit needs at least two points per direction and the tangent tables
    // as the engine sizes them; anything else is a model we cannot trust.
    if (cp != c + 1 || !SurfaceArraysMatchCounts(st)) {
      return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                         "the surface grid does not match its counts");
    }
    for (int32_t g = 0; g < kFirstCapGroup; ++g) {
      if (!PatchPresent(st, g)) continue;
      const int32_t first = st.PatchFirstColumn[g];
      const int32_t last = st.PatchLastColumn[g];
      // Accepts columns from 1 to cp with at least two in a piece: first 1 and last 4 pass when cp
      // is 4, while first 0, or last equal to first, is refused.
      if (first < 1 || last <= first || last > cp) {
        return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                           "a surface piece lies outside the grid");
      }
    }
    if (const std::string_view few = TooFewPointsForCubicSurface(st); !few.empty()) {
      return RefuseWrite(StatusCode::InvalidGeometry, FileName, few);
    }
  }

  AppendStepHeader(out, FileName, When);
  SurfaceFile file(out);
  SurfaceFitter fitter(st);
  // The u parameters are set from the whole grid before any FitPatch; a file of caps alone skips
  // this.
  if (anyPiece) fitter.ParameteriseGrid();

  // Indexed by group, so the second pass finds each group's numbers; absent groups keep their
  // zeros and are skipped.
  std::array<GroupRecord, kGroupCount> records{};
  for (int32_t g = 0; g < kGroupCount; ++g) {
    if (!GroupPresent(st, g)) continue;
    if (g < kFirstCapGroup) {
      fitter.FitPatch(g);
    } else {
      fitter.FitCutNet(g - kFirstCapGroup);
    }
    const TNurbs& fit = fitter.Fit();
    if (!FitFinite(fit)) {
      // The header and earlier groups are already in out, so it is emptied to leave the caller no
      // partial bytes.
      out.clear();
      return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                         "the fitted surface has non-finite values");
    }
    file.WriteGeometry(fit, records[g]);
  }

  std::vector<int32_t> styledItems;
  std::vector<int32_t> models;
  // Layers count every present group from 0, while piece names count only present pieces from 1:
  // with pieces 0 and 2 and cut 1 present, Surface1 is on Level 0, Surface2 on Level 1 and CutXZ
  // on Level 2.
  int32_t layer = 0;
  int32_t pieceNumber = 0;
  for (int32_t g = 0; g < kGroupCount; ++g) {
    if (!GroupPresent(st, g)) continue;
    std::string name;
    const char* colour = kPieceColour;
    if (g < kFirstCapGroup) {
      name = "Surface" + StepIntToStr(++pieceNumber);
    } else {
      name = kCapNames[g - kFirstCapGroup];
      colour = kCapColours[g - kFirstCapGroup];
    }
    int32_t styled = 0;
    int32_t model = 0;
    file.WriteTopology(records[g], name, colour, layer++, styled, model);
    styledItems.push_back(styled);
    models.push_back(model);
  }

  // The three instances below take M, M + 1 and M + 2, and the closing block starts at M + 3, so M
  // + 20, M + 21 and M + 22 are its context, shape representation and placement.
  const int32_t M = file.Count() + 1;
  std::string t = "=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(";
  for (std::size_t k = 0; k < styledItems.size(); ++k) {
    if (k > 0) t += ',';
    AppendStepRef(t, styledItems[k]);
  }
  t += "),#" + StepIntToStr(M + 20) + ");";
  file.Instance(t);
  // Lists every surface model and then the placement, all in the closing block's context.
  t = "=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('shell',(";
  for (int32_t m : models) {
    AppendStepRef(t, m);
    t += ',';
  }
  AppendStepRef(t, M + 22);
  t += "),";
  AppendStepRef(t, M + 20);
  t += ");";
  file.Instance(t);
  // Relates the closing block's shape representation, M + 21, to the surface representation M + 1.
  file.Instance("=SHAPE_REPRESENTATION_RELATIONSHIP('','',#" + StepIntToStr(M + 21) + ",#" +
                StepIntToStr(M + 1) + ");");
  AppendStepClosingBlock(out, M + 3);
  return {};
}

// Reads the clock once; a refused format returns before any file is touched, and otherwise the
// bytes are written in one atomic step.
Status SaveStepSurfaces(const EngineState& st, const std::string& FileName,
                        const StepClockSource& Clock) {
  std::string bytes;
  if (Status formatted = FormatStepSurfaces(st, FileName, Clock(), bytes); !formatted.ok()) {
    return formatted;
  }
  return WriteFileAtomically(FileName, bytes);
}

}  // namespace orvane
