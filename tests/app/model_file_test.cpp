// The model file: the bytes of the current layout, round trips, the older
// layouts told apart by size, and files that are broken or out of range.
#include "app/core/model_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "app/core/designer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watched_fifo.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using enum SliderId;

// Used to check how decoding handles a stored value that is not finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reads a little-endian 32-bit integer: the loop starts at the highest byte, so byte 0 ends up
// lowest; for example the bytes 40 00 00 00 give 64, and bit_cast keeps negative values.
int32_t IntAt(const std::string& bytes, std::size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return std::bit_cast<int32_t>(v);
}

// Reads a little-endian IEEE double from 8 bytes in the same order.
double DoubleAt(const std::string& bytes, std::size_t offset) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return std::bit_cast<double>(v);
}

// Overwrites the 16-byte record at offset 16 × index (for example 240 for index 15) with the
// index, the integer and the double, each little-endian; the size is unchanged, so the record must
// already be present in the bytes.
void PutRecord(std::string& bytes, int32_t index, int32_t intValue, double value) {
  std::string r(16, '\0');
  const uint32_t i = std::bit_cast<uint32_t>(index);
  const uint32_t v = std::bit_cast<uint32_t>(intValue);
  const uint64_t d = std::bit_cast<uint64_t>(value);
  for (int k = 0; k < 4; ++k) r[k] = static_cast<char>(i >> (8 * k));
  for (int k = 0; k < 4; ++k) r[4 + k] = static_cast<char>(v >> (8 * k));
  for (int k = 0; k < 8; ++k) r[8 + k] = static_cast<char>(d >> (8 * k));
  bytes.replace(static_cast<std::size_t>(index) * 16, 16, r);
}

// Legacy entries: UInt16 index, then Int32 or Double.
void PutLegacyInt(std::string& bytes, uint16_t index, int32_t value) {
  // A legacy integer entry is 6 bytes long: a 2-byte index, low byte first, then 4 bytes for the
  // value.
  bytes.push_back(static_cast<char>(index & 0xFF));
  bytes.push_back(static_cast<char>(index >> 8));
  const uint32_t v = std::bit_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>(v >> (8 * k)));
}

// A legacy double entry is 10 bytes long: a 2-byte index, then 8 bytes for the value.
void PutLegacyDouble(std::string& bytes, uint16_t index, double value) {
  bytes.push_back(static_cast<char>(index & 0xFF));
  bytes.push_back(static_cast<char>(index >> 8));
  const uint64_t v = std::bit_cast<uint64_t>(value);
  for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<char>(v >> (8 * k)));
}

// Each test gets its own temporary folder, so file names can repeat from test to test without
// clashing.
class ModelFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return temp_.File(name); }

  // The default design's file bytes.
  static std::string DefaultBytes() {
    Designer d;
    d.StartUp();
    // Encodes the default design's parameters, engine and airfoil options without writing a file.
    return EncodeModelFile(d.Params, d.Engine, d.Airfoil);
  }

  // Opens bytes written to a file in a fresh designer.
  Status OpenBytes(Designer& d, const std::string& bytes, const std::string& name = "m.orvn") {
    // Writes the bytes under the given name, then opens them through the designer as a user would.
    testing::WriteFileBytes(dir_ / name, bytes);
    return d.OpenModelFile(Path(name));
  }

  testing::TempFolder temp_{"model"};
  const fs::path dir_ = temp_.Path();
};

