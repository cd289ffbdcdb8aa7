#include "foundation/AutoCompleter.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "foundation/OpenDataFile.h"
#include "runtime/expr/Wildcard.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Table.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

AutoCompleter::AutoCompleter(QObject* parent) : QObject(parent) {}

AutoCompleter::~AutoCompleter() {
  if (entry_) entry_->removeEventFilter(this);
  if (table_) ReleaseTable(*table_);
}

void AutoCompleter::Setup(rt::Record& use, const QString& useField, QLineEdit* entry, const QString& fromField,
                          const QString& key, rt::Table& table, bool mustValidate) {
  UseTable(table);
  if (table_) ReleaseTable(*table_);
  if (entry_) entry_->removeEventFilter(this);
  use_ = &use;
  useField_ = use.index(useField);
  entry_ = entry;
  watched_ = entry;
  table_ = &table;
  key_ = table.key(key);
  fromField_ = table.field(fromField);
  found_ = table.layout().make(table);
  mustValidate_ = mustValidate;
  econ_ = false;
  enteredText_ = entry->text();
  returning_ = false;
  entry->installEventFilter(this);
  // Bound after the window gave the entry its focus: as if it had just been entered.
  if (entry->hasFocus()) CompleteEntry(0, QString());
}

bool AutoCompleter::IsTypingKey(int code, const QString& text) {
  namespace k = rt::key;
  if (code & (k::Ctrl | k::Alt)) return false;
  switch (code) {
    case k::Left:
    case k::Right:
    case k::ShiftLeft:
    case k::ShiftRight:
    case k::End:
    case k::CtrlLeft:
    case k::CtrlRight:
    case k::Delete:
      return false;
    case k::Backspace:
      return true;
    default:
      break;
  }
  return !text.isEmpty() && text.at(0) >= QLatin1Char(' ') && text.at(0) != QChar(0x7f);
}

bool AutoCompleter::FindMatch(const QString& text) {
  found_->clear();
  found_->set(fromField_, rt::Value(text));
  rt::Cursor cursor(*table_, key_);
  cursor.set(*found_);
  if (!cursor.next(*found_)) {
    matched_.clear();
    return false;
  }
  matched_ = found_->get(fromField_).toText();
  const QString typed = rt::clip(text);
  return rt::fold(rt::clip(matched_.left(typed.size()))) == rt::fold(typed) ||
         rt::matchWildcard(matched_, text, Qt::CaseSensitive);
}

// The caret as the completion counts it: the start of the selection when there is one, so that an entry
// entered with all its text selected has nothing left of its caret.
int AutoCompleter::caret() const {
  return entry_->hasSelectedText() ? entry_->selectionStart() : entry_->cursorPosition();
}

void AutoCompleter::setUseField(const QString& value) { use_->set(useField_, rt::Value(value)); }

void AutoCompleter::CompleteEntry(int code, const QString& typedText) {
  if (!IsTypingKey(code, typedText)) {
    saveText_ = entry_->text().left(caret());
    econ_ = true;
    return;
  }
  if (!econ_) return;
  QString search;
  if (code == rt::key::Backspace) {
    // Backspace takes back the completed part (or a typed character) and completes nothing, so the entry
    // keeps what the key left; the next typed character searches again.
    if (!saveText_.isEmpty()) saveText_ = entry_->text();
  } else {
    search = entry_->text().left(caret());
    if (!saveText_.isEmpty())
      saveText_ += search.right(1);
    else
      saveText_ = search;
  }
  if (search == lastSearched_) return;
  if (search.isEmpty()) {
    lastSearched_ = search;
    return;
  }
  if (FindMatch(search)) {
    setUseField(matched_);
    const int at = caret();
    const int length = int(rt::clip(matched_).size());
    if (at < length) {
      entry_->setText(matched_);
      const int start = std::max(at, int(search.size()));
      entry_->setSelection(start, std::max(at, length) - start);
    }
  } else {
    search = saveText_;
    entry_->setText(saveText_);
    entry_->deselect();
    entry_->setCursorPosition(int(saveText_.size()));
    econ_ = false;
  }
  lastSearched_ = search;
}

// A text the user did not change since entering the entry (a stored value) passes as it is. Another text
// that starts no key value is kept: the user either adds it to the table or goes back to the entry.
void AutoCompleter::ValidateEntry() {
  if (!mustValidate_ || (validatingAll_ && validatingAll_())) return;
  const QString typed = entry_->text();
  setUseField(typed);
  if (typed == enteredText_ || rt::isBlank(typed) || FindMatch(typed)) return;
  const int answer = rt::messageBox(notFoundCaption_, notFoundQuestion_.arg(rt::clip(typed)), rt::Icon::Question,
                                    rt::ButtonYes | rt::ButtonNo, rt::ButtonYes);
  if (answer == rt::ButtonYes && addValue(typed)) return;
  returning_ = true;
  QMetaObject::invokeMethod(entry_, [e = entry_] {
    if (e) e->setFocus(Qt::OtherFocusReason);
  }, Qt::QueuedConnection);
}

bool AutoCompleter::addValue(const QString& value) {
  std::unique_ptr<rt::Record> added = table_->layout().make(*table_);
  added->set(fromField_, rt::Value(rt::clip(value)));
  if (table_->add(*added)) return true;
  rt::messageBox(QStringLiteral("Error!"), QStringLiteral("Unable to add - ") + rt::errorMessage());
  return false;
}

bool AutoCompleter::afterEntry(QEvent* event, const std::function<void()>& after) {
  QEvent* outer = resending_;
  resending_ = event;
  QCoreApplication::sendEvent(entry_, event);
  resending_ = outer;
  after();
  // Handled (and passed up to the window where the entry left it) already.
  event->accept();
  return true;
}

bool AutoCompleter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_ || event == resending_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int code = rt::keyCode(*key);
      const QString text = key->text();
      return afterEntry(event, [&] { CompleteEntry(code, text); });
    }
    case QEvent::MouseButtonRelease:
      return afterEntry(event, [&] { CompleteEntry(0, QString()); });
    case QEvent::FocusIn:
      return afterEntry(event, [&] {
        if (!returning_) enteredText_ = entry_->text();
        returning_ = false;
        econ_ = true;
        CompleteEntry(0, QString());
      });
    case QEvent::FocusOut: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      econ_ = false;
      return afterEntry(event, [&] { ValidateEntry(); });
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tvp
