// The export into a running Rhinoceros, through a fake of its automation:
// the unit table, the readiness tries, the temporary file and its clean-up,
// and the messages; and the process lookup over a fake /proc.
#include "app/core/rhino_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/designer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// What the fake saw of the file when the import command came.
struct ImportSeen {
  // The import command exactly as Command received it.
  std::string command;
  // Whether the quoted path named a regular file at import time, before any clean-up.
  bool fileExisted = false;
  std::string bytes;
  // Permissions of the file's folder, so a test can require owner-only access.
  fs::perms folderPerms = fs::perms::none;
};

// Stands in for the automation interface: the first six fields steer its answers, and connects,
// checks and imports record what the exporter asked of it.
class FakeRhino : public RhinoAutomation {
 public:
  bool running = true;
  int readyAfter = 0;  // IsInitialized answers true from this call on (1-based); 0: always
  bool neverReady = false;
  int32_t units = 2;
  bool connectThrows = false;
  bool commandThrows = false;

  int connects = 0;
  int checks = 0;
  std::vector<ImportSeen> imports;

  bool FindProcess() override { return running; }
  void Connect() override {
    ++connects;
    if (connectThrows) throw std::runtime_error("no such program");
  }
  bool IsInitialized() override {
    ++checks;
    // With readyAfter 4, checks 1 to 3 answer false and check 4 onward true; neverReady makes
    // every check false.
    return !neverReady && checks >= readyAfter;
  }
  int32_t UnitSystem() override { return units; }
  void Command(const std::string& text) override {
    ImportSeen seen;
    seen.command = text;
    const std::string prefix = "_Import \"";
    if (text.starts_with(prefix) && text.ends_with("\"")) {
      // Strips the prefix and the closing quote to recover the path, and reads the file now, while
      // it still exists.
      const fs::path file = text.substr(prefix.size(), text.size() - prefix.size() - 1);
      seen.fileExisted = fs::is_regular_file(file);
      seen.bytes = testing::ReadFileBytes(file);
      seen.folderPerms = fs::status(file.parent_path()).permissions();
    }
    imports.push_back(seen);
    // The import is recorded before the throw, so a failed command still shows what the file held.
    if (commandThrows) throw std::runtime_error("import refused");
  }
};

struct Harness {
  Designer d;
  IgesExportOptions iges;
  // Temporary root handed to the exporter; tests require it to be empty afterwards to prove
  // clean-up.
  testing::TempFolder root{"rhino"};
  std::vector<int> sleeps;

  explicit Harness(bool surface) {
    d.Params.SetChecked(ModeItem::Act3D, surface);
    d.StartUp();
  }
  RhinoExportContext Context() {
    RhinoExportContext c;
    c.Engine = &d.Engine;
    c.Airfoil = &d.Airfoil;
    c.Iges = &iges;
    // Sleeps are recorded instead of waited, so retry delays are counted without time passing.
    c.Sleep = [this](int ms) { sleeps.push_back(ms); };
    // A fixed clock keeps the written file the same on every run.
    c.Clock = [] { return IgesDateTime{2026, 3, 4, 5, 6, 7}; };
    c.TempRoot = root.Path().string();
    return c;
  }
};

// The global section's text (columns 1-72 of the G records, joined).
std::string GlobalSection(const std::string& iges) {
  // Keeps the lines of exactly 80 characters whose column 73 is G and joins their first 72
  // columns; a last line without a line feed ends the loop through npos.
  std::string g;
  std::size_t at = 0;
  while (at < iges.size()) {
    const std::size_t end = iges.find('\n', at);
    const std::string line = iges.substr(at, end - at);
    if (line.size() == 80 && line[72] == 'G') g += line.substr(0, 72);
    at = end == std::string::npos ? iges.size() : end + 1;
  }
  return g;
}

bool LooksLikeIges(const std::string& bytes) {
  // Every line must be 80 characters plus a line feed, with S in column 73 of the first line and T
  // in the last; the trailing line feed means find never returns npos inside the loop.
  if (bytes.empty() || bytes.back() != '\n') return false;
  std::size_t at = 0;
  char last = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    if (end - at != 80) return false;
    last = bytes[at + 72];
    at = end + 1;
  }
  return bytes[72] == 'S' && last == 'T';
}