TEST_F(ModelFileTest, DefaultDesignBytes) {
  Designer d;
  d.StartUp();
  const std::string file = Path("default.orvn");
  ASSERT_TRUE(d.SaveModelAs(file).ok());
  const std::string bytes = testing::ReadFileBytes(file);
  // 1008 bytes hold 63 records of 16 bytes each.
  ASSERT_EQ(bytes.size(), 1008u);
  // Every record begins with its own index, so record i lies at offset 16 × i.
  for (int32_t i = 0; i < 63; ++i) EXPECT_EQ(IntAt(bytes, 16 * i), i);
  struct Record {
    int32_t index, intValue;
    double value;
  };
  // Each row holds the expected integer and double of one record, for example record 10 with
  // position 575 and value 0.0575; records not listed are checked only for their index.
  const Record records[] = {
      {0, 0, 0.0},       {1, 1, 0.0},      {2, 0, 0.0},        {3, 0, 0.0},      {4, 0, 0.0},
      {5, 0, 0.0},       {6, 64, 0.0},     {7, 64, 0.0},       {8, 40, 0.0},     {9, 40, 0.0},
      {10, 575, 0.0575}, {11, 0, 0.0},     {12, 9815, 0.9815}, {15, 2200, 22.0}, {16, 0, 0.0},
      {17, 0, 0.0},      {19, 4, 0.004},   {20, 100, 0.1},     {22, 5000, 0.5},  {28, 5000, 0.5},
      {30, 1, 0.0},      {31, 10000, 1.0}, {33, 1000, 1.0},    {36, 10000, 1.0}, {37, 1, 0.0},
      {38, 1000, 1.0},   {43, 0, 0.0},     {49, 1, 0.0},       {50, 0, -1.0},    {52, 0, -1.0},
      {53, 0, 1.0},      {54, 0, 0.0},     {55, 0, 0.6},       {58, 0, 0.6},     {59, 0, 0.0},
      {60, 0, 0.0},      {61, 2200, 22.0}, {62, 0, 0.0},
  };
  for (const Record& r : records) {
    EXPECT_EQ(IntAt(bytes, 16 * r.index + 4), r.intValue) << "record " << r.index;
    EXPECT_EQ(DoubleAt(bytes, 16 * r.index + 8), r.value) << "record " << r.index;
  }
  // Saving sets the current file name, and the caption shows the file name without its folder and
  // extension.
  EXPECT_EQ(d.CurrentFileName, file);
  EXPECT_EQ(d.Caption, "orvane - default");
}

TEST_F(ModelFileTest, RoundTripOfANonDefaultDesign) {
  Designer a;
  a.StartUp();
  a.ClickModeItem(ModeItem::ActWing);
  a.ClickModeItem(ModeItem::ActCutSec);
  a.ClickModeItem(ModeItem::ActMirror);
  a.ClickModeItem(ModeItem::ActCut);
  a.ClickModeItem(ModeItem::ActElliptical);
  // The maxima are raised first so that the positions 1234 and 321 set below fit within them.
  ASSERT_TRUE(a.SetMaxValue(BarNPX, 1500));
  ASSERT_TRUE(a.SetMaxValue(BarMPX, 700));
  a.MoveSlider(BarNPX, 1234);
  a.MoveSlider(BarMPX, 321);
  // The value 22.125 gives slider position 2212, since 2212.5 rounds to the even neighbour.
  ASSERT_TRUE(a.SetParamByTag(2, 22.125));
  ASSERT_TRUE(a.SetParamByTag(41, 7.5));
  ASSERT_TRUE(a.SetParamByTag(46, 0.35));
  a.MoveSlider(BarFoldX, -1234);
  a.MoveSlider(BarWTX, 2500);
  a.MoveSlider(BarRotation, 3);
  a.MoveSlider(BarFlipHorizontal, 1);
  a.MoveSlider(BarTypeSecY, 2);
  a.MoveSlider(BarCutSecZ, 400);
  // The engine and airfoil options are saved as well, and must come back unchanged.
  a.Engine.LengthXOverride = 2.5;
  a.Engine.KeepProportions = 0;
  a.Airfoil = AirfoilOptions{0.75, true, true};
  const std::string file = Path("design.orvn");
  ASSERT_TRUE(a.SaveModelAs(file).ok());
  EXPECT_TRUE(a.Params.Saved);

  Designer b;
  b.StartUp();
  ASSERT_TRUE(b.OpenModel(file).ok());
  // Equal snapshots mean the opened design matches the saved one in every part that undo records.
  EXPECT_EQ(b.TakeSnapshot(), a.TakeSnapshot());
  EXPECT_EQ(b.Params.ParamByTag[2], 22.125);
  EXPECT_EQ(b.Params.Bars.Position(BarTEAU), 2212);
  EXPECT_EQ(b.Params.Bars.Max(BarNPX), 1500);
  EXPECT_EQ(b.Params.Bars.Max(BarMPX), 700);
  EXPECT_EQ(b.MaxSubdivisions3D, 1500);
  EXPECT_EQ(b.Airfoil.ChordLength, 0.75);
  EXPECT_TRUE(b.Airfoil.XZPlane);
  EXPECT_TRUE(b.Airfoil.SplitSurface);
  EXPECT_FALSE(b.Params.pmiLChecked);
  EXPECT_EQ(b.CurrentFileName, file);
  EXPECT_EQ(b.Caption, "orvane - design");
  EXPECT_TRUE(b.Params.Saved);
  // The opened design starts the history.
  EXPECT_EQ(b.Undo.UndoIndex(), 0);
  EXPECT_EQ(b.Undo.UndoTop(), 0);
  EXPECT_EQ(b.Undo.Current(), a.TakeSnapshot());
  // Encoding the opened design again reproduces the file byte for byte, so the file loses nothing
  // on the round trip.
  EXPECT_EQ(EncodeModelFile(b.Params, b.Engine, b.Airfoil), testing::ReadFileBytes(file));
}

