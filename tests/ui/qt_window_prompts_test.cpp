// The window's message boxes quote file contents and names safely: plain
// text, never rich text; control characters escaped; one message per line.
#include "app/ui/qt_window_prompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

#include "tests/ui/ui_test_app.h"

namespace orvane {
namespace {

struct ShownBox {
  QString Text;
  Qt::TextFormat Format = Qt::AutoText;
};

// Runs Show, reads the message box it opens and closes it with Button.
ShownBox ReadBox(const std::function<void()>& Show, QMessageBox::StandardButton Button) {
  ShownBox shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll.stop();
    shown.Text = box->text();
    shown.Format = box->textFormat();
    box->button(Button)->click();
  });
  poll.start(10);
  Show();
  return shown;
}

TEST(QtWindowPromptsTest, MessagesShowControlCharactersEscapedAsPlainText) {
  ASSERT_TRUE(EnsureUiApplication());
  QWidget parent;
  QtWindowPrompts prompts(&parent);
  // Two messages: the second line is a message of its own.
  constexpr char kFirst[] = "x0=\x1b[2J<b>1</b>\r2\0end\t";
  const std::string text = std::string(kFirst, sizeof kFirst - 1) + "\nnext \x85line";
  const QString expected = QStringLiteral("x0=\\x1b[2J<b>1</b>\\r2\\x00end\\t\nnext \\x85line");
  const std::function<void()> shows[] = {
      [&] { prompts.ShowError(text); },
      [&] { prompts.ShowWarning(text); },
      [&] { prompts.ShowInformation(text); },
  };
  for (const auto& show : shows) {
    const ShownBox box = ReadBox(show, QMessageBox::Ok);
    EXPECT_EQ(box.Text, expected);
    EXPECT_EQ(box.Format, Qt::PlainText);
  }

  bool replace = true;
  const ShownBox box =
      ReadBox([&] { replace = prompts.ConfirmOverwrite("/tmp/a\rb\n.stl"); }, QMessageBox::No);
  EXPECT_FALSE(replace);
  EXPECT_EQ(
      box.Text,
      QStringLiteral("The file \"/tmp/a\\rb\\n.stl\" already exists.\nDo you want to replace it?"));
  EXPECT_EQ(box.Format, Qt::PlainText);
}

}  // namespace
}  // namespace orvane
