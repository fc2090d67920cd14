// End to end through the batch executable, on files in a temporary folder.
#include "app/core/batch_run.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/designer.h"
#include "app/core/file_commands.h"
#include "app/core/model_file.h"
#include "export/dat_writer.h"
#include "geometry/build_model.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mesh_checks.h"
#include "tests/support/params_text.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watched_fifo.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::DefaultParamsText;
using testing::WithKey;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class BatchRunTest : public ::testing::Test {
 protected:
  fs::path WriteParams(const std::string& text, const std::string& name = "job.orvnp") const {
    testing::WriteFileBytes(dir_ / name, text);
    return dir_ / name;
  }

  // Runs the executable from the root folder, so that nothing depends on the
  // current folder. Returns the exit status; stderr goes to stderr_.
  int Run(const std::string& args) {
    const fs::path err = dir_ / "stderr.txt";
    const std::string command = "cd / && timeout 120 " + Quoted(ORVANE_BATCH_EXECUTABLE) + " " +
                                args + " 2>" + Quoted(err.string());
    const int status = std::system(command.c_str());
    stderr_ = testing::ReadFileBytes(err);
    fs::remove(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Run(const fs::path& params) { return Run(Quoted(params.string())); }

  // Starts the executable on params as a child, as from a terminal: every
  // signal with its default action and none blocked, no core file, stdout
  // discarded and stderr kept in the folder; with Resource, that limit set
  // to Limit for the child alone; with a User other than root, as that user
  // (with a group of the same number and no others).
  pid_t Start(const fs::path& params, int Resource = -1, rlim_t Limit = 0, uid_t User = 0) {
    const std::string err = (dir_ / "stderr.txt").string();
    std::string executable = ORVANE_BATCH_EXECUTABLE;
    std::string name = params.string();
    char* argv[] = {executable.data(), name.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct rlimit limit {};
    ::setrlimit(RLIMIT_CORE, &limit);
    if (Resource >= 0) {
      limit.rlim_cur = Limit;
      limit.rlim_max = Limit;
      if (::setrlimit(Resource, &limit) != 0) ::_exit(126);
    }
    const int out = ::open("/dev/null", O_WRONLY);
    const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || errFile < 0 || ::dup2(out, 1) < 0 || ::dup2(errFile, 2) < 0) ::_exit(126);
    if (User != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(User, User, User) != 0 ||
                      ::setresuid(User, User, User) != 0)) {
      ::_exit(125);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
  }

  // Waits for a child of Start; returns its wait status, its stderr in stderr_.
  int Finish(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const fs::path err = dir_ / "stderr.txt";
    stderr_ = testing::ReadFileBytes(err);
    fs::remove(err);
    return status;
  }

  std::size_t StderrLines() const {
    return static_cast<std::size_t>(std::count(stderr_.begin(), stderr_.end(), '\n'));
  }

  testing::TempFolder temp_{"batch"};
  const fs::path dir_ = temp_.Path();
  std::string stderr_;
};

uint32_t Uint32At(const std::string& bytes, std::size_t offset) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t{b[3]} << 24);
}

int AdmeshFigure(const std::string& report, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(label + R"(\s*:\s*(\d+))"))) return -1;
  return std::stoi(m[1]);
}

TEST_F(BatchRunTest, DefaultFoilToStl) {
  const fs::path params = WriteParams(WithKey(DefaultParamsText(true), "file", "foil.stl"));
  ASSERT_EQ(Run(params), 0) << stderr_;
  EXPECT_EQ(stderr_, "");
  const std::string bytes = testing::ReadFileBytes(dir_ / "foil.stl");
  ASSERT_GE(bytes.size(), 84u);
  const uint32_t n = Uint32At(bytes, 80);
  EXPECT_EQ(bytes.size(), 84u + 50u * n);
  ASSERT_GT(n, 0u) << "the engine built no facets";

  // An independent reader: closed, with consistent facet orientation.
  const fs::path report = dir_ / "admesh.txt";
  ASSERT_EQ(std::system(("admesh " + Quoted(temp_.File("foil.stl")) + " >" +
                         Quoted(report.string()) + " 2>&1")
                            .c_str()),
            0);
  const std::string text = testing::ReadFileBytes(report);
  EXPECT_EQ(AdmeshFigure(text, "Backwards edges"), 0) << text;
  EXPECT_EQ(AdmeshFigure(text, "Facets added"), 0) << text;
  EXPECT_EQ(AdmeshFigure(text, "Facets reversed"), 0) << text;
  EXPECT_EQ(AdmeshFigure(text, "Normals fixed"), 0) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(Total disconnected facets\s*:\s*0\s)")))
      << text;

  // Its volume is the engine's.
  EngineState st;
  const ParamsReadResult read = ParseParamsText(testing::ReadFileBytes(params));
  ASSERT_TRUE(read.status.ok());
  ASSERT_TRUE(BuildModel(st, BatchBuildInputs(read.Values)).ok());
  EXPECT_EQ(st.TriangleLastIndex + 1, static_cast<int32_t>(n));
  EXPECT_GT(st.Volume, 0.0);
  EXPECT_NEAR(testing::SignedVolume(testing::StlFacets(bytes), 2), st.Volume,
              1e-6 * std::abs(st.Volume));
}