TEST_F(ModelFileTest, LayoutsByFileSize) {
  // Sizes up to 806 are read as legacy entries, 807 to 976 as the older records, and 1008 and
  // above as the current layout.
  EXPECT_EQ(LayoutOfModelFileSize(800), ModelFileLayout::Legacy);
  EXPECT_EQ(LayoutOfModelFileSize(806), ModelFileLayout::Legacy);
  EXPECT_EQ(LayoutOfModelFileSize(807), ModelFileLayout::Older);
  EXPECT_EQ(LayoutOfModelFileSize(976), ModelFileLayout::Older);
  EXPECT_EQ(LayoutOfModelFileSize(1008), ModelFileLayout::Current);
  // The extra bytes of a 1024-byte file do not change the layout chosen.
  EXPECT_EQ(LayoutOfModelFileSize(1024), ModelFileLayout::Current);
}

TEST_F(ModelFileTest, StoredValuesWinOverPositions) {
  std::string bytes = DefaultBytes();
  // The stored value 30 disagrees with position 2200 (22°); the value wins, and the slider keeps
  // 2200.
  PutRecord(bytes, 15, 2200, 30.0);
  Designer d;
  d.StartUp();
  ASSERT_TRUE(OpenBytes(d, bytes).ok());
  EXPECT_EQ(d.Params.ParamByTag[2], 30.0);  // 1008 bytes: no halving
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2200);
  EXPECT_EQ(d.CurrentBuildInputs().Angles.TeaUpper, 30.0);
}

TEST_F(ModelFileTest, OlderRecordsHalveTheAngles) {
  std::string bytes = DefaultBytes();
  // The older layout stores these angles doubled: 30 becomes 15 and 10.01 becomes 5.005.
  PutRecord(bytes, 15, 3000, 30.0);
  PutRecord(bytes, 16, 1001, 10.01);
  // 976 bytes hold only records 0 to 60, which selects the older layout.
  bytes.resize(976);  // records 0 to 60
  Designer d;
  d.StartUp();
  // The lower angle is moved first so that the test shows the file's values replacing it.
  d.MoveSlider(BarTEAL, 100);
  ASSERT_TRUE(OpenBytes(d, bytes).ok());
  const ParamArray& p = d.Params.ParamByTag;
  EXPECT_EQ(p[2], 15.0);
  EXPECT_EQ(p[3], 5.005);
  // The lower angles p[40] and p[41] take the halved upper values.
  EXPECT_EQ(p[40], 15.0);
  EXPECT_EQ(p[41], 5.005);
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 1500);
  // The slider position is the value × 100: 5.005 gives 500.5, which rounds to 500.
  EXPECT_EQ(d.Params.Bars.Position(BarLEAU), 500);  // 500.5 to even
  EXPECT_EQ(d.Params.Bars.Position(BarTEAL), 1500);
  EXPECT_EQ(d.Params.Bars.Position(BarLEAL), 500);
}

