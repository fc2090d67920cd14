// The frame the option dialogs share: a tool window with only its close
// button, centred on its parent, with an "OK" button (the default) and a
// "Cancel" button (also Escape) below the dialog's own widgets.
//
// OK runs the dialog's accept function, which reads every field before it
// stores anything. A refused OK shows its status in a box captioned "orvane"
// (the window's ShowFailure, over the dialog) and keeps the dialog open;
// Cancel, Escape and the close button store nothing.
//
// Nothing leaves the dialog's slots: an exception in one (memory that ran
// out in the rebuild after OK stored its values, or while an edit filters
// its text) closes the dialog and is thrown again by Run once the dialog is
// closed, so that the one handler of the command that runs the dialog
// reports it.
#pragma once

#include <QDialog>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "app/core/option_dialogs.h"
#include "app/core/window_prompts.h"

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace orvane {

class OptionDialog : public QDialog {
  Q_OBJECT

 public:
  using AcceptFunction = std::function<Status()>;

  OptionDialog(QWidget* Parent, const char* Name, std::string_view Caption);

  // The function OK runs; unset: OK closes without storing.
  void SetAccept(AcceptFunction Accept) { accept_ = std::move(Accept); }

  // Shows the dialog modally; returns whether it ended with OK. An exception
  // that stopped one of its slots comes out here.
  bool Run();

  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  // The dialog's own widgets go here, above the buttons.
  QGridLayout* Fields() const { return fields_; }
  void showEvent(QShowEvent* Event) override;
  // Runs a slot's work. An exception that leaves it is kept for Run and
  // closes the dialog.
  void Guarded(CommandRef Work) noexcept;
  // Puts Filtered, what the dialog keeps of the Typed text, into Edit with
  // the cursor at its end, without a new textChanged; nothing when the two
  // are the same.
  static void ShowFiltered(QLineEdit* Edit, const QString& Typed, const std::string& Filtered);

 private:
  void OkClicked();

  AcceptFunction accept_;
  std::exception_ptr failure_;
  QGridLayout* fields_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// A UTF-8 text as a QString.
QString QtText(std::string_view Text);

// The width Window needs for a title bar that shows its title whole: the
// title in the bold form of the window's font (window managers draw titles
// in a font of their own, mostly bold), beside the window's icon and its
// buttons, with some room at both ends. The dialogs are never narrower.
int TitleBarWidth(const QWidget& Window);

}  // namespace orvane
