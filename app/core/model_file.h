// The model file (".orvn"): the complete design in binary records.
//
// Current layout: 63 records of 16 bytes (Int32 index, Int32 value, Double
// value; little-endian; no header), indices 0 to 62 in order, 1008 bytes in
// all. Two older layouts are read and told apart by the file's size: 807
// bytes or more are 16-byte records (a file shorter than 1008 bytes has one
// pair of edge angles, which reading halves and copies to the lower side);
// 806 bytes or less are legacy entries (UInt16 index, then a Double for the
// indices 45, 46, 47, 53 and 100 or more, an Int32 for every other index),
// which start from the new-model defaults and have their angles halved too.
// What each record and legacy entry holds is its design value's row
// (design_values.h); the writer and both readers go through those rows.
//
// Reading is in two steps: DecodeModelFile turns the whole file into
// ModelFileContents or an error, and the designer applies the contents in
// one step, so that a file that fails to decode changes nothing. The
// contents are the raw stored values; the Valid* helpers below are the rules
// by which the designer accepts them. Writing goes through an atomic file:
// a failed write keeps the previous file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/airfoil_options.h"
#include "app/core/param_set.h"
#include "export/atomic_file.h"
#include "geometry/engine_state.h"
#include "geometry/status.h"

namespace orvane {

inline constexpr int32_t kModelFileRecords = 63;
inline constexpr std::size_t kModelRecordSize = 16;
inline constexpr std::size_t kModelFileSize = kModelFileRecords * kModelRecordSize;  // 1008
inline constexpr std::size_t kLegacyModelFileMaxSize = 806;

enum class ModelFileLayout {
  Current,  // 16-byte records with separate lower edge angles
  Older,    // 16-byte records, shorter than 1008 bytes
  Legacy,   // variable-length entries
};

ModelFileLayout LayoutOfModelFileSize(std::size_t size);

// What a file says; every setting it lacks is empty.
struct ModelFileContents {
  ModelFileLayout Layout = ModelFileLayout::Current;
  std::array<std::optional<bool>, kModeItemCount>
      Checks{};  // Act3D, ActWing, ActCut, ActMirror, ActCutSec
  std::optional<bool> Elliptical;
  std::optional<int32_t> ChordwiseMax;  // BarNPX.Max
  std::optional<int32_t> SpanwiseMax;   // BarMPX.Max
  std::array<std::optional<int32_t>, kSliderCount> Positions{};
  // Stored parameter values by tag. A slider position without a stored value
  // (legacy entries) gives the parameter position x scale.
  std::array<std::optional<double>, kParamCount> Params{};
  std::optional<bool> KeepProportions;
  std::optional<bool> XZPlane;
  std::optional<bool> SplitSurface;
  std::array<std::optional<double>, 3> Overrides{};  // length X, width Y, height Z
  std::optional<double> ChordLength;

  bool HasCheck(ModeItem item) const { return Checks[static_cast<std::size_t>(item)].has_value(); }
};

// Decodes a whole file's bytes; name is used in messages only. A file that
// fails is Empty (no bytes at all) or Truncated (it ends inside a record or
// an entry); the message names the file and the reason.
StatusOr<ModelFileContents> DecodeModelFile(std::string_view bytes, std::string_view name);

// Reads the whole file (ReadWholeFile, file_reader.h), then decodes it. A
// file that does not exist is NotFound; one that cannot be opened or read,
// or is no regular file (a FIFO is refused without waiting on it), is
// Unreadable.
StatusOr<ModelFileContents> ReadModelFileContents(const std::string& FileName);

// The 1008 bytes of the current layout for this design.
std::string EncodeModelFile(const DesignerParams& params, const EngineState& st,
                            const AirfoilOptions& airfoil);

// Writes the current layout atomically.
Status WriteModelFile(const std::string& FileName, const DesignerParams& params,
                      const EngineState& st, const AirfoilOptions& airfoil);

// A stored parameter value is taken when it is finite and its position lies
// inside the slider's range; otherwise the parameter is position x scale.
bool ValidSliderValue(SliderId id, double value);

// A dimension override is a size above 0; anything else means "computed" (-1).
double ValidOverride(double value);

}  // namespace orvane
