// Registering the model file type ".orvn" with the desktop for the current
// user, the freedesktop way: a shared-MIME-info package declaring
// "application/orvane", a desktop entry that opens such files with this
// executable (the file as its one argument), and the program's icon. Nothing
// is registered for ".orvnp", and nothing is ever unregistered.
//
// Under $XDG_DATA_HOME (default ~/.local/share):
//   mime/packages/orvane.xml                    the MIME package
//   applications/orvane.desktop                 the desktop entry
//   icons/hicolor/scalable/apps/orvane.svg      the icon
// A file is written (atomically) only when its content differs from what is
// there; when the MIME package was written, update-mime-database runs on the
// mime folder, started without a shell and without waiting for it.
//
// Registration never fails the start-up: every error is collected, and the
// window's start-up notes them on stderr. Not guaranteed: that the desktop
// picks the program as the default application for the type (that choice
// belongs to the user's mimeapps.list, which is left alone).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/status.h"

namespace orvane {

inline constexpr std::string_view kModelMimeType = "application/orvane";
inline constexpr std::string_view kModelMimeComment = "ORVANE File";
inline constexpr std::string_view kRegistrationOptOutVariable = "ORVANE_NO_REGISTRATION";

// The texts of the three files.
std::string ModelMimePackageText();
std::string IconText();
// Empty when the path cannot stand in a desktop entry (not UTF-8, or a control
// character other than tab, line feed and carriage return, or a NUL).
std::string DesktopEntryText(std::string_view ExeName);

// One argument of an Exec line, quoted by the Desktop Entry rules: in double
// quotes, with "\"", "`", "$" and "\\" escaped by a backslash, "%" doubled,
// and then the string escapes of the file format applied (each backslash
// doubled; tab, line feed and carriage return as \t, \n, \r).
std::string QuoteExecArgument(std::string_view Argument);

// Starts a program with the given arguments (argv[0] is the program's path),
// without a shell and without waiting for it.
using ProgramStarter = std::function<void(const std::vector<std::string>& Argv)>;

// Detaches the program from this process (it is reaped by the system); does
// nothing when it cannot be started.
void StartDetached(const std::vector<std::string>& Argv);

// The full path of an executable file of this name on $PATH; empty when none.
std::string FindOnPath(std::string_view Program);

struct FileTypeRegistrationReport {
  std::vector<std::string> Written;  // files written this time
  std::vector<Status> Errors;        // every failure, in the order met
  bool MimeDatabaseUpdated = false;  // update-mime-database was started
};

// Registers the type under DataHome for the executable at ExeName. Tool is
// the update-mime-database path (empty: not present, nothing is started).
FileTypeRegistrationReport RegisterFileType(const std::string& ExeName, const std::string& DataHome,
                                            const std::string& Tool,
                                            const ProgramStarter& Start = StartDetached);

// The full path of the running executable (/proc/self/exe); empty when unknown.
std::string RunningExecutablePath();

// RegisterFileType as the window's start-up runs it: skipped in a batch run
// and when ORVANE_NO_REGISTRATION is set to anything but "" or "0"; the data
// home from $XDG_DATA_HOME (when absolute) or $HOME/.local/share. Ok when
// skipped or when nothing failed; otherwise the code of the first failure,
// and the messages of all of them, one a line, each with its control
// characters escaped (message_text.h), so that a line break in a path
// splits no message.
Status RegisterFileTypeAtStartUp(const std::string& ExeName, bool BatchRun);

// The start-up's notes on a registration that failed, on stderr: one line
// per failure, "orvane: file type registration: " and its message. Nothing
// for a status that is ok.
void NoteFailedRegistration(const Status& Registered);

}  // namespace orvane