// Legacy files are applied on top of the new-model defaults, not on top of the design that was
// open.
TEST_F(ModelFileTest, LegacyEntriesStartFromTheDefaults) {
  std::string bytes;
  PutLegacyInt(bytes, 6, 3000);       // BarTEAU
  PutLegacyDouble(bytes, 102, 30.5);  // P[2]
  PutLegacyInt(bytes, 38, 0x100);     // Act3D: low byte 0
  PutLegacyInt(bytes, 49, 400);       // BarNPX.Max (2D)
  PutLegacyInt(bytes, 51, 300);       // BarNPX
  PutLegacyInt(bytes, 1, 1000);       // BarX0 -> P[5] = 0.1
  PutLegacyDouble(bytes, 45, 3.0);    // length override
  PutLegacyDouble(bytes, 146, 0.25);  // tangent factor
  PutLegacyInt(bytes, 99, 7);         // unknown, skipped
  Designer d;
  d.StartUp();
  // These moves must not survive opening, since the file does not contain them.
  d.MoveSlider(BarY0, 1234);
  d.MoveSlider(BarRC1, 6000);
  ASSERT_TRUE(OpenBytes(d, bytes, "legacy.orvn").ok());
  const ParamArray& p = d.Params.ParamByTag;
  EXPECT_FALSE(d.Params.IsChecked(ModeItem::Act3D));
  EXPECT_EQ(d.Params.Bars.Max(BarNPX), 400);
  EXPECT_EQ(d.MaxSubdivisions2D, 400);
  EXPECT_EQ(d.Params.Bars.Position(BarNPX), 300);
  // The stored 30.5 is halved to 15.25, and both positions become 1525.
  EXPECT_EQ(p[2], 15.25);
  EXPECT_EQ(p[40], 15.25);
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 1525);
  EXPECT_EQ(d.Params.Bars.Position(BarTEAL), 1525);
  EXPECT_EQ(p[5], 0.1);
  EXPECT_EQ(p[46], 0.25);
  // p[45] was not in the file, so it keeps its default of 0.6.
  EXPECT_EQ(p[45], 0.6);
  EXPECT_EQ(d.Engine.LengthXOverride, 3.0);
  // What the file lacks takes the new-model defaults.
  EXPECT_EQ(d.Params.Bars.Position(BarY0), 0);
  EXPECT_EQ(p[9], 0.0);
  EXPECT_EQ(d.Params.Bars.Position(BarRC1), 9815);
}

TEST_F(ModelFileTest, RecordsOfSixteenBytesInASmallFileAreLegacy) {
  std::string bytes = DefaultBytes();
  bytes.resize(800);
  // Read as legacy entries they end inside an entry; as records they would read.
  const StatusOr<ModelFileContents> decoded = DecodeModelFile(bytes, "x");
  // Truncated is the result, not a partly read model.
  ASSERT_EQ(decoded.status().code(), StatusCode::Truncated);
  EXPECT_NE(decoded.status().message().find("the last entry is incomplete"), std::string::npos)
      << decoded.status().message();
}

