// Registering ".orvn" with the desktop; see file_type_registration.h.
//
// Files are compared byte for byte with what is there before anything is
// written, so a start that finds the registration current touches nothing
// and starts no tool.
#include "app/core/file_type_registration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>

#include "app/core/message_text.h"
#include "export/atomic_file.h"

namespace orvane {

namespace {

namespace fs = std::filesystem;

// Whether Text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view Text) {
  std::size_t i = 0;
  while (i < Text.size()) {
    const auto c = static_cast<unsigned char>(Text[i]);
    std::size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, which must lie inside Text; a sequence cut
    // short at the end is refused, for example a lone "\xC3" as the final byte (i 0, extra 1, size
    // 1).
    if (i + extra >= Text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(Text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3Fu);
    }
    // Indexed by the number of continuation bytes, kMinimum is the smallest code point that needs
    // that many; anything below is an overlong form. For example "\xC0\xAF" decodes to 0x2F, below
    // 0x80, and is refused, while "\xC3\xA9" gives (0x03 << 6) | 0x29 = 0xE9 and passes.
    static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// NUL, DEL and every C0 control other than tab, line feed and carriage return are refused; those
// three are allowed because QuoteExecArgument writes them as escapes.
bool FitsDesktopEntry(std::string_view Text) {
  for (char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) return false;
  }
  return IsUtf8(Text);
}

// Whether the file holds exactly Text; a missing or unreadable file does not.
bool HoldsText(const fs::path& path, std::string_view Text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Opened in binary mode, so the comparison is byte for byte with no line-ending translation.
  const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A read error counts as a difference, so the file is written again rather than left as it is.
  return !in.bad() && current == Text;
}

// Writes Text to path when it differs; notes what it wrote or why it failed.
// Returns whether the file was written.
bool WriteIfChanged(const fs::path& path, std::string_view Text,
                    FileTypeRegistrationReport& report) {
  // Returning false for an unchanged file is what keeps RegisterFileType from starting
  // update-mime-database when the MIME package is already current.
  if (HoldsText(path, Text)) return false;
  std::error_code ec;
  // Folders that already exist are no error here; only a real failure stops the write.
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    report.Errors.emplace_back(
        StatusCode::Io,
        "cannot create the folder \"" + path.parent_path().string() + "\": " + ec.message());
    return false;
  }
  Status written = WriteFileAtomically(path.string(), Text);
  if (!written.ok()) {
    report.Errors.push_back(std::move(written));
    return false;
  }
  report.Written.push_back(path.string());
  return true;
}

bool OptedOut() {
  const char* v = std::getenv(std::string(kRegistrationOptOutVariable).c_str());
  // Unset, empty or "0" means registration goes ahead; any other value, such as "1" or "no", opts
  // out.
  return v && *v && std::string_view(v) != "0";
}

// $XDG_DATA_HOME when set to an absolute path, else $HOME/.local/share.
std::string DataHomeFromEnvironment() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored. When neither variable gives an absolute path the result
  // is empty, which RegisterFileType reports as NotFound.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

}  // namespace

std::string ModelMimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kModelMimeType) +
         "\">\n"
         "    <comment>" +
         std::string(kModelMimeComment) +
         "</comment>\n"
         "    <icon name=\"orvane\"/>\n"
         "    <glob pattern=\"*.orvn\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string IconText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
         "viewBox=\"0 0 64 64\">\n"
         "  <rect x=\"2\" y=\"2\" width=\"60\" height=\"60\" rx=\"10\" fill=\"#1f4e79\"/>\n"
         "  <path d=\"M8 34 C14 22 30 20 56 31 C30 38 14 40 8 34 Z\" fill=\"#ffffff\"/>\n"
         "</svg>\n";
}

// Two layers of escaping. For `a"b` the Exec rule gives `\"`, and the string escape then doubles
// that backslash, so the output is `"a\\"b"`. A backslash becomes four backslashes by the same two
// steps, and "%" is doubled so that it is not read as a field code.
std::string QuoteExecArgument(std::string_view Argument) {
  std::string quoted = "\"";
  for (char c : Argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
        quoted += "\\\\";
        quoted += c;
        break;
      case '\\':
        quoted += "\\\\\\\\";
        break;
      case '%':
        quoted += "%%";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        quoted += c;
        break;
    }
  }
  quoted += '"';
  return quoted;
}

std::string DesktopEntryText(std::string_view ExeName) {
  // An empty result tells RegisterFileType to report InvalidValue and skip only the desktop entry.
  if (ExeName.empty() || !FitsDesktopEntry(ExeName)) return {};
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=orvane\n"
         "Comment=Designer of streamlined foil sections, foils and wings\n"
         "Exec=" +
         QuoteExecArgument(ExeName) +
         " %f\n"
         "Icon=orvane\n"
         "Terminal=false\n"
         "MimeType=" +
         std::string(kModelMimeType) +
         ";\n"
         "Categories=Graphics;Engineering;\n";
}

