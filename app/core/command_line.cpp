// Command line handling and batch messages; see command_line.h.
#include "app/core/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "app/core/batch_run.h"
#include "app/core/file_type_registration.h"
#include "app/core/message_text.h"
#include "app/core/option_dialogs.h"
#include "export/atomic_file.h"

namespace orvane {

namespace {

// The suffix must be given in lower case, since only the text's ASCII capitals are lowered:
// "Model.ORVN" matches ".orvn".
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Both stderr output and the no-display text use this form, so every message line starts with the
// prefix and holds no raw control character.
std::string MessageLine(const std::string& line) {
  return "orvane: " + EscapeControlCharacters(line) + "\n";
}

void PrintLine(const std::string& line) { std::fputs(MessageLine(line).c_str(), stderr); }

// Writes the text to stdout and flushes it; false when any of it could not
// be written.
bool WriteToStdout(const std::string& text) {
  // fputs gives a negative value on failure, and fflush pushes the buffered text out. ferror then
  // also catches an error that an earlier buffered write left on the stream.
  const bool put = std::fputs(text.c_str(), stdout) >= 0;
  const bool flushed = std::fflush(stdout) == 0;
  return put && flushed && std::ferror(stdout) == 0;
}

// The first argument that starts with "-", if any.
const char* FirstOption(int argc, const char* const* argv) {
  // Only arguments after the program name count. An empty argument starts with '\0', so it is no
  // option.
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') return argv[i];
  }
  return nullptr;
}

}  // namespace

Status MissingFileStatus(int argc, const char* const* argv) {
  struct stat info {};
  // The result is Ok with more or fewer arguments, with any option, or when stat reaches the path.
  if (argc != 2 || FirstOption(argc, argv) != nullptr || ::stat(argv[1], &info) == 0) return {};
  // errno is saved right after the failed stat, before FileErrorMessage or anything else can
  // change it.
  const int error = errno;
  // Only ENOENT is NotFound. Any other failure, such as a denied folder on the way, is Unreadable.
  return {error == ENOENT ? StatusCode::NotFound : StatusCode::Unreadable,
          FileErrorMessage("open", argv[1], error)};
}

std::string NoDisplayText(int argc, const char* const* argv) {
  std::string text;
  if (const Status missing = MissingFileStatus(argc, argv); !missing.ok()) {
    text = MessageLine(missing.message());
    // A parameter file would have run without a display: the missing file is
    // all there is to say.
    if (EndsWithIgnoringCase(argv[1], ".orvnp")) return text;
  }
  // A missing ".orvn" file therefore gives two lines: its message, then kNoDisplayText.
  text += kNoDisplayText;
  text += '\n';
  return text;
}

CommandLineAction ClassifyCommandLine(int argc, const char* const* argv) {
  // An option outranks everything else. For example, "orvane JOB.orvnp --version" prints the
  // version and runs no batch job, and the first option alone decides.
  if (const char* option = FirstOption(argc, argv)) {
    const std::string_view o = option;
    if (o == "--help" || o == "-h") return CommandLineAction::ShowHelp;
    if (o == "--version") return CommandLineAction::ShowVersion;
    return CommandLineAction::UnknownOption;
  }
  // No argument, or several arguments, starts the designer.
  if (argc != 2) return CommandLineAction::StartDesigner;
  struct stat info {};
  if (::stat(argv[1], &info) != 0) return CommandLineAction::StartDesigner;
  if (EndsWithIgnoringCase(argv[1], ".orvnp")) return CommandLineAction::BatchRun;
  if (EndsWithIgnoringCase(argv[1], ".orvn")) return CommandLineAction::OpenModel;
  return CommandLineAction::StartDesigner;
}

std::string UsageText() {
  std::string text =
      "Usage: orvane [FILE]\n"
      "\n"
      "  orvane              start the designer window\n"
      "  orvane MODEL.orvn   open a model file in the designer window\n"
      "  orvane JOB.orvnp    run a parameter file as a batch job, with no display:\n"
      "                      build its model and write the file that its [Output]\n"
      "                      section names\n"
      "  orvane --help, -h   show this help\n"
      "  orvane --version    show the version\n"
      "\n"
      "Exit status of a batch job:\n"
      "  0  the output file was written\n"
      "  1  the parameter file cannot be read, is not a parameter file, or holds\n"
      "     an invalid value; nothing is built or written\n"
      "  2  nothing to write: the output section names nothing this model can\n"
      "     write, or a file that must not be written\n"
      "  3  the build or the write failed; an existing output file is kept\n"
      "\n"
      "Environment:\n"
      "  ";
  text += kRegistrationOptOutVariable;
  text +=
      "=1  do not register the model file type with the desktop\n"
      "                            when the window starts\n";
  return text;
}

std::string VersionText() {
  std::string_view version = AboutBox::LabelVersion;
  constexpr std::string_view kWord = "Version ";
  // A label that lacks the word "Version " is used whole.
  if (version.starts_with(kWord)) version.remove_prefix(kWord.size());
  return "orvane " + std::string(version);
}

std::optional<int> RunWithoutWindow(int argc, const char* const* argv) {
  switch (ClassifyCommandLine(argc, argv)) {
    case CommandLineAction::ShowHelp:
      // The exit status is 0 only when the whole text reached stdout.
      return WriteToStdout(UsageText()) ? 0 : kUnwrittenTextExitStatus;
    case CommandLineAction::ShowVersion:
      return WriteToStdout(VersionText() + "\n") ? 0 : kUnwrittenTextExitStatus;
    case CommandLineAction::UnknownOption:
      // FirstOption is not null here, because UnknownOption comes only from a found option.
      PrintLine("unknown option \"" + std::string(FirstOption(argc, argv)) + "\"");
      // The usage written to stderr is not checked; the exit status stays kUsageExitStatus either
      // way.
      std::fputs(UsageText().c_str(), stderr);
      return kUsageExitStatus;
    case CommandLineAction::BatchRun:
      // BatchRun is chosen only when argc is 2, so argv[1] exists.
      return RunBatchCommand(argv[1]);
    case CommandLineAction::OpenModel:
    case CommandLineAction::StartDesigner:
      break;
  }
  // Nothing is returned here, which tells the caller to start the designer window.
  return std::nullopt;
}

int RunBatchCommand(const char* FileName) {
  const BatchResult result = RunParamsFile(FileName);
  for (const std::string& note : result.notes) PrintLine(note);
  // The message is printed only on failure; a written output adds nothing beyond its notes.
  if (!result.status.ok()) PrintLine(result.status.message());
  return result.ExitStatus();
}

}  // namespace orvane