TEST_F(BatchRunTest, DefaultSectionToDat) {
  const fs::path params = WriteParams(WithKey(DefaultParamsText(false), "file", "foil.DAT"));
  ASSERT_EQ(Run(params), 0) << stderr_;
  const std::string bytes = testing::ReadFileBytes(dir_ / "foil.DAT");
  EXPECT_TRUE(bytes.starts_with("orvane\r\n1.0000000   0.0000000\r\n"));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 40 + 1);  // nX 40: 42 lines
}

// Through a symbolic link the run writes the file the link names, the bytes
// a plain file gets, and keeps the link.
TEST_F(BatchRunTest, AnOutputThatIsALinkWritesTheFileItNames) {
  ASSERT_EQ(Run(WriteParams(WithKey(DefaultParamsText(false), "file", "plain.dat"))), 0) << stderr_;
  fs::create_directory(dir_ / "real");
  testing::WriteFileBytes(dir_ / "real/foil.dat", "old");
  fs::create_symlink("real/foil.dat", dir_ / "foil.dat");
  ASSERT_EQ(Run(WriteParams(WithKey(DefaultParamsText(false), "file", "foil.dat"))), 0) << stderr_;
  EXPECT_EQ(fs::read_symlink(dir_ / "foil.dat"), "real/foil.dat");
  EXPECT_EQ(testing::ReadFileBytes(dir_ / "real/foil.dat"),
            testing::ReadFileBytes(dir_ / "plain.dat"));
  EXPECT_EQ(temp_.EntryCount(), 4u);  // job.orvnp, plain.dat, real, foil.dat
}

