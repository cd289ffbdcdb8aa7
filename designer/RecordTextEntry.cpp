/*
 * Keeps text outside code page 1252 out of two kinds of entry: a line edit refuses it through a
 * validator, a plain-text edit filters it out after each change.
 */
#include "designer/RecordTextEntry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QValidator>

#include "runtime/values/Text.h"

namespace bandlay {
namespace {

class RecordTextValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Never answers Intermediate, so the line edit drops the whole change, a mixed paste included.
  State validate(QString& input, int&) const override {
    if (rt::fitsCodePage1252(input)) return Acceptable;
    QApplication::beep();
    return Invalid;
  }
};

}  // namespace

// The entry is the validator's parent and deletes it.
void HoldRecordText(QLineEdit* entry) { entry->setValidator(new RecordTextValidator(entry)); }

void HoldRecordText(QPlainTextEdit* entry) {
  QObject::connect(entry, &QPlainTextEdit::textChanged, entry, [entry] {
    const QString text = entry->toPlainText();
    if (rt::fitsCodePage1252(text)) return;
    QString kept;
    for (QChar c : text)
      if (rt::fitsCodePage1252(QString(c))) kept += c;
    QApplication::beep();
    // Without this, setPlainText() would call this handler again.
    const QSignalBlocker block(entry);
    // Taken before setPlainText() resets the cursor: with 2 characters dropped, position 7 becomes
    // 5.
    const int at = entry->textCursor().position() - int(text.size() - kept.size());
    entry->setPlainText(kept);
    QTextCursor cursor = entry->textCursor();
    cursor.setPosition(std::clamp(at, 0, int(kept.size())));
    entry->setTextCursor(cursor);
  });
}

}  // namespace bandlay
