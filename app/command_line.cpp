// Command line handling and batch messages; see command_line.h.
#include "app/command_line.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "app/batch_run.h"
#include "app/message_text.h"

namespace orvane {

namespace {

// The suffix must be given in lower case, since only the text's ASCII capitals are lowered:
// "JOB.ORVNP" matches ".orvnp", while a suffix with a capital letter never matches.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  // Drops the front of the text so that what is left lines up with the suffix, character for
  // character.
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// The line is escaped so that a quoted value holding a line feed still prints as one line after
// the prefix.
void PrintLine(const std::string& line) {
  std::fputs("orvane: ", stderr);
  std::fputs(EscapeControlCharacters(line).c_str(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

CommandLineAction ClassifyCommandLine(int argc, const char* const* argv) {
  if (argc != 2) return CommandLineAction::StartDesigner;
  struct stat info {};
  // A path that stat cannot reach starts the designer rather than failing here.
  if (::stat(argv[1], &info) != 0) return CommandLineAction::StartDesigner;
  if (EndsWithIgnoringCase(argv[1], ".orvnp")) return CommandLineAction::BatchRun;
  if (EndsWithIgnoringCase(argv[1], ".orvn")) return CommandLineAction::OpenModel;
  return CommandLineAction::StartDesigner;
}

int RunBatchCommand(const char* FileName) {
  // Notes come first and the failure reason last; the exit status comes from the result alone.
  const BatchResult result = RunParamsFile(FileName);
  for (const std::string& note : result.notes) PrintLine(note);
  if (!result.message.empty()) PrintLine(result.message);
  return result.ExitStatus();
}

}  // namespace orvane