// Two users, as on a shared machine: a second user's link in a folder that
// everyone may write and whose sticky bit is set (as /tmp) leads to the
// first user's file. A batch run of the first user that writes through it
// fails with exit status 3 and a message that names the link, and nothing is
// written or created; through the user's own link there, the run writes the
// file it names. A link of the user's into a folder that the user cannot
// write names that folder. The test runs as root, which makes the two users'
// files and starts the run as the first user.
TEST_F(BatchRunTest, ALinkOfAnotherUserInASharedFolderIsNotFollowed) {
  ASSERT_EQ(::geteuid(), 0u) << "this test makes files of two users and must run as root";
  constexpr uid_t kUser = 65534, kOther = 65533;
  const auto own = [](const fs::path& file, uid_t owner) {
    return ::lchown(file.c_str(), owner, owner) == 0;
  };
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  const fs::path home = dir_ / "home";
  const fs::path shared = dir_ / "shared";
  const fs::path locked = dir_ / "locked";
  fs::create_directory(home);
  fs::create_directory(shared);
  fs::create_directory(locked);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_TRUE(own(home, kUser));
  testing::WriteFileBytes(home / "notes.txt", "notes");
  ASSERT_TRUE(own(home / "notes.txt", kUser));
  fs::create_symlink(home / "notes.txt", shared / "out.stl");
  fs::create_symlink(home / "new.stl", shared / "new.stl");
  fs::create_symlink(home / "mine.stl", shared / "mine.stl");
  fs::create_symlink(locked / "model.stl", home / "locked.stl");
  for (const char* name : {"out.stl", "new.stl"}) ASSERT_TRUE(own(shared / name, kOther));
  ASSERT_TRUE(own(shared / "mine.stl", kUser));
  ASSERT_TRUE(own(home / "locked.stl", kUser));

  struct Case {
    fs::path file;
    int status;
    std::string says;
  };
  const std::string notFollowed =
      "\" is not followed: it lies in \"" + shared.string() +
      "\", a sticky folder that everyone may write, and neither you nor that folder's owner "
      "owns it";
  const Case cases[] = {
      {shared / "out.stl", 3, "the link \"" + (shared / "out.stl").string() + notFollowed},
      {shared / "new.stl", 3, "the link \"" + (shared / "new.stl").string() + notFollowed},
      {home / "locked.stl", 3,
       "cannot create a file in \"" + locked.string() + "\", the folder the link \"" +
           (home / "locked.stl").string() + "\" leads to: " + std::strerror(EACCES)},
      {shared / "mine.stl", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    const fs::path params = home / "job.orvnp";
    testing::WriteFileBytes(params, WithKey(DefaultParamsText(true), "file", c.file.string()));
    ASSERT_TRUE(own(params, kUser));
    const pid_t pid = Start(params, -1, 0, kUser);
    ASSERT_GE(pid, 0);
    const int status = Finish(pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << stderr_;
    EXPECT_NE(stderr_.find(c.says), std::string::npos) << stderr_;
  }
  EXPECT_EQ(testing::ReadFileBytes(home / "notes.txt"), "notes");
  EXPECT_EQ(fs::read_symlink(shared / "out.stl"), home / "notes.txt");
  const auto names = [](const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename());
    return found;
  };
  EXPECT_EQ(names(home),
            (std::set<std::string>{"notes.txt", "job.orvnp", "locked.stl", "mine.stl"}));
  EXPECT_EQ(names(shared), (std::set<std::string>{"out.stl", "new.stl", "mine.stl"}));
  EXPECT_TRUE(fs::is_empty(locked));
  EXPECT_GT(fs::file_size(home / "mine.stl"), 84u);
}

TEST_F(BatchRunTest, AnInvalidFileWritesNothingAndKeepsTheOldFile) {
  std::ofstream(dir_ / "foil.stl", std::ios::binary) << "old";
  std::string text = WithKey(DefaultParamsText(true), "file", "foil.stl");
  text = WithKey(text, "LengthX", "2");
  text = WithKey(text, "rc1", "1.5");
  const fs::path params = WriteParams(text);
  EXPECT_EQ(Run(params), 1);
  EXPECT_EQ(StderrLines(), 1u);
  EXPECT_NE(stderr_.find("rc1=1.5"), std::string::npos) << stderr_;
  EXPECT_EQ(testing::ReadFileBytes(dir_ / "foil.stl"), "old");

  // In process: the lasting state is left alone too.
  EngineState st;
  AirfoilOptions airfoil;
  airfoil.ChordLength = 7.0;
  NullModelViews views;
  std::string info;
  const BatchResult result =
      RunParamsFile(params.string(), st, airfoil, IgesExportOptions{}, views, info);
  EXPECT_EQ(result.status.code(), StatusCode::InvalidValue);
  EXPECT_EQ(st.LengthXOverride, -1.0);
  EXPECT_EQ(airfoil.ChordLength, 7.0);
}

// A model file renamed, a NUL byte (here in the comment line) or no section
// line at all: not a parameter file, rather than a file of defaults with an
// invalid value in a section it does not have.
TEST_F(BatchRunTest, AFileThatIsNoParameterFileIsRefusedAsSuch) {
  DesignerParams params;
  params.ReadBarsToParams();
  const std::string valid = WithKey(DefaultParamsText(true), "file", "out.stl");
  std::string withNul = valid;
  withNul.insert(1, 1, '\0');
  std::string noSection;
  for (std::size_t at = 0; at < valid.size();) {
    const std::size_t end = valid.find('\n', at) + 1;
    if (valid[at] != '[') noSection += valid.substr(at, end - at);
    at = end;
  }
  const std::pair<const char*, std::string> cases[] = {
      {"model file", EncodeModelFile(params, EngineState{}, AirfoilOptions{})},
      {"NUL byte", withNul},
      {"no section line", noSection},
      {"empty", ""},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(Run(WriteParams(text)), 1) << name << ": " << stderr_;
    EXPECT_EQ(StderrLines(), 1u) << name << ": " << stderr_;
    EXPECT_NE(stderr_.find("not a parameter file"), std::string::npos) << name << ": " << stderr_;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.stl"));
  EXPECT_EQ(Run(WriteParams(valid)), 0) << stderr_;
}

// Values quoted in a message reach stderr with their control characters
// escaped, so that a message is one line and the terminal acts on none.
TEST_F(BatchRunTest, MessagesShowTheFileEscapedOnOneLine) {
  struct Case {
    const char* key;
    const char* value;
    int status;
    const char* shown;
  };
  const Case cases[] = {
      {"rc1", "1.5\r\x1b[2J9", 1, "rc1=1.5\\r\\x1b[2J9"},
      {"format", "st\rl", 2, "\"st\\rl\""},
      {"file", "out\x1b]0;title\x07.txt", 2, "out\\x1b]0;title\\x07.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(WriteParams(WithKey(DefaultParamsText(true), c.key, c.value))), c.status)
        << stderr_;
    EXPECT_EQ(StderrLines(), 1u) << stderr_;
    EXPECT_TRUE(stderr_.ends_with("\n")) << stderr_;
    EXPECT_EQ(std::count_if(stderr_.begin(), stderr_.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
              1)
        << stderr_;
    EXPECT_NE(stderr_.find(c.shown), std::string::npos) << stderr_;
  }
}

// A value of some 900 KB shows in its message by its first 60 characters,
// whichever message quotes it: an invalid value, an unknown format, an
// output file that cannot be written, a Windows path's note.
TEST_F(BatchRunTest, LongValuesShowShortenedInMessages) {
  const std::string value(900 * 1024, '7');
  const std::string shown = std::string(60, '7') + "\xE2\x80\xA6";
  struct Case {
    const char* key;
    std::string value;
    int status;
    std::size_t lines;
  };
  const Case cases[] = {
      {"rc1", value, 1, 1},
      {"format", value, 2, 1},
      {"file", value + ".stl", 3, 1},
      {"file", "C:\\out\\" + value + ".stl", 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::string(" ") + c.value.substr(0, 10));
    EXPECT_EQ(Run(WriteParams(WithKey(DefaultParamsText(true), c.key, c.value))), c.status);
    EXPECT_EQ(StderrLines(), c.lines) << stderr_.substr(0, 500);
    EXPECT_LT(stderr_.size(), c.lines * 300) << stderr_.substr(0, 500);
    EXPECT_NE(stderr_.find(shown), std::string::npos) << stderr_.substr(0, 500);
  }
}

TEST_F(BatchRunTest, OutputsThatCannotOrMustNotBeWritten) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe.stl").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir_ / "device.stl");
  fs::create_directory(dir_ / "folder.stl");
  fs::create_symlink("loop.stl", dir_ / "loop.stl");
  struct Case {
    const char* name;
    bool mode3D;
    std::string format;
    std::string file;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"a FIFO", true, "stl", "pipe.stl", 2, "not a regular file"},
      {"a device", true, "stl", "device.stl", 2, "not a regular file"},
      {"a folder", true, "stl", "folder.stl", 2, "not a regular file"},
      {"wrong extension", true, "stl", "model.txt", 2, "extension"},
      {"no file", true, "stl", "", 2, "names no file"},
      {"stl after a 2D build", false, "stl", "model.stl", 2, "nothing written"},
      {"unknown format", true, "obj", "model.obj", 2, "unknown output format"},
      {"missing folder", true, "stl", "no/such/model.stl", 3, "no/such/model.stl"},
      {"a loop of links", true, "stl", "loop.stl", 3, std::strerror(ELOOP)},
  };
  for (const Case& c : cases) {
    std::string text = WithKey(DefaultParamsText(c.mode3D), "format", c.format);
    text = WithKey(text, "file", c.file);
    EXPECT_EQ(Run(WriteParams(text)), c.status) << c.name << ": " << stderr_;
    EXPECT_EQ(StderrLines(), 1u) << c.name << ": " << stderr_;
    EXPECT_NE(stderr_.find(c.says), std::string::npos) << c.name << ": " << stderr_;
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.stl"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "device.stl"));
  EXPECT_EQ(fs::read_symlink(dir_ / "loop.stl"), "loop.stl");
  // Nothing else appeared: the parameter file, the FIFO, the two links and
  // the folder.
  EXPECT_EQ(temp_.EntryCount(), 5u);
}

// A mode of the window: its check items that the parameter file carries,
// and the tunnel, which it does not.
struct WindowMode {
  bool Mode3D = false;
  bool Section = false;
  bool Wing = false;
  bool Cut = false;
  bool Mirror = false;
  bool Elliptical = false;
  bool Tunnel = false;
};

std::string ModeName(const WindowMode& m) {
  std::string name = m.Mode3D ? "3D" : "2D";
  for (const auto& [on, word] : {std::pair{m.Section, " section"},
                                 {m.Wing, " wing"},
                                 {m.Cut, " cut"},
                                 {m.Mirror, " mirror"},
                                 {m.Elliptical, " elliptical"},
                                 {m.Tunnel, " tunnel"}}) {
    if (on) name += word;
  }
  return name;
}

// Every mode the window can be in: cut only in a surface mode (3D or
// section), mirror only in 3D with section, the span law only with the
// wing, the tunnel only in 2D.
std::vector<WindowMode> EveryWindowMode() {
  std::vector<WindowMode> modes;
  for (int bits = 0; bits < 128; ++bits) {
    const auto bit = [&](int k) { return (bits >> k & 1) != 0; };
    const WindowMode m{bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6)};
    const bool surface = m.Mode3D || m.Section;
    if ((m.Cut && !surface) || (m.Mirror && !(m.Mode3D && m.Section)) ||
        (m.Elliptical && !m.Wing) || (m.Tunnel && surface)) {
      continue;
    }
    modes.push_back(m);
  }
  return modes;
}

// Puts a started designer (3D, linear span, nothing else checked) into the
// mode by the clicks a user makes.
void EnterMode(Designer& d, const WindowMode& m) {
  using enum ModeItem;
  if (m.Tunnel) {
    d.ClickModeItem(Act3D);
    d.ClickModeItem(ActTunnel);
  }
  if (m.Wing) d.ClickModeItem(ActWing);
  if (m.Elliptical) d.ClickModeItem(ActElliptical);
  if (d.Is3D() != m.Mode3D) d.ClickModeItem(Act3D);
  if (m.Section) d.ClickModeItem(ActCutSec);
  if (m.Cut) d.ClickModeItem(ActCut);
  if (m.Mirror) d.ClickModeItem(ActMirror);
  const DesignerParams& p = d.Params;
  EXPECT_EQ(p.IsChecked(Act3D), m.Mode3D);
  EXPECT_EQ(p.IsChecked(ActCutSec), m.Section);
  EXPECT_EQ(p.IsChecked(ActWing), m.Wing);
  EXPECT_EQ(p.IsChecked(ActCut), m.Cut);
  EXPECT_EQ(p.IsChecked(ActMirror), m.Mirror);
  EXPECT_EQ(p.IsChecked(ActElliptical), m.Elliptical);
  EXPECT_EQ(p.IsChecked(ActTunnel), m.Tunnel);
}

// The parameter file that Save As writes in any mode runs as a batch and
// writes the file it names: an STL file after a 3D build, the section
// otherwise, also after a cut-section build. Asked for the section after
// any build, the batch writes the section the window writes for the same
// design in 2D mode.
TEST_F(BatchRunTest, EveryModesParameterFileRunsAndWritesItsOutput) {
  // The written file names its output on the desktop: here the test's folder.
  testing::ScopedEnv home("HOME", dir_.c_str());
  testing::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  const fs::path params = dir_ / "mode.orvnp";
  for (const WindowMode& m : EveryWindowMode()) {
    SCOPED_TRACE(ModeName(m));
    Designer d;
    d.StartUp();
    ASSERT_NO_FATAL_FAILURE(EnterMode(d, m));
    testing::ScriptedPrompts prompts;
    prompts.SaveChoice = SaveFileChoice{params.string(), 2};
    FileCommands files(d, prompts);
    ASSERT_TRUE(files.SaveAs());

    // The section of the design, as the window writes it in 2D mode.
    if (d.IsSection()) d.ClickModeItem(ModeItem::ActCutSec);
    if (d.Is3D()) d.ClickModeItem(ModeItem::Act3D);
    ASSERT_FALSE(d.SurfaceMode());
    std::string section;
    ASSERT_TRUE(FormatAirfoilDat(d.Engine, "section.dat", section).ok());

    const fs::path output = dir_ / (m.Mode3D ? kDefaultOutputName3D : kDefaultOutputName2D);
    BatchResult result = RunParamsFile(params.string());
    ASSERT_EQ(result.status.code(), StatusCode::Ok) << result.status.message();
    EXPECT_EQ(result.ExitStatus(), 0);
    EXPECT_EQ(result.OutputPath, output.string());
    const std::string bytes = testing::ReadFileBytes(output);
    if (m.Mode3D) {
      ASSERT_GT(bytes.size(), 84u);
      EXPECT_EQ(bytes.size(), 84u + 50u * Uint32At(bytes, 80));
    } else {
      EXPECT_EQ(bytes, section);
    }
    fs::remove(output);

    const std::string text = testing::ReadFileBytes(params);
    const fs::path dat = WriteParams(WithKey(WithKey(text, "format", "dat"), "file", "section.dat"),
                                     "section.orvnp");
    result = RunParamsFile(dat.string());
    ASSERT_EQ(result.status.code(), StatusCode::Ok) << result.status.message();
    EXPECT_EQ(testing::ReadFileBytes(dir_ / "section.dat"), section);
    fs::remove(dir_ / "section.dat");
  }
}

// An X cut near 1 keeping the far side with a Y cut near 0 keeping the near
// side keeps nothing of the model: no file of any surface format.
TEST_F(BatchRunTest, CutsThatKeepNothingWriteNothing) {
  std::string cut = WithKey(DefaultParamsText(true), "ModCutSection", "1");
  cut = WithKey(WithKey(cut, "tX", "2"), "csX", "0.99");
  cut = WithKey(WithKey(cut, "tY", "1"), "csY", "0.01");
  for (const char* format : {"stl", "iges", "step"}) {
    const std::string text =
        WithKey(WithKey(cut, "format", format), "file", std::string("cut.") + format);
    EXPECT_EQ(Run(WriteParams(text)), 2) << format << ": " << stderr_;
    EXPECT_EQ(StderrLines(), 1u) << format << ": " << stderr_;
    EXPECT_NE(stderr_.find("nothing to write"), std::string::npos) << format << ": " << stderr_;
  }
  EXPECT_EQ(temp_.EntryCount(), 1u);
}

// A chord length of 0 scales the section to a point: the curve formats have
// nothing to write. A ".dat" is normalised by the section's own chord, so the
// option leaves it as it is.
TEST_F(BatchRunTest, AChordLengthOfZeroWritesNoCurves) {
  const std::string zero = WithKey(DefaultParamsText(false), "ChordLength", "0");
  for (const char* format : {"iges", "step"}) {
    const std::string text =
        WithKey(WithKey(zero, "format", format), "file", std::string("section.") + format);
    EXPECT_EQ(Run(WriteParams(text)), 2) << format << ": " << stderr_;
    EXPECT_EQ(StderrLines(), 1u) << format << ": " << stderr_;
    EXPECT_NE(stderr_.find("nothing to write (the chord length is not above 0)"), std::string::npos)
        << format << ": " << stderr_;
  }
  EXPECT_EQ(temp_.EntryCount(), 1u);

  ASSERT_EQ(Run(WriteParams(WithKey(WithKey(zero, "format", "dat"), "file", "zero.dat"))), 0)
      << stderr_;
  ASSERT_EQ(Run(WriteParams(WithKey(DefaultParamsText(false), "file", "one.dat"))), 0) << stderr_;
  EXPECT_EQ(testing::ReadFileBytes(dir_ / "zero.dat"), testing::ReadFileBytes(dir_ / "one.dat"));
}

// Whether the child writes, with bytes already written, to a temporary file
// in Folder: an unnamed one (an open descriptor of the child's on a deleted
// file there) or a named one (".<target>.tmp-...").
bool WritesBeside(pid_t child, const fs::path& Folder, const std::string& Target) {
  std::error_code ec;
  // The links name the folder by its real path.
  const std::string unnamed = fs::canonical(Folder, ec).string() + "/";
  const fs::path fds = "/proc/" + std::to_string(child) + "/fd";
  for (const fs::directory_entry& e : fs::directory_iterator(fds, ec)) {
    const std::string link = fs::read_symlink(e.path(), ec).string();
    if (ec || !link.starts_with(unnamed) || !link.ends_with(" (deleted)")) continue;
    struct stat info {};
    if (::stat(e.path().c_str(), &info) == 0 && info.st_size > 0) return true;
  }
  for (const fs::directory_entry& e : fs::directory_iterator(Folder, ec)) {
    if (!e.path().filename().string().starts_with("." + Target + ".tmp-")) continue;
    const std::uintmax_t size = e.file_size(ec);
    if (!ec && size > 0) return true;
  }
  return false;
}

// A batch ended by a signal while it writes a 1000 x 1000 STL (some 100 MB)
// leaves no name beside the target, whatever the signal: the file it writes
// has none until it is complete, and the old target stays.
TEST_F(BatchRunTest, ABatchKilledWhileWritingLeavesNothingBehind) {
  std::string text = WithKey(WithKey(DefaultParamsText(true), "nX", "1000"), "mYZ", "1000");
  const fs::path params = WriteParams(WithKey(text, "file", "big.stl"));
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGKILL}) {
    SCOPED_TRACE(::strsignal(sig));
    std::ofstream(dir_ / "big.stl", std::ios::binary) << "old";
    const pid_t pid = Start(params);
    ASSERT_GT(pid, 0);

    // Wait until the child has bytes in its temporary file.
    bool writing = false;
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!writing && !ended && std::chrono::steady_clock::now() < deadline) {
      writing = WritesBeside(pid, dir_, "big.stl");
      ended = !writing && ::waitpid(pid, &status, WNOHANG) == pid;
      if (!writing && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) {
      ::kill(pid, sig);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    ASSERT_TRUE(writing) << "the child ended (status " << status << ") before it wrote";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_EQ(testing::ReadFileBytes(dir_ / "big.stl"), "old");
    fs::remove(dir_ / "stderr.txt");
    EXPECT_EQ(temp_.EntryCount(), 2u);
  }
}

// Past the file-size limit (ulimit -f) the write fails like any other: no
// SIGXFSZ ends the program, the message says why, the old target stays and
// no temporary file is left.
TEST_F(BatchRunTest, AFileSizeLimitFailsTheWriteAndKeepsTheTarget) {
  for (const char* format : {"stl", "step"}) {
    SCOPED_TRACE(format);
    const std::string target = std::string("model.") + format;
    std::ofstream(dir_ / target, std::ios::binary) << "old";
    const fs::path params =
        WriteParams(WithKey(WithKey(DefaultParamsText(true), "format", format), "file", target));
    const pid_t pid = Start(params, RLIMIT_FSIZE, 16384);
    ASSERT_GT(pid, 0);
    const int status = Finish(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 3) << stderr_;
    EXPECT_EQ(StderrLines(), 1u) << stderr_;
    EXPECT_NE(stderr_.find(std::strerror(EFBIG)), std::string::npos) << stderr_;
    EXPECT_EQ(testing::ReadFileBytes(dir_ / target), "old");
    EXPECT_EQ(temp_.EntryCount(), 2u);
    fs::remove(dir_ / target);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory that runs out (ulimit -v) is a failure like any other: one line
// that says so, exit status 3, the old target kept, no temporary file.
// AddressSanitizer's own operator new ends the program instead of throwing,
// and its shadow memory needs more address space than the limit leaves: the
// sanitized pass covers the same paths in allocation_failure_test.cpp.
TEST_F(BatchRunTest, MemoryThatRunsOutIsAFailureNotAnAbort) {
  std::string text = WithKey(WithKey(DefaultParamsText(true), "nX", "2000"), "mYZ", "2000");
  text = WithKey(WithKey(text, "ModCut", "1"), "file", "big.stl");
  std::ofstream(dir_ / "big.stl", std::ios::binary) << "old";
  const pid_t pid = Start(WriteParams(text), RLIMIT_AS, rlim_t{500000} * 1024);
  ASSERT_GT(pid, 0);
  const int status = Finish(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << ": " << stderr_;
  EXPECT_EQ(WEXITSTATUS(status), 3) << stderr_;
  EXPECT_EQ(StderrLines(), 1u) << stderr_;
  EXPECT_NE(stderr_.find("memory ran out"), std::string::npos) << stderr_;
  EXPECT_EQ(testing::ReadFileBytes(dir_ / "big.stl"), "old");
  EXPECT_EQ(temp_.EntryCount(), 2u);
}
#endif

TEST_F(BatchRunTest, IgesAndStepSurfacesAndCurves) {
  for (bool mode3D : {true, false}) {
    std::string text = WithKey(DefaultParamsText(mode3D), "format", "Igs");
    text = WithKey(text, "file", "model.IGES");
    ASSERT_EQ(Run(WriteParams(text)), 0) << stderr_;
    const std::string bytes = testing::ReadFileBytes(dir_ / "model.IGES");
    ASSERT_GT(bytes.size(), 81u);
    EXPECT_EQ(bytes[72], 'S');  // the first record is a start record
    EXPECT_EQ(bytes[80], '\n');
    fs::remove(dir_ / "model.IGES");

    text = WithKey(WithKey(DefaultParamsText(mode3D), "format", "Stp"), "file", "model.step");
    ASSERT_EQ(Run(WriteParams(text)), 0) << stderr_;
    const std::string step = testing::ReadFileBytes(dir_ / "model.step");
    EXPECT_EQ(step.rfind("ISO-10303-21;\r\n", 0), 0u);
    EXPECT_NE(step.find(mode3D ? "B_SPLINE_SURFACE_WITH_KNOTS" : "B_SPLINE_CURVE_WITH_KNOTS"),
              std::string::npos);
    fs::remove(dir_ / "model.step");
  }
}

// The global section of an IGES file: its 'G' records without their sequence fields.
std::string IgesGlobalSection(const std::string& bytes) {
  std::string global;
  for (std::size_t at = 0; at + 80 <= bytes.size(); at += 81) {
    if (bytes[at + 72] == 'G') global += bytes.substr(at, 72);
  }
  return global;
}

TEST_F(BatchRunTest, IgesOutputTakesTheCallersIgesOptions) {
  IgesExportOptions iges;
  iges.IgesAuthor = "Ann Lee";
  iges.IgesUnitName = "M";
  iges.IgesUnitFlag = "6";
  for (bool mode3D : {true, false}) {
    SCOPED_TRACE(mode3D ? "surfaces" : "curves");
    const fs::path params = WriteParams(
        WithKey(WithKey(DefaultParamsText(mode3D), "format", "iges"), "file", "model.igs"));
    EngineState st;
    AirfoilOptions airfoil;
    NullModelViews views;
    std::string info;
    ASSERT_EQ(RunParamsFile(params.string(), st, airfoil, iges, views, info).status.code(),
              StatusCode::Ok);
    const std::string global = IgesGlobalSection(testing::ReadFileBytes(dir_ / "model.igs"));
    EXPECT_NE(global.find(",6,1HM,"), std::string::npos) << global;
    EXPECT_NE(global.find(",7HAnn Lee,"), std::string::npos) << global;

    // The headless run has no options of its own: the defaults.
    ASSERT_EQ(Run(params), 0) << stderr_;
    EXPECT_NE(IgesGlobalSection(testing::ReadFileBytes(dir_ / "model.igs")).find(",2,2HMM,"),
              std::string::npos);
  }
}

TEST_F(BatchRunTest, AWindowsPathLandsBesideTheParameterFile) {
  const fs::path params = WriteParams(
      WithKey(DefaultParamsText(true), "file", R"(C:\Users\ann\Desktop\orvane3D00.stl)"));
  EXPECT_EQ(Run(params), 0) << stderr_;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "orvane3D00.stl"));
  EXPECT_NE(stderr_.find("Windows path"), std::string::npos) << stderr_;
}

TEST_F(BatchRunTest, AFifoParameterFileIsRefusedNotWaitedOn) {
  const testing::WatchedFifo fifo(dir_ / "fifo.orvnp");
  EXPECT_EQ(Run(fifo.Path()), 1);  // refused, not waited on
  EXPECT_NE(stderr_.find("not a regular file"), std::string::npos) << stderr_;
  EXPECT_FALSE(fifo.Released()) << "the batch run waited on the FIFO";
}

}  // namespace
}  // namespace orvane
