// IGES export of the 3D model as bicubic B-spline surfaces (entity 128, all
// weights 1): one surface per grid patch ("Surface1", "Surface2", ... in patch
// order, numbered among those written), then one flat surface per cut plane
// ("CutYZ", "CutXZ", "CutXY" for the cuts normal to x, y and z).
//
// A patch surface interpolates its scaled grid points (rows 0..s, its columns
// first..last) with the engine's boundary tangents; the u parameters come
// from the whole grid, so neighbouring patches share them. A cut face
// interpolates its 4 x 4 net with every end direction computed: it gets its
// own tangent tables, all "not given". The engine's tables are never touched,
// so exporting twice gives the same file.
//
// Refused, without creating a file: cuts that keep nothing of the model, no
// grid, counts or patch columns that do not match the arrays, fewer than four
// grid rows or patch columns, and any non-finite value on the way (grid,
// scale factors, extents, cut nets, fit).
#pragma once

#include <string>

#include "export/atomic_file.h"
#include "export/iges_layout.h"
#include "geometry/engine_state.h"

namespace orvane {

// Showing the options dialog first is the caller's business. Only the IGES
// fields of Options are used.
Status SaveIgesSurfaces(const EngineState& st, const std::string& FileName,
                        const IgesExportOptions& Options, const IgesClock& Clock = IgesLocalNow);

// The file's bytes; FileName names the file in the global section and in errors.
Status FormatIgesSurfaces(const EngineState& st, const std::string& FileName,
                          const IgesExportOptions& Options, const IgesClock& Clock,
                          std::string& out);

}  // namespace orvane
