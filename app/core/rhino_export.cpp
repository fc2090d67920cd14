// Handing the model to a running Rhinoceros; see rhino_export.h.
//
// The order of the calls is the program's contract with Rhinoceros: process
// lookup, connect, up to ten readiness checks 500 ms apart, one more check,
// unit system, file, import command, clean-up. Everything after the lookup
// runs under one guard that turns any exception into "failed".
#include "app/core/rhino_export.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "export/iges_curves.h"
#include "export/iges_surfaces.h"

namespace orvane {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// At most 4096 bytes are read. A file that cannot be opened gives "", which matches no process
// name.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  text.resize(4096);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // The string is shrunk to the bytes actually read.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// /proc has no automation bridge to offer: finding the process is all it does.
class SystemRhinoAutomation final : public RhinoAutomation {
 public:
  bool FindProcess() override { return FindRhinoProcess(); }
  // Connect always throws here, so with a process found, ExportToRhino ends Failed and the checks,
  // unit query and command are never reached.
  void Connect() override {
    throw std::runtime_error("no automation bridge to \"" + std::string(kRhinoProgramId) +
                             "\" on this system");
  }
  bool IsInitialized() override { return false; }
  int32_t UnitSystem() override { return 0; }
  void Command(const std::string&) override {}
};

// A private folder for the temporary file, removed with its file at the end
// of the scope whatever happens in between.
class PrivateTempFolder {
 public:
  // An empty root falls back to TMPDIR when it is set and non-empty, else /tmp.
  explicit PrivateTempFolder(const std::string& root) {
    std::string base = root;
    if (base.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = base + "/orvane-rhino-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder with mode 0700.
    if (::mkdtemp(buffer.data()) == nullptr) {
      // errno is saved before the message is built, since building it could change errno.
      const int error = errno;
      created_ = {StatusCode::Io,
                  "cannot create a temporary folder in \"" + base + "\": " + std::strerror(error)};
      return;
    }
    // folder_ stays empty when mkdtemp fails, which tells the destructor there is nothing to
    // remove.
    folder_ = buffer.data();
  }
  // The file is unlinked before rmdir because rmdir only removes an empty folder. A file that was
  // never written just makes unlink fail.
  ~PrivateTempFolder() {
    if (folder_.empty()) return;
    ::unlink(FilePath().c_str());
    ::rmdir(folder_.c_str());
  }
  // Copies are refused so that one folder is never removed twice.
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  // Ok when the folder was made; otherwise why not.
  const Status& Created() const { return created_; }
  std::string FilePath() const { return folder_ + "/" + std::string(kRhinoTempFileName); }

 private:
  std::string folder_;
  Status created_;
};

Status Failure(std::string detail) { return {StatusCode::Failed, std::move(detail)}; }

Status ExportGuarded(RhinoAutomation& Rhino, const RhinoExportContext& Context, bool Curves) {
  if (!Context.Engine || !Context.Airfoil || !Context.Iges) {
    return Failure("the export has no model or no options");
  }
  Rhino.Connect();
  // A Rhinoceros that never reports ready is checked ten times here, with ten 500 ms waits (5000
  // ms), then once more below.
  for (int i = 0; i < kRhinoReadinessTries; ++i) {
    if (Rhino.IsInitialized()) break;
    if (Context.Sleep) Context.Sleep(kRhinoReadinessWaitMs);
  }
  if (!Rhino.IsInitialized()) {
    return {StatusCode::NotReady, "Rhinoceros did not report ready"};
  }
  // An unknown unit code leaves the IGES units as they were. They are set before the file is
  // written, so the file uses them, and they stay set after the export.
  if (const std::optional<IgesUnit> unit = RhinoUnitToIges(Rhino.UnitSystem())) {
    Context.Iges->IgesUnitFlag = std::string(unit->Flag);
    Context.Iges->IgesUnitName = std::string(unit->Name);
  }

  // From here on, the destructor removes the folder on every return, including when a later call
  // throws.
  PrivateTempFolder folder(Context.TempRoot);
  if (!folder.Created().ok()) return Failure(folder.Created().message());
  const std::string path = folder.FilePath();
  const std::optional<std::string> command = RhinoImportCommand(path);
  // The command is built before the file is written, so a path with a double quote fails without
  // writing anything.
  if (!command) return Failure("the temporary path \"" + path + "\" holds a double quote");

  // The airfoil settings go into a copy; Context.Iges itself only ever receives the units.
  IgesExportOptions options = *Context.Iges;
  options.ChordLength = Context.Airfoil->ChordLength;
  options.XZPlane = Context.Airfoil->XZPlane;
  options.SplitSurface = Context.Airfoil->SplitSurface;
  const Status written = Curves ? SaveIgesCurves(*Context.Engine, path, options, Context.Clock)
                                : SaveIgesSurfaces(*Context.Engine, path, options, Context.Clock);
  if (!written.ok()) return Failure(written.message());
  // The import command is the last step; if it throws, the folder and file are still removed.
  Rhino.Command(*command);
  return {};
}

}  // namespace

std::unique_ptr<RhinoAutomation> MakeSystemRhinoAutomation() {
  return std::make_unique<SystemRhinoAutomation>();
}

bool IsRhinoProcessName(std::string_view Name) {
  // For example, "C:\\Program Files\\Rhino.EXE" becomes "Rhino.EXE", which matches.
  const std::size_t slash = Name.find_last_of("/\\");
  if (slash != std::string_view::npos) Name.remove_prefix(slash + 1);
  if (Name.size() != kRhinoProcessName.size()) return false;
  for (std::size_t i = 0; i < Name.size(); ++i) {
    if (LowerAscii(Name[i]) != kRhinoProcessName[i]) return false;
  }
  return true;
}

bool FindRhinoProcess(const std::string& ProcRoot) {
  DIR* dir = ::opendir(ProcRoot.c_str());
  if (!dir) return false;
  bool found = false;
  while (!found) {
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    const std::string_view name = entry->d_name;
    // Only all-digit entries are process folders; entries such as "self" are skipped.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const std::string folder = ProcRoot + "/" + std::string(name);
    std::string comm = ReadSmallFile(folder + "/comm");
    // comm ends in a newline, which is removed before comparing.
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    // The first argument ends at its NUL; a Windows program run under a
    // compatibility layer shows its own path there.
    const std::string cmdline = ReadSmallFile(folder + "/cmdline");
    // cmdline separates arguments with NUL. Without any NUL, find returns npos and the whole text
    // is kept.
    const std::string first = cmdline.substr(0, cmdline.find('\0'));
    // The scan stops at the first process that matches.
    found = IsRhinoProcessName(comm) || IsRhinoProcessName(first);
  }
  ::closedir(dir);
  return found;
}

std::optional<IgesUnit> RhinoUnitToIges(int32_t UnitSystem) {
  switch (UnitSystem) {
    case 2:
      return IgesUnit{"", "2", "MM"};
    case 3:
      return IgesUnit{"", "10", "CM"};
    case 4:
      return IgesUnit{"", "6", "M"};
    case 8:
      return IgesUnit{"", "1", "INCH"};
    case 9:
      return IgesUnit{"", "4", "FT"};
    default:
      return std::nullopt;
  }
}

std::optional<std::string> RhinoImportCommand(std::string_view Path) {
  if (Path.find('"') != std::string_view::npos) return std::nullopt;
  // "/tmp/orvane-rhino-abc123/orvane4rhino.igs" becomes _Import
  // "/tmp/orvane-rhino-abc123/orvane4rhino.igs".
  return "_Import \"" + std::string(Path) + "\"";
}

std::optional<RhinoMessage> MessageForRhinoExport(const Status& Exported) {
  if (Exported.ok()) return std::nullopt;
  if (Exported.code() == StatusCode::NotRunning) {
    return RhinoMessage{RhinoMessage::Kind::Warning, kRhinoNotRunningText};
  }
  // NotReady and Failed both show the same error text.
  return RhinoMessage{RhinoMessage::Kind::Error, kRhinoFailedText};
}

void SleepMilliseconds(int Milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

Status ExportToRhino(RhinoAutomation& Rhino, const RhinoExportContext& Context, bool Curves) {
  // The lookup runs outside the guard, so a process that is not found gives NotRunning and never
  // Failed.
  if (!Rhino.FindProcess()) return {StatusCode::NotRunning, "Rhinoceros does not run"};
  try {
    return ExportGuarded(Rhino, Context, Curves);
  } catch (const std::exception& e) {
    return Failure(e.what());
  } catch (...) {
    return Failure("unknown error");
  }
}

}  // namespace orvane
