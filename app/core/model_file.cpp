// Model file codec; see model_file.h.
//
// Numbers are assembled byte by byte in little-endian order, so the codec
// does not depend on the host's byte order. Unknown indices are skipped, so
// files with further records stay readable.
#include "app/core/model_file.h"

#include <bit>
#include <cmath>

#include "app/core/design_values.h"
#include "app/core/file_reader.h"

namespace orvane {

namespace {

// This cap, 2^24 bytes (16 MiB), is handed to ReadWholeFile.
constexpr std::size_t kMaxModelFileBytes = std::size_t{1} << 24;

// Records and legacy entries are the design values' (design_values.h): the
// table gives every index its row, and reading and writing go through the
// row's holder.
constexpr bool EveryRecordHasARow() {
  // Evaluated at compile time: each index from 0 to 62 must have exactly one row, and no row may
  // carry a record index of 63 or more. A table change that breaks this fails the build.
  for (int32_t index = 0; index < kModelFileRecords; ++index) {
    int rows = 0;
    for (const DesignValue& row : kDesignValues) rows += row.Record.Index == index ? 1 : 0;
    if (rows != 1) return false;
  }
  for (const DesignValue& row : kDesignValues) {
    if (row.Record.Index >= kModelFileRecords) return false;
  }
  return true;
}
static_assert(EveryRecordHasARow(), "records 0 to 62 hold one design value each");

// What one record or legacy entry says about its row. Flags of the legacy
// layout are their low byte; its real-valued sliders carry no parameter value
// (the value then follows the position, unless an entry from 100 on sets it).
void TakeValue(const DesignValue& row, int32_t intValue, double value, bool legacy,
               ModelFileContents& c) {
  // Legacy flags look only at the low byte, so 0x100 is false there but true in a current record.
  const bool flag = legacy ? (intValue & 0xFF) != 0 : intValue != 0;
  switch (row.Where) {
    case Holder::SliderPosition: {
      c.Positions[static_cast<std::size_t>(row.Bar.Id)] = intValue;
      if (IsRealValued(row.Bar)) {
        std::optional<double>& param = c.Params[static_cast<std::size_t>(row.Bar.Tag)];
        // Legacy entries clear the stored value, so the designer derives it from the position;
        // current records store it.
        if (legacy) {
          param.reset();
        } else {
          param = value;
        }
      }
      break;
    }
    case Holder::TangentFactor:
      c.Params[static_cast<std::size_t>(row.Index)] = value;
      break;
    case Holder::ModeCheck:
      c.Checks[static_cast<std::size_t>(row.Item)] = flag;
      break;
    case Holder::SpanLaw:
      c.Elliptical = intValue != 0;
      break;
    case Holder::SliderMaximum:
      (row.Bar.Id == SliderId::BarNPX ? c.ChordwiseMax : c.SpanwiseMax) = intValue;
      break;
    case Holder::KeepProportions:
      c.KeepProportions = flag;
      break;
    case Holder::DimensionOverride:
      c.Overrides[static_cast<std::size_t>(row.Index)] = value;
      break;
    case Holder::ChordLength:
      c.ChordLength = value;
      break;
    case Holder::XZPlane:
      c.XZPlane = flag;
      break;
    case Holder::SplitSurface:
      c.SplitSurface = flag;
      break;
  }
}

uint32_t LoadU32(const unsigned char* p) {
  // Little-endian: the bytes 01 02 03 04 give 0x04030201.
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint64_t LoadU64(const unsigned char* p) {
  return uint64_t{LoadU32(p)} | (uint64_t{LoadU32(p + 4)} << 32);
}

// The bits are reinterpreted, not converted: 0xFFFFFFFF becomes -1.
int32_t LoadI32(const unsigned char* p) { return std::bit_cast<int32_t>(LoadU32(p)); }
double LoadF64(const unsigned char* p) { return std::bit_cast<double>(LoadU64(p)); }

void StoreU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

void StoreRecord(std::string& out, int32_t index, int32_t intValue, double value) {
  // Each record is 4 bytes of index, 4 of int value, then the double's low and high words, 16
  // bytes in all, matching kModelRecordSize.
  StoreU32(out, std::bit_cast<uint32_t>(index));
  StoreU32(out, std::bit_cast<uint32_t>(intValue));
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  StoreU32(out, static_cast<uint32_t>(bits & 0xFFFFFFFFu));
  StoreU32(out, static_cast<uint32_t>(bits >> 32));
}

Status Failure(StatusCode code, std::string_view name, std::string_view reason) {
  return {code, "cannot read model file \"" + std::string(name) + "\": " + std::string(reason)};
}

void DecodeRecords(std::string_view bytes, ModelFileContents& c) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The loop stops before any partial record. An index with no row is skipped, and a repeated
  // index overwrites the earlier value.
  for (std::size_t at = 0; at + kModelRecordSize <= bytes.size(); at += kModelRecordSize) {
    if (const DesignValue* row = RowOfRecord(LoadI32(data + at))) {
      TakeValue(*row, LoadI32(data + at + 4), LoadF64(data + at + 8), false, c);
    }
  }
}

// The legacy entries whose value is a Double: the parameter values from 100
// on, and the real values without a slider (overrides and chord length).
bool LegacyEntryIsDouble(int32_t index) {
  if (index >= 100) return true;
  const DesignValue* row = RowOfLegacyEntry(index);
  return row != nullptr &&
         (row->Where == Holder::DimensionOverride || row->Where == Holder::ChordLength);
}

// Returns false when the last entry is cut short.
bool DecodeLegacy(std::string_view bytes, ModelFileContents& c) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 2) return false;
    // The index is an unsigned 16-bit little-endian value, so it ranges from 0 to 65535.
    const int32_t index = int32_t{data[at]} | (int32_t{data[at + 1]} << 8);
    at += 2;
    const bool isDouble = LegacyEntryIsDouble(index);
    const std::size_t width = isDouble ? 8 : 4;
    // The width depends on the index. An override entry (index 45) takes 2 + 8 = 10 bytes, an
    // Int32 entry takes 2 + 4 = 6. Parameter entries past 100 + kParamCount still consume 8 bytes
    // but are ignored.
    if (bytes.size() - at < width) return false;
    const unsigned char* p = data + at;
    at += width;
    if (index >= 100) {
      if (index < 100 + kParamCount) c.Params[static_cast<std::size_t>(index - 100)] = LoadF64(p);
    } else if (const DesignValue* row = RowOfLegacyEntry(index)) {
      // The unused half of the pair is passed as zero.
      TakeValue(*row, isDouble ? 0 : LoadI32(p), isDouble ? LoadF64(p) : 0.0, true, c);
    }
  }
  return true;
}

}  // namespace

