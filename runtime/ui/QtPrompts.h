#pragma once
#include "runtime/ui/Prompts.h"

namespace rt {

// Prompts shown with Qt's standard dialogs, parented to the active window.
class QtPrompts : public Prompts {
 public:
  int message(const Message& m) override;
  int choose(const QString& caption, const QString& text, Icon icon, const QStringList& buttons,
             int defaultButton, bool closable) override;
  QString openFile(const FileRequest& r) override;
  QString saveFile(const FileRequest& r) override;
  QString chooseDirectory(const QString& caption, const QString& directory) override;
  bool chooseFont(QFont& font, QColor& colour, const QString& caption) override;
  bool chooseColour(QColor& colour) override;
  bool printerSetup(QPrinter& printer) override;
  [[noreturn]] void halt(const QString& text, int exitCode) override;
};

// "Text Files|*.txt|All Files|*.*" in the form Qt's file dialogs take.
QString qtFileFilter(const QString& filter);

}  // namespace rt