TEST_F(ModelFileTest, BrokenFilesChangeNothing) {
  // The record is changed first, so any partial read would show up as a changed angle.
  std::string truncated = DefaultBytes();
  PutRecord(truncated, 15, 3000, 30.0);
  // 1000 bytes end inside a record, which gives Truncated.
  truncated.resize(1000);
  std::string legacyCut;
  PutLegacyInt(legacyCut, 6, 3000);
  legacyCut += std::string("\x66\x00\x00\x00", 4);  // a Double entry cut short
  struct Case {
    std::string name;
    std::optional<std::string> bytes;  // none for the missing file, the folder and the FIFO
    StatusCode error;
  };
  const Case cases[] = {
      {"truncated.orvn", truncated, StatusCode::Truncated},
      {"legacy-cut.orvn", legacyCut, StatusCode::Truncated},
      {"empty.orvn", "", StatusCode::Empty},
      {"missing.orvn", std::nullopt, StatusCode::NotFound},
      {"folder.orvn", std::nullopt, StatusCode::Unreadable},
      {"fifo.orvn", std::nullopt, StatusCode::Unreadable},
  };
  // A folder and a FIFO under a model file name must both be refused as unreadable.
  fs::create_directory(dir_ / "folder.orvn");
  const testing::WatchedFifo fifo(dir_ / "fifo.orvn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes) testing::WriteFileBytes(dir_ / c.name, *c.bytes);
    Designer d;
    d.StartUp();
    // The design is saved first, so the file name and caption are set; the move after it clears
    // Saved and makes undo index 1.
    ASSERT_TRUE(d.SaveModelAs(Path("kept.orvn")).ok());
    d.MoveSlider(BarX0, 700);
    const UndoSnapshot before = d.TakeSnapshot();
    const int64_t builds = d.BuildCount;
    // Every failing open must leave the design, the build count, the file name, the caption, Saved
    // and the undo history as they were.
    const Status r = d.OpenModel(Path(c.name));
    EXPECT_EQ(r.code(), c.error);
    // The error message names the file that failed.
    EXPECT_NE(r.message().find(c.name), std::string::npos) << r.message();
    EXPECT_EQ(d.TakeSnapshot(), before);
    EXPECT_EQ(d.BuildCount, builds);
    EXPECT_EQ(d.CurrentFileName, Path("kept.orvn"));
    EXPECT_EQ(d.Caption, "orvane - kept");
    EXPECT_FALSE(d.Params.Saved);
    EXPECT_EQ(d.Undo.UndoIndex(), 1);
  }
  EXPECT_FALSE(fifo.Released()) << "the reader waited on the FIFO";
}