ModelFileLayout LayoutOfModelFileSize(std::size_t size) {
  // Sizes up to 806 are Legacy, 807 to 1007 are Older, and 1008 or more are Current. For example,
  // 992 bytes (62 records) is Older.
  if (size <= kLegacyModelFileMaxSize) return ModelFileLayout::Legacy;
  return size < kModelFileSize ? ModelFileLayout::Older : ModelFileLayout::Current;
}

StatusOr<ModelFileContents> DecodeModelFile(std::string_view bytes, std::string_view name) {
  // Checked first because a size of 0 would otherwise decode as an empty legacy file without
  // error.
  if (bytes.empty()) return Failure(StatusCode::Empty, name, "the file is empty");
  ModelFileContents contents;
  contents.Layout = LayoutOfModelFileSize(bytes.size());
  if (contents.Layout == ModelFileLayout::Legacy) {
    if (!DecodeLegacy(bytes, contents)) {
      return Failure(StatusCode::Truncated, name, "the last entry is incomplete");
    }
    return contents;
  }
  // For example, 1000 bytes is Older, but 1000 % 16 is 8, so it is Truncated.
  if (bytes.size() % kModelRecordSize != 0) {
    return Failure(StatusCode::Truncated, name, "the last record is incomplete");
  }
  DecodeRecords(bytes, contents);
  return contents;
}

StatusOr<ModelFileContents> ReadModelFileContents(const std::string& FileName) {
  std::string bytes;
  if (Status read = ReadWholeFile(FileName, "model file", kMaxModelFileBytes, bytes); !read.ok()) {
    return read;
  }
  return DecodeModelFile(bytes, FileName);
}

std::string EncodeModelFile(const DesignerParams& params, const EngineState& st,
                            const AirfoilOptions& airfoil) {
  std::string out;
  out.reserve(kModelFileSize);
  // Writing indices 0 to 62 in order gives exactly 63 × 16 = 1008 bytes, the size reserved above.
  for (int32_t index = 0; index < kModelFileRecords; ++index) {
    const RowValue value = ReadRow(*RowOfRecord(index), params, st, airfoil);
    StoreRecord(out, index, value.Int, value.Real);
  }
  return out;
}

Status WriteModelFile(const std::string& FileName, const DesignerParams& params,
                      const EngineState& st, const AirfoilOptions& airfoil) {
  return WriteFileAtomically(FileName, EncodeModelFile(params, st, airfoil));
}

bool ValidSliderValue(SliderId id, double value) {
  if (!std::isfinite(value)) return false;
  const SliderSpec& s = Slider(id);
  if (!IsRealValued(s)) return false;
  if (value < SliderMinValue(id) || value > SliderMaxValue(id)) return false;
  // The rounded position must lie inside the slider's integer range too. nearbyint uses the
  // current rounding mode, which by default sends ties to the even integer (12.5 becomes 12).
  const double p = std::nearbyint(value * s.ScaleFactor);
  return p >= s.Min && p <= s.Max;
}

double ValidOverride(double value) { return std::isfinite(value) && value > 0.0 ? value : -1.0; }

}  // namespace orvane