TEST(RhinoExport, UnitTable) {
  struct Case {
    int32_t units;
    std::string flag;
    std::string name;
  };
  // Codes 2, 3, 4, 8 and 9 map to MM, CM, M, INCH and FT with their flags; any other code,
  // negative included, gives metres with flag 6.
  const Case cases[] = {
      {2, "2", "MM"}, {3, "10", "CM"}, {4, "6", "M"}, {8, "1", "INCH"}, {9, "4", "FT"},
      {0, "6", "M"},  {5, "6", "M"},   {1, "6", "M"}, {-1, "6", "M"},   {10, "6", "M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    Harness h(true);
    h.iges.IgesUnitFlag = "6";  // metres before the export
    h.iges.IgesUnitName = "M";
    FakeRhino rhino;
    rhino.units = c.units;
    EXPECT_EQ(ExportToRhino(rhino, h.Context(), false).code(), StatusCode::Ok);
    EXPECT_EQ(h.iges.IgesUnitFlag, c.flag);
    EXPECT_EQ(h.iges.IgesUnitName, c.name);
  }
}

TEST(RhinoExport, NotRunningWarnsAndWritesNothing) {
  Harness h(true);
  FakeRhino rhino;
  rhino.running = false;
  const Status r = ExportToRhino(rhino, h.Context(), false);
  EXPECT_EQ(r.code(), StatusCode::NotRunning);
  const std::optional<RhinoMessage> m = MessageForRhinoExport(r);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind, RhinoMessage::Kind::Warning);
  EXPECT_EQ(m->Text, "Please run first Rhinoceros.");
  EXPECT_EQ(RhinoMessage::Caption, "orvane");
  EXPECT_EQ(rhino.connects, 0);
  EXPECT_TRUE(h.root.Empty());
}

TEST(RhinoExport, NeverReadyTriesTenTimesThenFails) {
  Harness h(true);
  FakeRhino rhino;
  rhino.neverReady = true;
  const Status r = ExportToRhino(rhino, h.Context(), false);
  EXPECT_EQ(r.code(), StatusCode::NotReady);
  // Eleven checks with ten 500 ms sleeps between them, and no import or file.
  EXPECT_EQ(rhino.checks, 11);
  EXPECT_EQ(h.sleeps, std::vector<int>(10, 500));
  EXPECT_TRUE(rhino.imports.empty());
  EXPECT_TRUE(h.root.Empty());
  // The unit name is still MM, because the failure comes before the unit table is applied.
  EXPECT_EQ(h.iges.IgesUnitName, "MM");
  const std::optional<RhinoMessage> m = MessageForRhinoExport(r);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind, RhinoMessage::Kind::Error);
  EXPECT_EQ(m->Text, "Rhinoceros export failed!");
}

TEST(RhinoExport, ReadyOnTheFourthCheckSleepsThrice) {
  Harness h(true);
  FakeRhino rhino;
  rhino.readyAfter = 4;
  EXPECT_EQ(ExportToRhino(rhino, h.Context(), false).code(), StatusCode::Ok);
  EXPECT_EQ(h.sleeps.size(), 3u);
  // Ready on check 4 means sleeps after checks 1 to 3; one further check follows, for five in all.
  EXPECT_EQ(rhino.checks, 5);
}

TEST(RhinoExport, ImportsAValidFileThatIsGoneAfterwards) {
  struct Case {
    bool surface;
    bool curves;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.curves ? "curves" : "surfaces");
    Harness h(c.surface);
    FakeRhino rhino;
    // Code 3 gives flag 10 and name CM, which the global section must hold as 10,2HCM.
    rhino.units = 3;
    const Status r = ExportToRhino(rhino, h.Context(), c.curves);
    EXPECT_EQ(r.code(), StatusCode::Ok) << r.message();
    EXPECT_FALSE(MessageForRhinoExport(r));
    ASSERT_EQ(rhino.imports.size(), 1u);
    const ImportSeen& seen = rhino.imports[0];
    const std::string prefix = "_Import \"" + h.root.Path().string() + "/orvane-rhino-";
    EXPECT_TRUE(seen.command.starts_with(prefix)) << seen.command;
    EXPECT_TRUE(seen.command.ends_with("/orvane4rhino.igs\"")) << seen.command;
    EXPECT_TRUE(seen.fileExisted);
    EXPECT_EQ(seen.folderPerms, fs::perms::owner_all);
    EXPECT_TRUE(LooksLikeIges(seen.bytes));
    EXPECT_NE(GlobalSection(seen.bytes).find(",10,2HCM,"), std::string::npos);
    // 126 marks curve entities and 128 surface entities in the IGES text.
    EXPECT_NE(seen.bytes.find(c.curves ? "126," : "128,"), std::string::npos);
    // The temporary folder is gone after the import, leaving the root empty.
    EXPECT_TRUE(h.root.Empty());
  }
}

