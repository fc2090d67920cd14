// Airfoil coordinate file writer; see dat_writer.h.
#include "export/dat_writer.h"

#include <cmath>

#include "export/fixed_number.h"

namespace orvane {

namespace {

// Seven decimals, the same precision as the fixed trailing-edge lines.
constexpr int kDecimals = 7;
constexpr const char* kSeparator = "   ";
constexpr const char* kTrailingEdgeLine = "1.0000000   0.0000000";

}  // namespace

Status FormatAirfoilDat(const EngineState& st, const std::string& FileName, std::string& out) {
  const int32_t last = st.SectionLastIndex;
  // At least two points are needed (last ≥ 1), and last must index both arrays. A refusal here
  // leaves out untouched.
  if (st.SectionX.empty() || last < 1 || static_cast<std::size_t>(last) >= st.SectionX.size() ||
      static_cast<std::size_t>(last) >= st.SectionY.size()) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, "nothing to export (no section)");
  }
  if (!st.GeometryFinite)
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the section has non-finite coordinates");
  for (int32_t i = 0; i <= last; ++i) {
    if (!std::isfinite(st.SectionX[i]) || !std::isfinite(st.SectionY[i])) {
      return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                         "the section has non-finite coordinates");
    }
  }

  double xmin = 1.0;
  int32_t leading = 1;
  // Scanning down from last with a strict < makes the highest index win among equal minima.
  // Because xmin starts at 1.0, a section whose x never drops below 1 gives a chord of 0.
  for (int32_t i = last; i >= 0; --i) {
    if (st.SectionX[i] < xmin) {
      xmin = st.SectionX[i];
      leading = i;
    }
  }
  // For example, xmin = -0.5 gives chord 1.5, and x = 1 maps to (1 + 0.5) / 1.5 = 1.
  const double chord = 1.0 - xmin;
  // Written as !(chord > 0) so that a NaN is refused as well.
  if (!(chord > 0.0))
    return RefuseWrite(StatusCode::NothingToWrite, FileName, "nothing to export (chord of zero)");

  out.clear();
  out.reserve(static_cast<std::size_t>(last + 2) * 24);
  out += kAirfoilDatTitle;
  out += "\r\n";
  out += kTrailingEdgeLine;
  out += "\r\n";
  // Indices 0 and last are skipped, because the fixed (1, 0) lines stand in for them.
  for (int32_t i = last - 1; i >= 1; --i) {
    // The leading edge is set to exactly 0 rather than to a rounded quotient.
    const double x = i == leading ? 0.0 : (st.SectionX[i] - xmin) / chord;
    const double y = st.SectionY[i] / chord;
    // A chord close to zero can blow finite coordinates up to infinity.
    if (!std::isfinite(x) || !std::isfinite(y)) {
      out.clear();
      return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                         "the normalised section is not finite");
    }
    AppendFixed(out, x, kDecimals);
    out += kSeparator;
    AppendFixed(out, y, kDecimals);
    out += "\r\n";
  }
  out += kTrailingEdgeLine;
  return {};
}

Status SaveAirfoilDat(const EngineState& st, const std::string& FileName) {
  std::string bytes;
  // Formatting completes before any file is opened, so a refused section creates nothing.
  if (Status formatted = FormatAirfoilDat(st, FileName, bytes); !formatted.ok()) return formatted;
  return WriteFileAtomically(FileName, bytes);
}

}  // namespace orvane
