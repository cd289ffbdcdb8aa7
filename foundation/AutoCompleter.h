#pragma once
// Completes the text typed into an entry from the values of a key: while the user types, the entry shows
// the first key value that starts with what was typed, the added part selected so that the next keystroke
// replaces it. A character after which nothing matches leaves exactly the typed characters and pauses
// completion until the caret is moved (arrows, End, Delete, the mouse) or the entry is entered again.
// With must-validate on, leaving the entry with a new text that starts no key value asks whether to add it
// to the table: Yes adds it and lets the focus go, No returns the focus to the entry with the text kept.
// The window's OK pass, which validates every control, asks nothing; nor does leaving the entry with the
// text it held when it was entered.
//
//   tvp::AutoCompleter artists;                       // one per window, owned by it
//   artists.Setup(tvp::ALB(), "ALB:Artist", artistEntry, "ART:Artist", "ART:K_Artist", tvp::Artists, true);
//   artists.setValidatingAll([&] { return form.validatingAll(); });
//
// The completer watches the entry's own events (keys, mouse, focus), so it works on any QLineEdit. The
// text last searched is kept per completer, so two windows completing the same prefix each complete it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QEvent;
class QLineEdit;

namespace rt {
class Record;
class Table;
}  // namespace rt

namespace tvp {

class AutoCompleter : public QObject {
  Q_OBJECT

 public:
  explicit AutoCompleter(QObject* parent = nullptr);
  ~AutoCompleter() override;

  // Binds the entry, the field of a record buffer that receives the completed value (the field behind the
  // entry), and the table, key and key field searched. Uses the table while bound.
  void Setup(rt::Record& use, const QString& useField, QLineEdit* entry, const QString& fromField,
             const QString& key, rt::Table& table, bool mustValidate);
  // While this returns true the window validates all of its controls: leaving the entry checks nothing.
  void setValidatingAll(std::function<bool()> validating) { validatingAll_ = std::move(validating); }
  // The question asked for a text that starts no key value; %1 is the text.
  void setNotFoundQuestion(const QString& caption, const QString& question) {
    notFoundCaption_ = caption;
    notFoundQuestion_ = question;
  }

  // True when a key value at or after the text (in key order) starts with it, letter case aside, or
  // matches it as a wildcard pattern; the value is then matched().
  bool FindMatch(const QString& text);
  const QString& matched() const { return matched_; }

  // Whether a key (rt::key code, with the character it typed) goes on completing: not a key that typed
  // nothing or was held with Ctrl or Alt, nor the caret keys Left, Right, Shift+Left, Shift+Right, End,
  // Ctrl+Left, Ctrl+Right and Delete. Backspace is typing.
  static bool IsTypingKey(int keyCode, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CompleteEntry(int keyCode, const QString& text);
  void ValidateEntry();
  bool addValue(const QString& value);
  void setUseField(const QString& value);
  // Lets the entry handle an event first, then runs `after`.
  bool afterEntry(QEvent* event, const std::function<void()>& after);
  int caret() const;

  QPointer<QLineEdit> entry_;
  // The entry as the events name it; only compared, since while it is being destroyed it is no QLineEdit.
  const QObject* watched_ = nullptr;
  rt::Record* use_ = nullptr;
  int useField_ = -1;
  rt::Table* table_ = nullptr;
  int key_ = -1;
  int fromField_ = -1;
  std::unique_ptr<rt::Record> found_;
  bool mustValidate_ = false;
  bool econ_ = false;
  QString saveText_;
  QString lastSearched_;
  QString matched_;
  QString enteredText_;     // what the entry held when it was last entered
  bool returning_ = false;  // the focus goes back to the entry after a refused text
  QString notFoundCaption_ = QStringLiteral("Not in the list");
  QString notFoundQuestion_ = QStringLiteral("\"%1\" is not in the list.\n\nAdd it to the list?");
  std::function<bool()> validatingAll_;
  QEvent* resending_ = nullptr;  // the event the entry is handling first
};

}  // namespace tvp