TEST(RhinoExport, FailuresEndInTheErrorAndLeaveNothingBehind) {
  {
    Harness h(true);
    FakeRhino rhino;
    rhino.commandThrows = true;
    // The command threw, yet the file existed when it was called and is still removed afterwards.
    EXPECT_EQ(ExportToRhino(rhino, h.Context(), false).code(), StatusCode::Failed);
    ASSERT_EQ(rhino.imports.size(), 1u);
    EXPECT_TRUE(rhino.imports[0].fileExisted);
    EXPECT_TRUE(h.root.Empty());
  }
  {
    Harness h(true);
    FakeRhino rhino;
    rhino.connectThrows = true;
    EXPECT_EQ(ExportToRhino(rhino, h.Context(), false).code(), StatusCode::Failed);
    // A throwing Connect ends the export before any readiness check.
    EXPECT_EQ(rhino.checks, 0);
    EXPECT_TRUE(h.root.Empty());
  }
  {
    // Surfaces asked for after a 2D build: the writer refuses.
    Harness h(false);
    FakeRhino rhino;
    EXPECT_EQ(ExportToRhino(rhino, h.Context(), false).code(), StatusCode::Failed);
    EXPECT_TRUE(rhino.imports.empty());
    EXPECT_TRUE(h.root.Empty());
  }
  {
    // A temporary path with a double quote cannot be quoted for the command.
    Harness h(true);
    // A folder name with a double quote; the exporter must refuse before writing anything inside
    // it.
    const fs::path quoted = h.root.Path() / "a\"b";
    fs::create_directory(quoted);
    RhinoExportContext context = h.Context();
    context.TempRoot = quoted.string();
    FakeRhino rhino;
    EXPECT_EQ(ExportToRhino(rhino, context, false).code(), StatusCode::Failed);
    EXPECT_TRUE(rhino.imports.empty());
    EXPECT_TRUE(fs::is_empty(quoted));
  }
  {
    Harness h(true);
    RhinoExportContext context = h.Context();
    // A root path that was never created also ends in Failed.
    context.TempRoot = h.root.File("missing");
    FakeRhino rhino;
    EXPECT_EQ(ExportToRhino(rhino, context, false).code(), StatusCode::Failed);
  }
}

TEST(RhinoExport, ImportCommandText) {
  EXPECT_EQ(RhinoImportCommand("/tmp/x y/orvane4rhino.igs"),
            "_Import \"/tmp/x y/orvane4rhino.igs\"");
  // A double quote in the path gives nullopt, since the quoted command cannot hold it.
  EXPECT_EQ(RhinoImportCommand("/tmp/x\"y/orvane4rhino.igs"), std::nullopt);
}

TEST(RhinoProcess, NameInAnyLetterCase) {
  for (const char* yes : {"rhino.exe", "Rhino.exe", "RHINO.EXE",
                          "C:\\Program Files\\Rhino\\Rhino.exe", "/opt/wine/drive_c/rhino.EXE"}) {
    EXPECT_TRUE(IsRhinoProcessName(yes)) << yes;
  }
  for (const char* no : {"rhino", "rhino.exe.bak", "xrhino.exe", "rhino.ex", "", "rhino8.exe"}) {
    EXPECT_FALSE(IsRhinoProcessName(no)) << no;
  }
}

TEST(RhinoProcess, LookupOverAProcFolder) {
  testing::TempFolder proc("rhino-proc");
  const auto process = [&](const std::string& pid, const std::string& comm,
                           const std::string& cmdline) {
    fs::create_directory(proc.Path() / pid);
    std::ofstream(proc.Path() / pid / "comm") << comm;
    std::ofstream(proc.Path() / pid / "cmdline", std::ios::binary) << cmdline;
  };
  // cmdline is NUL-separated, so explicit lengths keep the embedded zero bytes.
  process("1", "init\n", std::string("/sbin/init\0splash", 17));
  // A folder whose name is not a number is skipped even though its comm matches.
  process("self", "RHINO.EXE\n", "");  // not a process number
  EXPECT_FALSE(FindRhinoProcess(proc.Path().string()));
  // Matches through cmdline when comm names another program.
  process("4711", "wine64-preload\n",
          std::string("C:\\Program Files\\Rhino 7\\System\\Rhino.exe\0/nosplash", 51));
  EXPECT_TRUE(FindRhinoProcess(proc.Path().string()));

  testing::TempFolder proc2("rhino-proc");
  fs::create_directory(proc2.Path() / "12");
  std::ofstream(proc2.Path() / "12" / "comm") << "Rhino.Exe\n";
  // A process with only comm, and no cmdline file, still matches.
  EXPECT_TRUE(FindRhinoProcess(proc2.Path().string()));
  // A proc folder that does not exist gives false, not an error.
  EXPECT_FALSE(FindRhinoProcess(proc2.File("none")));
}

TEST(RhinoProcess, NoAutomationBridgeOnThisSystem) {
  const std::unique_ptr<RhinoAutomation> rhino = MakeSystemRhinoAutomation();
  // On this system the factory's Connect throws.
  EXPECT_THROW(rhino->Connect(), std::exception);
}

}  // namespace
}  // namespace orvane