void StartDetached(const std::vector<std::string>& Argv) {
  if (Argv.empty()) return;
  // Everything the children need is prepared here: between fork and exec
  // only async-signal-safe calls are made.
  std::vector<char*> argv;
  argv.reserve(Argv.size() + 1);
  // The pointers point into Argv's strings. The forked children work on their own copies of this
  // memory, so nothing is allocated after the fork.
  for (const std::string& a : Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // With O_CLOEXEC, null_fd itself closes at exec, while the copies that dup2 makes on 0, 1 and 2
  // stay open for the program.
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return;
  const pid_t child = ::fork();
  // When the first fork fails (child < 0), nothing is started or waited for, and null_fd is still
  // closed. execv does no PATH search, so Argv[0] must be a path; _exit(127) ends the grandchild
  // when exec fails.
  if (child == 0) {
    // The middle child exits at once, so the program is reparented and
    // reaped by the system, and this process waits only for the fork.
    if (::fork() == 0) {
      ::dup2(null_fd, 0);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::_exit(0);
  }
  ::close(null_fd);
  if (child > 0) {
    int status = 0;
    // Only the middle child is awaited, and it exits at once; waitpid is retried when a signal
    // interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string FindOnPath(std::string_view Program) {
  const char* path = std::getenv("PATH");
  // A name holding "/" is refused rather than looked up. For example, with PATH "bin::/usr/bin",
  // only "/usr/bin/<Program>" is tried.
  if (!path || Program.empty() || Program.find('/') != std::string_view::npos) return {};
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // Without a further colon, this entry is the last one and rest becomes empty, which ends the
    // loop.
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // Relative entries (the empty one included) would make the result depend
    // on the working folder.
    if (dir.empty() || dir.front() != '/') continue;
    const std::string candidate = std::string(dir) + "/" + std::string(Program);
    struct stat st {};
    // stat follows symbolic links; S_ISREG refuses directories, and access checks execute
    // permission.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

FileTypeRegistrationReport RegisterFileType(const std::string& ExeName, const std::string& DataHome,
                                            const std::string& Tool, const ProgramStarter& Start) {
  FileTypeRegistrationReport report;
  try {
    if (DataHome.empty()) {
      report.Errors.emplace_back(StatusCode::NotFound,
                                 "no data folder: neither XDG_DATA_HOME nor HOME is set");
      return report;
    }
    const fs::path home(DataHome);
    // The MIME package is handled first because the tool is started only when that file was
    // actually written, a tool was found and Start holds a callable.
    const fs::path mime = home / "mime";
    if (WriteIfChanged(mime / "packages" / "orvane.xml", ModelMimePackageText(), report) &&
        !Tool.empty() && Start) {
      // update-mime-database is given the mime folder under the data home to rebuild.
      Start({Tool, mime.string()});
      report.MimeDatabaseUpdated = true;
    }
    const std::string entry = DesktopEntryText(ExeName);
    if (entry.empty()) {
      report.Errors.emplace_back(
          StatusCode::InvalidValue,
          "the executable path \"" + ExeName + "\" cannot stand in a desktop entry");
    } else {
      WriteIfChanged(home / "applications" / "orvane.desktop", entry, report);
    }
    // Each of the three files is tried on its own; a failure in one is recorded and the others are
    // still written.
    WriteIfChanged(home / "icons" / "hicolor" / "scalable" / "apps" / "orvane.svg", IconText(),
                   report);
  } catch (const std::bad_alloc& e) {
    // Exceptions from path handling or allocation become entries in Errors, so a report comes back
    // instead of an exception.
    report.Errors.emplace_back(StatusCode::OutOfMemory, e.what());
  } catch (const std::exception& e) {
    report.Errors.emplace_back(StatusCode::Failed, e.what());
  }
  return report;
}

std::string RunningExecutablePath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read (no /proc, for instance), the result is empty, which
  // DesktopEntryText then refuses.
  return ec ? std::string() : exe.string();
}

Status RegisterFileTypeAtStartUp(const std::string& ExeName, bool BatchRun) {
  // A batch run or an opt-out returns ok without touching any file.
  if (BatchRun || OptedOut()) return {};
  try {
    const FileTypeRegistrationReport report = RegisterFileType(
        ExeName, DataHomeFromEnvironment(), FindOnPath("update-mime-database"), StartDetached);
    if (report.Errors.empty()) return {};
    std::string lines;
    for (const Status& error : report.Errors) {
      if (!lines.empty()) lines += '\n';
      // Each message is escaped before the joining, so a line break inside a path cannot split one
      // message across two lines.
      lines += EscapeControlCharacters(error.message());
    }
    // The returned code is the first failure's code; the message holds all failures.
    return {report.Errors.front().code(), std::move(lines)};
  } catch (const std::bad_alloc& e) {
    return {StatusCode::OutOfMemory, EscapeControlCharacters(e.what())};
  } catch (const std::exception& e) {
    return {StatusCode::Failed, EscapeControlCharacters(e.what())};
  }
}

void NoteFailedRegistration(const Status& Registered) {
  if (Registered.ok()) return;
  std::string notes;
  std::string_view rest = Registered.message();
  // Example: the message "a\nb" yields two lines, each starting with the prefix. An empty message
  // still yields one line holding the prefix alone.
  for (;;) {
    const std::size_t end = rest.find('\n');
    notes += "orvane: file type registration: ";
    notes += rest.substr(0, end);
    notes += '\n';
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // All lines are built first and written with a single fputs.
  std::fputs(notes.c_str(), stderr);
}

}  // namespace orvane
