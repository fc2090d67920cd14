// The file commands' questions as Qt dialogs; see qt_window_prompts.h.
#include "app/ui/qt_window_prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "app/core/designer.h"
#include "app/core/file_commands.h"
#include "app/core/message_text.h"

namespace orvane {

namespace {

QString Title() { return QString::fromUtf8(kWindowTitle.data(), kWindowTitle.size()); }

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The dialog is gone before the file work starts: let it repaint what it covered.
void FinishDialog() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Messages quote file contents and names: shown as plain text (never as
// rich text), with control characters escaped and one message per line.
QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon,
                                        std::string_view text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, Title(), Text(EscapeControlCharactersPerLine(text)), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

// Yes is the default button, so Enter answers Yes; this question's text is fixed, so it does not
// go through ShowMessage.
SavePromptAnswer QtWindowPrompts::AskSaveChanges() {
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent_, Title(), Text(kSaveChangesText),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  switch (answer) {
    case QMessageBox::Yes:
      return SavePromptAnswer::Yes;
    case QMessageBox::No:
      return SavePromptAnswer::No;
    // Escape, the close button and any other value come back as Cancel, so only an explicit Yes or
    // No answers the question.
    default:
      return SavePromptAnswer::Cancel;
  }
}

// ExistingFile lets only a file that already exists be chosen; the filters use the descriptions of
// kOpenFilters in their table order.
std::optional<std::string> QtWindowPrompts::ChooseOpenFile() {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The first character of kModelExtension is dropped, since setDefaultSuffix takes the suffix
  // without its dot.
  dialog.setDefaultSuffix(Text(kModelExtension.substr(1)));
  QStringList filters;
  for (const FileFilter& f : kOpenFilters) filters << Text(f.Description);
  dialog.setNameFilters(filters);
  // Both conditions must hold, so an accepted dialog with no selection still counts as cancelled.
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // Runs on both outcomes, before the caller can start any file work.
  FinishDialog();
  if (!accepted) return std::nullopt;
  // Only the first selected file is used; toStdString gives it as UTF-8.
  return dialog.selectedFiles().front().toStdString();
}

std::optional<SaveFileChoice> QtWindowPrompts::ChooseSaveFile(const std::string& ProposedName,
                                                              bool WithAirfoilFilter) {
  QFileDialog dialog(parent_, QStringLiteral("Save As ..."));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  // Without WithAirfoilFilter the last entry of kSaveFilters is left out, so kSaveFilters must
  // hold at least one entry.
  const std::size_t count = WithAirfoilFilter ? kSaveFilters.size() : kSaveFilters.size() - 1;
  for (std::size_t i = 0; i < count; ++i) filters << Text(kSaveFilters[i].Description);
  dialog.setNameFilters(filters);
  // The default extension follows the chosen filter, so that the overwrite
  // check sees the name that will be written.
  auto suffixOf = [&filters](const QString& filter) {
    // Filters were built from the start of kSaveFilters in table order, so a position in filters
    // is also a position in kSaveFilters; an unknown filter gives an empty suffix.
    const qsizetype i = filters.indexOf(filter);
    if (i < 0) return QString();
    QString mask = Text(kSaveFilters[static_cast<std::size_t>(i)].Masks);
    // Masks may list several patterns separated by ';'; only the first counts, so "*.abc;*.def"
    // gives "*.abc", and then "abc".
    mask = mask.section(u';', 0, 0);
    return mask.mid(2);  // drop "*."
  };
  dialog.setDefaultSuffix(suffixOf(filters.front()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, suffixOf](const QString& f) { dialog.setDefaultSuffix(suffixOf(f)); });
  if (!ProposedName.empty()) dialog.selectFile(QString::fromStdString(ProposedName));
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  FinishDialog();
  if (!accepted) return std::nullopt;
  SaveFileChoice choice;
  choice.FileName = dialog.selectedFiles().front().toStdString();
  // FilterIndex counts from 1: the first filter gives 1. A filter that is not in the list gives -1
  // + 1 = 0, which the next line raises to 1.
  choice.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (choice.FilterIndex < 1) choice.FilterIndex = 1;
  return choice;
}

bool QtWindowPrompts::ConfirmOverwrite(const std::string& FileName) {
  // The name is escaped before it is quoted; the message's own \n, added afterwards, is left for
  // ShowMessage's per-line handling.
  const std::string text = "The file \"" + EscapeControlCharacters(FileName) +
                           "\" already exists.\nDo you want to replace it?";
  // No is the default, so Enter does not replace the file, and any answer but Yes returns false.
  return ShowMessage(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::No) == QMessageBox::Yes;
}

void QtWindowPrompts::ShowInformation(const std::string& Text) {
  ShowMessage(parent_, QMessageBox::Information, Text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtWindowPrompts::ShowWarning(const std::string& Text) {
  ShowMessage(parent_, QMessageBox::Warning, Text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtWindowPrompts::ShowError(const std::string& Text) {
  ShowMessage(parent_, QMessageBox::Critical, Text, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace orvane
