// Model file codec; see model_file.h.
//
// Numbers are assembled byte by byte in little-endian order, so the codec
// does not depend on the host's byte order. Unknown indices are skipped, so
// files with further records stay readable.
#include "app/model_file.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orvane {

namespace {

using enum SliderId;

// This is 1 << 24 bytes, that is 16 MiB. Reading gives up with an error once more bytes than this
// have been read.
constexpr std::size_t kMaxModelFileBytes = std::size_t{1} << 24;

// The slider of each 16-byte record index that holds a slider position.
std::optional<SliderId> RecordSlider(int32_t index) {
  // Record index 8 + k holds kFrom8[k], so index 8 is BarNPX and index 48 is BarFlipVertical. The
  // size 41 equals 48 - 8 + 1, and the order is the file's, not SliderId order.
  static constexpr std::array<SliderId, 41> kFrom8 = {
      BarNPX,         BarMPX,      BarX0,      BarY0,        BarRB1,
      BarRC1,         BarRC2,      BarTEAU,    BarLEAU,      BarAOA,
      BarTX,          BarTZ,       BarKTc,     BarKTt,       BarNorm,
      BarVersus,      BarTX2,      BarTZ2,     BarKTc2,      BarKTt2,
      BarNorm2,       BarVersus2,  BarCut,     BarStretchYD, BarStretchYF,
      BarStretchZF,   BarFoldX,    BarFoldZ,   BarSS,        BarTypeSecX,
      BarCutSecX,     BarTypeSecY, BarCutSecY, BarTypeSecZ,  BarCutSecZ,
      BarTypeSec2D,   BarWTX,      BarWTY,     BarWTZ,       BarFlipHorizontal,
      BarFlipVertical};
  // Indices 49..59 hold other data, handled in DecodeRecords and EncodeModelFile. Three more
  // sliders follow at 60..62.
  if (index >= 8 && index <= 48) return kFrom8[static_cast<std::size_t>(index - 8)];
  if (index == 60) return BarRotation;
  if (index == 61) return BarTEAL;
  if (index == 62) return BarLEAL;
  return std::nullopt;
}

// The slider of each legacy index that holds a slider position.
std::optional<SliderId> LegacySlider(int32_t index) {
  // Legacy indices are numbered differently from record indices. Any index not listed here is read
  // by DecodeLegacy as a flag, a maximum or a double, or is ignored.
  switch (index) {
    case 1:
      return BarX0;
    case 2:
      return BarY0;
    case 3:
      return BarRB1;
    case 4:
      return BarRC1;
    case 5:
      return BarRC2;
    case 6:
      return BarTEAU;
    case 7:
      return BarLEAU;
    case 8:
      return BarAOA;
    case 10:
      return BarTX;
    case 11:
      return BarTZ;
    case 12:
      return BarKTc;
    case 13:
      return BarKTt;
    case 14:
      return BarNorm;
    case 15:
      return BarVersus;
    case 16:
      return BarTX2;
    case 17:
      return BarTZ2;
    case 18:
      return BarKTc2;
    case 19:
      return BarKTt2;
    case 20:
      return BarNorm2;
    case 21:
      return BarVersus2;
    case 22:
      return BarCut;
    case 23:
      return BarStretchYD;
    case 24:
      return BarStretchYF;
    case 25:
      return BarStretchZF;
    case 26:
      return BarFoldX;
    case 27:
      return BarFoldZ;
    case 28:
      return BarSS;
    case 29:
      return BarTypeSecX;
    case 30:
      return BarCutSecX;
    case 31:
      return BarTypeSecY;
    case 32:
      return BarCutSecY;
    case 33:
      return BarTypeSecZ;
    case 34:
      return BarCutSecZ;
    case 36:
      return BarTypeSec2D;
    case 43:
      return BarWTY;
    case 48:
      return BarFlipVertical;
    case 51:
      return BarNPX;
    case 52:
      return BarMPX;
    case 55:
      return BarFlipHorizontal;
    case 56:
      return BarWTX;
    case 57:
      return BarWTZ;
    default:
      return std::nullopt;
  }
}

// Positions a ModeItem in the Checks array, which is ordered by the enum's value.
std::size_t ItemIndex(ModeItem item) { return static_cast<std::size_t>(item); }

// The mode items of records 0 to 4.
constexpr std::array<ModeItem, 5> kRecordItems = {
    ModeItem::ActWing, ModeItem::Act3D, ModeItem::ActCut, ModeItem::ActCutSec, ModeItem::ActMirror};

uint32_t LoadU32(const unsigned char* p) {
  // Byte 0 is least significant. For example, the bytes 01 02 00 00 give 0x0201 = 513 on any host.
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint64_t LoadU64(const unsigned char* p) {
  // The low 32-bit word comes first, so the eight bytes read as one little-endian 64-bit word.
  return uint64_t{LoadU32(p)} | (uint64_t{LoadU32(p + 4)} << 32);
}

// bit_cast keeps the bits: the word 0xFFFFFFFF reads as -1, and LoadF64 gives back exactly the
// double StoreRecord wrote.
int32_t LoadI32(const unsigned char* p) { return std::bit_cast<int32_t>(LoadU32(p)); }
double LoadF64(const unsigned char* p) { return std::bit_cast<double>(LoadU64(p)); }

void StoreU32(std::string& out, uint32_t v) {
  // Writes the lowest byte first, the inverse of LoadU32.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// DecodeRecords reads the index, the integer and the double at offsets 0, 4 and 8, so this layout
// and that one must change together.
void StoreRecord(std::string& out, int32_t index, int32_t intValue, double value) {
  StoreU32(out, std::bit_cast<uint32_t>(index));
  StoreU32(out, std::bit_cast<uint32_t>(intValue));
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  StoreU32(out, static_cast<uint32_t>(bits & 0xFFFFFFFFu));
  StoreU32(out, static_cast<uint32_t>(bits >> 32));
}

ModelReadResult Failure(ModelFileError error, std::string_view name, std::string_view reason) {
  // For example: cannot read model file "a.mdl": the file is empty.
  return {error, "cannot read model file \"" + std::string(name) + "\": " + std::string(reason)};
}

void DecodeRecords(std::string_view bytes, ModelFileContents& c) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The loop condition stops before a partial record. DecodeModelFile has already refused sizes
  // that are not whole records.
  for (std::size_t at = 0; at + kModelRecordSize <= bytes.size(); at += kModelRecordSize) {
    const int32_t index = LoadI32(data + at);
    const int32_t intValue = LoadI32(data + at + 4);
    const double value = LoadF64(data + at + 8);
    // kRecordItems maps records 0..4, so record 0 is ActWing, not Act3D. Any nonzero integer
    // counts as checked.
    if (index >= 0 && index <= 4) {
      c.Checks[ItemIndex(kRecordItems[static_cast<std::size_t>(index)])] = intValue != 0;
    } else if (index == 5) {
      // Record 5 is the inverse of ActLinear's check; EncodeModelFile writes 1 when ActLinear is
      // unchecked.
      c.Elliptical = intValue != 0;
    } else if (index == 6) {
      c.ChordwiseMax = intValue;
    } else if (index == 7) {
      c.SpanwiseMax = intValue;
    } else if (const std::optional<SliderId> id = RecordSlider(index)) {
      // The position is always taken. The double becomes the parameter only for a real-valued
      // slider, so an integer slider's double is ignored.
      c.Positions[static_cast<std::size_t>(*id)] = intValue;
      const SliderSpec& s = Slider(*id);
      // If two real-valued sliders share a tag, the record later in the file sets that tag's
      // parameter.
      if (IsRealValued(s)) c.Params[static_cast<std::size_t>(s.Tag)] = value;
    } else if (index == 49) {
      c.KeepProportions = intValue != 0;
    } else if (index >= 50 && index <= 52) {
      // Records 50, 51 and 52 are the length X, width Y and height Z overrides, in that order.
      c.Overrides[static_cast<std::size_t>(index - 50)] = value;
    } else if (index == 53) {
      c.ChordLength = value;
    } else if (index == 54) {
      c.XZPlane = intValue != 0;
    } else if (index >= 55 && index <= 58) {
      // Records 55..58 fill tags 45..48; for example, record 57 sets tag 47.
      c.Params[static_cast<std::size_t>(kTagUpperLeadingEdge + index - 55)] = value;
    } else if (index == 59) {
      c.SplitSurface = intValue != 0;
    }
  }
}

bool LegacyEntryIsDouble(int32_t index) {
  // Only these indices carry an 8-byte double, and every other entry carries a 4-byte integer. A
  // wrong width here would misread every later entry.
  return index == 45 || index == 46 || index == 47 || index == 53 || index >= 100;
}

// Returns false when the last entry is cut short.
bool DecodeLegacy(std::string_view bytes, ModelFileContents& c) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Each entry is a 2-byte little-endian index followed by its value. Fewer than 2 bytes left
    // means the entry was cut.
    if (bytes.size() - at < 2) return false;
    // With two bytes the index ranges over 0..65535. Doubles at 100..148 map to tags 0..48, and
    // higher double indices are read and dropped.
    const int32_t index = int32_t{data[at]} | (int32_t{data[at + 1]} << 8);
    at += 2;
    const std::size_t width = LegacyEntryIsDouble(index) ? 8 : 4;
    // The subtraction cannot wrap, because at never exceeds the size at this point.
    if (bytes.size() - at < width) return false;
    const unsigned char* p = data + at;
    at += width;
    if (width == 8) {
      const double value = LoadF64(p);
      if (index >= 45 && index <= 47) {
        c.Overrides[static_cast<std::size_t>(index - 45)] = value;
      } else if (index == 53) {
        c.ChordLength = value;
      } else if (index >= 100 && index <= 148) {
        c.Params[static_cast<std::size_t>(index - 100)] = value;
      }
      continue;
    }
    const int32_t v = LoadI32(p);
    // Flags look only at the low byte, so 0x100 reads as false. Index 41 tests the whole value and
    // reads 0x100 as true.
    const bool flag = (v & 0xFF) != 0;
    if (const std::optional<SliderId> id = LegacySlider(index)) {
      c.Positions[static_cast<std::size_t>(*id)] = v;
      // The parameter now follows the position, unless a later entry sets it.
      const SliderSpec& s = Slider(*id);
      // Order in the file decides here: a parameter double that came before this slider's position
      // entry is discarded by this reset.
      if (IsRealValued(s)) c.Params[static_cast<std::size_t>(s.Tag)].reset();
      continue;
    }
    // Integer entries that are not slider positions: mode flags, maxima and two options. Any other
    // index is skipped.
    switch (index) {
      case 37:
        c.Checks[ItemIndex(ModeItem::ActWing)] = flag;
        break;
      case 38:
        c.Checks[ItemIndex(ModeItem::Act3D)] = flag;
        break;
      case 39:
        c.Checks[ItemIndex(ModeItem::ActCutSec)] = flag;
        break;
      case 40:
        c.Checks[ItemIndex(ModeItem::ActMirror)] = flag;
        break;
      case 41:
        c.Elliptical = v != 0;
        break;
      case 42:
        c.Checks[ItemIndex(ModeItem::ActCut)] = flag;
        break;
      case 44:
        c.KeepProportions = flag;
        break;
      case 49:
        c.ChordwiseMax = v;
        break;
      case 50:
        c.SpanwiseMax = v;
        break;
      case 54:
        c.XZPlane = flag;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

ModelFileLayout LayoutOfModelFileSize(std::size_t size) {
  // The size alone picks the layout. Up to kLegacyModelFileMaxSize bytes is legacy, below
  // kModelFileSize is the older, shorter record file, and anything else is current.
  if (size <= kLegacyModelFileMaxSize) return ModelFileLayout::Legacy;
  return size < kModelFileSize ? ModelFileLayout::Older : ModelFileLayout::Current;
}

ModelFileDecode DecodeModelFile(std::string_view bytes, std::string_view name) {
  ModelFileDecode out;
  // Empty is checked first, because size 0 would otherwise count as legacy and decode as a success
  // with nothing set.
  if (bytes.empty()) {
    out.result = Failure(ModelFileError::Empty, name, "the file is empty");
    return out;
  }
  out.contents.Layout = LayoutOfModelFileSize(bytes.size());
  if (out.contents.Layout == ModelFileLayout::Legacy) {
    // Entries read before a cut entry stay in the contents, even though the result reports
    // Truncated.
    if (!DecodeLegacy(bytes, out.contents)) {
      out.result = Failure(ModelFileError::Truncated, name, "the last entry is incomplete");
    }
    return out;
  }
  // Unlike legacy, one stray byte fails the whole record file before any record is decoded.
  if (bytes.size() % kModelRecordSize != 0) {
    out.result = Failure(ModelFileError::Truncated, name, "the last record is incomplete");
    return out;
  }
  DecodeRecords(bytes, out.contents);
  return out;
}

ModelFileDecode ReadModelFileContents(const std::string& FileName) {
  ModelFileDecode out;
  std::error_code ec;
  // A path that does not exist falls through to the open, which reports the reason. An existing
  // path that is not a regular file, such as a directory, is refused here.
  if (std::filesystem::exists(FileName, ec) && !std::filesystem::is_regular_file(FileName, ec)) {
    out.result = Failure(ModelFileError::Unreadable, FileName, "not a regular file");
    return out;
  }
  std::ifstream in(FileName, std::ios::binary);
  if (!in) {
    out.result = Failure(ModelFileError::Unreadable, FileName, std::strerror(errno));
    return out;
  }
  std::string bytes;
  char buffer[4096];
  // The loop also takes the final partial block: read fails at end of file, but gcount still holds
  // the bytes it got.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // The size is checked after each append, so at most 4096 bytes beyond the limit are held
    // before the refusal.
    if (bytes.size() > kMaxModelFileBytes) {
      out.result = Failure(ModelFileError::Unreadable, FileName, "the file is too large");
      return out;
    }
  }
  // bad() separates a real read error from the normal end of file, which the loop above also ends
  // on.
  if (in.bad()) {
    out.result = Failure(ModelFileError::Unreadable, FileName, "read error");
    return out;
  }
  return DecodeModelFile(bytes, FileName);
}

std::string EncodeModelFile(const DesignerParams& params, const EngineState& st,
                            const AirfoilOptions& airfoil) {
  std::string out;
  // Every index from 0 to kModelFileRecords-1 gets a record, and unused fields stay 0, so each
  // file written has the same length.
  out.reserve(kModelFileSize);
  const SliderBank& bars = params.Bars;
  for (int32_t index = 0; index < kModelFileRecords; ++index) {
    int32_t intValue = 0;
    double value = 0.0;
    if (index <= 4) {
      intValue = params.IsChecked(kRecordItems[static_cast<std::size_t>(index)]) ? 1 : 0;
    } else if (index == 5) {
      // Stored inverted, as 1 when ActLinear is unchecked; DecodeRecords reads this record into
      // Elliptical.
      intValue = params.IsChecked(ModeItem::ActLinear) ? 0 : 1;
    } else if (index == 6) {
      // Records 6 and 7 hold the maxima of BarNPX and BarMPX, not their positions.
      intValue = bars.Max(BarNPX);
    } else if (index == 7) {
      intValue = bars.Max(BarMPX);
    } else if (const std::optional<SliderId> id = RecordSlider(index)) {
      intValue = bars.Position(*id);
      const SliderSpec& s = Slider(*id);
      // An integer slider's record keeps the double at 0.
      if (IsRealValued(s)) value = params.ParamByTag[static_cast<std::size_t>(s.Tag)];
    } else if (index == 49) {
      // Any nonzero KeepProportions is written as 1.
      intValue = st.KeepProportions != 0 ? 1 : 0;
    } else if (index == 50) {
      value = st.LengthXOverride;
    } else if (index == 51) {
      value = st.WidthYOverride;
    } else if (index == 52) {
      value = st.HeightZOverride;
    } else if (index == 53) {
      value = airfoil.ChordLength;
    } else if (index == 54) {
      intValue = airfoil.XZPlane ? 1 : 0;
    } else if (index >= 55 && index <= 58) {
      value = params.ParamByTag[static_cast<std::size_t>(kTagUpperLeadingEdge + index - 55)];
    } else if (index == 59) {
      intValue = airfoil.SplitSurface ? 1 : 0;
    }
    StoreRecord(out, index, intValue, value);
  }
  return out;
}

WriteResult WriteModelFile(const std::string& FileName, const DesignerParams& params,
                           const EngineState& st, const AirfoilOptions& airfoil) {
  // The whole file is encoded in memory before the write begins.
  return WriteFileAtomically(FileName, EncodeModelFile(params, st, airfoil));
}

bool ValidSliderValue(SliderId id, double value) {
  // Non-finite values are refused before any comparison.
  if (!std::isfinite(value)) return false;
  const SliderSpec& s = Slider(id);
  // A slider with factor 0 has no real value to check, so it always gives false.
  if (!IsRealValued(s)) return false;
  if (value < SliderMinValue(id) || value > SliderMaxValue(id)) return false;
  // For example, with Min -500, Max 500 and factor 100, the value 4.996 rounds to position 500 and
  // passes, while 5.01 already fails the range test.
  const double p = std::nearbyint(value * s.ScaleFactor);
  return p >= s.Min && p <= s.Max;
}

// Only positive finite values are kept. Zero, negatives, NaN and infinities become -1, the same
// value UndoSnapshot starts its overrides with.
double ValidOverride(double value) { return std::isfinite(value) && value > 0.0 ? value : -1.0; }

}  // namespace orvane