TEST_F(ModelFileTest, OutOfRangeValuesFallBack) {
  std::string bytes = DefaultBytes();
  // A value that is not finite falls back to position × 0.01: 2500 gives 25.
  PutRecord(bytes, 15, 2500, kNaN);  // not finite: position x scale
  // A value outside 0 to 90 falls back the same way: 1000 gives 10.
  PutRecord(bytes, 16, 1000, 95.0);  // outside 0..90: position x scale
  // Position 99999 is clamped to 4900, while the stored value 0.2 is kept.
  PutRecord(bytes, 10, 99999, 0.2);  // position clamped, value kept
  // This record holds the NPX maximum of a 3D file; 3000 is above the 3D limit, so the maximum
  // stays 64.
  PutRecord(bytes, 6, 3000, 0.0);    // above the 3D limit 2000: ignored
  PutRecord(bytes, 7, 8, 0.0);       // not above the minimum: ignored
  PutRecord(bytes, 8, 60, 0.0);
  // The NaN and the 0 leave the length and width overrides at -1, while 2.5 is taken as the height
  // override.
  PutRecord(bytes, 50, 0, kNaN);
  PutRecord(bytes, 51, 0, 0.0);
  PutRecord(bytes, 52, 0, 2.5);
  PutRecord(bytes, 53, 0, -1.0);  // chord length: kept as it was
  // An infinite value leaves p[47] at 0.6.
  PutRecord(bytes, 57, 0, std::numeric_limits<double>::infinity());
  Designer d;
  d.StartUp();
  ASSERT_TRUE(OpenBytes(d, bytes).ok());
  const ParamArray& p = d.Params.ParamByTag;
  // Every fallback produces a finite number, as checked at the end.
  EXPECT_EQ(p[2], 25.0);
  EXPECT_EQ(p[3], 10.0);
  EXPECT_EQ(d.Params.Bars.Position(BarX0), 4900);
  EXPECT_EQ(p[5], 0.2);
  EXPECT_EQ(d.Params.Bars.Max(BarNPX), 64);
  EXPECT_EQ(d.MaxSubdivisions3D, 64);
  EXPECT_EQ(d.Params.Bars.Max(BarMPX), 64);
  EXPECT_EQ(d.Params.Bars.Position(BarNPX), 60);
  EXPECT_EQ(d.Engine.LengthXOverride, -1.0);
  EXPECT_EQ(d.Engine.WidthYOverride, -1.0);
  EXPECT_EQ(d.Engine.HeightZOverride, 2.5);
  EXPECT_EQ(d.Airfoil.ChordLength, 1.0);
  EXPECT_EQ(p[47], 0.6);
  for (double v : {p[2], p[3], p[5]}) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(ModelFileTest, ChordLengthOfZeroAndAboveIsKept) {
  // Zero and any finite positive chord length are taken as stored; negative values, NaN and the
  // infinities keep the length that was set before.
  const struct {
    double stored, after;
  } cases[] = {
      {0.0, 0.0},
      {2.5, 2.5},
      {1e300, 1e300},
      {-0.5, 3.0},  // negative: the chord length stays as it was
      {kNaN, 3.0},
      {-std::numeric_limits<double>::infinity(), 3.0},
      {std::numeric_limits<double>::infinity(), 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string bytes = DefaultBytes();
    PutRecord(bytes, 53, 0, c.stored);
    Designer d;
    d.StartUp();
    // The chord length is set to 3.0 before opening, so a value that is kept can be told apart
    // from the default.
    d.Airfoil.ChordLength = 3.0;
    ASSERT_TRUE(OpenBytes(d, bytes).ok());
    EXPECT_EQ(d.Airfoil.ChordLength, c.after);
  }
}

TEST_F(ModelFileTest, StoredMaximumFollowsTheFilesMode) {
  std::string bytes = DefaultBytes();
  // Record 1 set to 0 marks the file as 2D.
  PutRecord(bytes, 1, 0, 0.0);  // 2D
  // In a 2D file this record sets the 2D maximum; the 3D maximum keeps its default of 64.
  PutRecord(bytes, 6, 8000, 0.0);
  PutRecord(bytes, 8, 7000, 0.0);
  Designer d;
  d.StartUp();  // in 3D
  ASSERT_TRUE(OpenBytes(d, bytes).ok());
  EXPECT_EQ(d.MaxSubdivisions2D, 8000);
  EXPECT_EQ(d.MaxSubdivisions3D, 64);
  EXPECT_EQ(d.Params.Bars.Position(BarNPX), 7000);
  // In 2D the points group is captioned "Panels", not "Subdivisions".
  EXPECT_EQ(d.Window.Caption(GroupBox::BoxPoints), "Panels: 7000");
}

TEST_F(ModelFileTest, AFailedWriteKeepsThePreviousFile) {
  Designer d;
  d.StartUp();
  const std::string file = Path("kept.orvn");
  ASSERT_TRUE(d.SaveModelAs(file).ok());
  const std::string before = testing::ReadFileBytes(file);
  d.MoveSlider(BarTEAU, 3300);
  // The folder is made read-only, so writing the new file fails.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const Status r = d.SaveModel();
  // Permissions are restored before the checks, so the folder can later be cleaned up and written
  // to.
  fs::permissions(dir_, fs::perms::owner_all);
  // Root ignores the read-only folder, so these checks run only for other users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(d.Params.Saved);
    EXPECT_EQ(testing::ReadFileBytes(file), before);
  }
  // Saving to a folder path is refused with NotRegularFile, and the current name and caption
  // remain those of the last file written.
  const Status folder = d.SaveModelAs(dir_.string());  // a folder is refused
  EXPECT_EQ(folder.code(), StatusCode::NotRegularFile);
  EXPECT_EQ(d.CurrentFileName, file);
  EXPECT_EQ(d.Caption, "orvane - kept");  // names only a file that was written
  // Once the folder is writable again, saving succeeds and marks the design as saved.
  ASSERT_TRUE(d.SaveModel().ok());
  EXPECT_TRUE(d.Params.Saved);
  EXPECT_EQ(testing::ReadFileBytes(file).size(), 1008u);
  // The file changed because the angle was moved after the first save.
  EXPECT_NE(testing::ReadFileBytes(file), before);
  EXPECT_EQ(temp_.EntryCount(), 1u);  // no temporary file left behind
}

}  // namespace
}  // namespace orvane
