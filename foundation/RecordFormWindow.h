#pragma once
// The window of an update form: it shows the form's controls, passes OK, Cancel, the recall key and the
// window's own events to its RecordForm and shows what the form holds. Entries write their text into
// their field as it is typed, so the record buffer is always what the window shows.
//
//   tvp::RecordFormWindow w("UpdateCategories",
//                           [](int request) { return std::make_unique<tvp::RecordForm>(CategoryForm(), request); });
//   w.setWindowTitle("Update Categories");
//   w.setDesignSize(193, 56);
//   w.prompt("&Category:", w.entry("CAT:Category", 50, 8, 135, 10), 8, 9);
//   w.okButton(91, 36, 45, 14);
//   w.cancelButton(140, 36, 45, 14);
//   w.runForm();       // a delete, or an insert that could not be numbered, never shows the window
//
// When the window is placed at its design size, that size becomes its minimum (unless the member says
// otherwise), the control positions are recorded for resizing in form mode and the position is restored
// from the procedure's section; at the first show Tab is set to walk the controls in reading order, the
// caption is set for the request and the first control gets the focus.
//
// A text that an entry's picture cannot read (a time "2:110", a date "Ella", a number "ten") goes into no
// field: the field keeps the last value typed that read. Leaving the entry for another control of the
// window, or OK, refuses it as a rejected entry is refused: a beep, and the entry has the focus again with
// its text selected (its tab brought forward); an empty entry is no value and passes. A control may read
// its entry its own way (FormControl::reader; a song's time).
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/RecordForm.h"
#include "foundation/ControlLayout.h"
#include "runtime/ui/Window.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tvp {

class AutoCompleter;

class RecordFormWindow : public rt::Window {
  Q_OBJECT

 public:
  using FormFactory = std::function<std::unique_ptr<RecordForm>(int request)>;

  // The window takes the request from RequestCode (rt::Window) and hands it to the form it makes.
  RecordFormWindow(const QString& procedure, const FormFactory& makeForm, QWidget* parent = nullptr);
  ~RecordFormWindow() override;

  RecordForm& form() const { return *form_; }

  // --- building the window (dialog units)
  // An entry on a control of the form (by its name), its text bound to the control's field; on the window,
  // or on a page (a tab) of it.
  QLineEdit* entry(const QString& control, int x, int y, int width, int height, QWidget* page = nullptr);
  // Binds an entry or a multi-line text made elsewhere, named after a control of the form, to the control's
  // field as entry() does; a text picture limits how much can be typed.
  void bind(QLineEdit* entry);
  void bind(QPlainTextEdit* text);
  // A prompt for a control, beside it on the same page; its "&" letter moves the focus to the buddy.
  QLabel* prompt(const QString& text, QWidget* buddy, int x, int y);
  QPushButton* okButton(int x, int y, int width, int height);
  // A button made elsewhere becomes the form's OK.
  void setOkButton(QPushButton* ok);
  QPushButton* cancelButton(int x, int y, int width, int height);
  QPushButton* helpButton(int x, int y, int width, int height);
  // The window keeps no minimum size (the song form's).
  void setNoMinimumSize() { minimumIsDesign_ = false; }
  // The window neither restores nor saves a position.
  void setKeepsNoPosition() { keepsPosition_ = false; }
  // Completes the entry of a control from a key of a table (see AutoCompleter); the window's OK pass, and
  // a click on OK or Cancel that takes the focus from the entry, leave its must-validate check out.
  AutoCompleter* completeFrom(const QString& control, rt::Table& table, const QString& key, const QString& fromField,
                              bool mustValidate);

  // Opens the form; runs the window (called: modal, on this logical thread; started: made with new, not
  // modal, deleted when it closes) only when the form says it is to open. Returns the response (0 for a
  // started window that opened).
  int runForm(rt::Invocation how = rt::Invocation::Called);

  void done(int result) override;

 protected:
  // The user left a control of the form for another of its controls: its own check runs, except on the way
  // to OK (whose pass checks it) or Cancel, and a refused control gets the focus back. True when the check ran.
  bool checkControlLeft(const QString& name);
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Bound {
    QPointer<QWidget> control;  // a QLineEdit or a QPlainTextEdit
    QString field;              // "CAT:Category"
    QString picture;
    bool storedDate = false;    // the field holds a year or a day number
    std::function<std::optional<rt::Value>(const QString&)> reader;  // FormControl::reader
    // While the entry's text does not read: the value the field kept, which a redisplay leaves to the text.
    std::optional<rt::Value> kept;
    // An entry with a reader: the value whose text the window last showed in it.
    std::optional<rt::Value> shownValue;
    QString text(const rt::Value& value) const;
    rt::Value value(const QString& text) const;
    bool reads(const QString& text) const;
    QString shown() const;
  };
  const FormControl* control(const QString& name) const;
  // What a control named after a control of the form is bound to; none when it edits no field.
  std::optional<Bound> binding(QWidget* control) const;
  void store(Bound& b, const QString& text);
  Bound* bound(const QObject* control);
  // The user left the control for another of this window's controls, not for OK (whose pass checks it),
  // Cancel or another window.
  bool leftForAnotherControl() const;
  // False, after the beep, when the entry of that name holds a text its picture cannot read.
  bool typedTextReads(const QString& name);
  void redisplay();
  void okPressed();
  // An entry with a reader that was left shows what it read, through its picture.
  void showRead(Bound& b);
  void focus(const QString& control);
  bool validatingAll() const;

  std::unique_ptr<RecordForm> form_;
  std::vector<Bound> bound_;
  QPointer<QPushButton> ok_;
  QPointer<QPushButton> cancelButton_;
  ControlLayout layout_;
  bool minimumIsDesign_ = true;
  bool keepsPosition_ = true;
  bool opened_ = false;
  bool showing_ = false;
  bool checking_ = false;
};

}  // namespace tvp
