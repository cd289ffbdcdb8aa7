#include "foundation/RecordFormWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include "foundation/AutoCompleter.h"
#include "foundation/DateTexts.h"
#include "foundation/Tables.h"
#include "runtime/expr/Compare.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/values/Text.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/TabOrder.h"
#include "runtime/ui/KeyRouter.h"
#include "runtime/values/Picture.h"
#include "runtime/values/UnknownName.h"

namespace tvp {

namespace {

// The record buffer a field name ("CAT:Category") belongs to, on this logical thread.
rt::Record* bufferOf(const QString& field) { return &FieldNamed(field).buffer(); }

}  // namespace

RecordFormWindow::RecordFormWindow(const QString& procedure, const FormFactory& makeForm, QWidget* parent)
    : rt::Window(procedure, parent), form_(makeForm(request())) {
  connect(form_.get(), &RecordForm::redisplay, this, &RecordFormWindow::redisplay);
  connect(form_.get(), &RecordForm::focusControl, this, &RecordFormWindow::focus);
  connect(form_.get(), &RecordForm::closeRequested, this, [this] { done(QDialog::Accepted); });
  form_->setTypedCheck([this](const QString& name) { return typedTextReads(name); });
  whenPlaced([this] {
    if (minimumIsDesign_) setMinimumSize(designSize().isValid() ? designSize() : size());
    SaveControlLayout(layout_, this, FormLayout);
    if (keepsPosition_) keepPosition();
    ResizeControls(layout_);
  });
}

RecordFormWindow::~RecordFormWindow() = default;

const FormControl* RecordFormWindow::control(const QString& name) const {
  for (const FormControl& c : form_->definition().controls)
    if (c.name == name) return &c;
  return nullptr;
}

QLineEdit* RecordFormWindow::entry(const QString& name, int x, int y, int width, int height, QWidget* page) {
  auto* e = new QLineEdit(page ? page : this);
  e->setObjectName(name);
  place(e, x, y, width, height);
  bind(e);
  return e;
}

std::optional<RecordFormWindow::Bound> RecordFormWindow::binding(QWidget* w) const {
  // A widget bound under a name the form does not define, or to a field no table declares, would show
  // nothing and keep nothing typed into it: a fault of the window's code.
  const FormControl* c = control(w->objectName());
  if (!c) throw rt::UnknownName(w->objectName(), objectName());
  if (c->field.isEmpty()) return std::nullopt;
  FieldNamed(c->field);
  return Bound{w, c->field, c->picture, HoldsStoredDate(c->field), c->reader};
}

QString RecordFormWindow::Bound::text(const rt::Value& value) const {
  return storedDate ? StoredDateText(qint32(value.toInt()), picture) : rt::formatPicture(value, picture);
}

rt::Value RecordFormWindow::Bound::value(const QString& text) const {
  if (reader) return reader(text).value_or(rt::Value(0));
  return storedDate ? StoredDateValue(text, picture) : rt::deformatPicture(text, picture);
}

bool RecordFormWindow::Bound::reads(const QString& text) const {
  if (reader) return reader(text).has_value();
  if (storedDate) return rt::isBlank(text) || value(text).toInt() != 0;
  return rt::fitsPicture(text, picture);
}

QString RecordFormWindow::Bound::shown() const {
  if (auto* e = qobject_cast<QLineEdit*>(control)) return e->text();
  if (auto* t = qobject_cast<QPlainTextEdit*>(control)) return t->toPlainText();
  return QString();
}

void RecordFormWindow::store(Bound& b, const QString& text) {
  if (showing_) return;
  rt::Record* buffer = bufferOf(b.field);
  if (!b.reads(text)) {
    if (!b.kept) b.kept = buffer->get(b.field);
    return;
  }
  b.kept.reset();
  // The text as the window showed it: the value it showed, whatever of it the picture leaves out.
  const bool asShown = b.reader && b.shownValue && text == b.text(*b.shownValue);
  buffer->set(b.field, asShown ? *b.shownValue : b.value(text));
}

RecordFormWindow::Bound* RecordFormWindow::bound(const QObject* control) {
  for (Bound& b : bound_)
    if (b.control == control) return &b;
  return nullptr;
}

bool RecordFormWindow::typedTextReads(const QString& name) {
  for (const Bound& b : bound_)
    if (b.control && b.control->objectName() == name && !b.reads(b.shown())) {
      rt::beep();
      return false;
    }
  return true;
}

void RecordFormWindow::bind(QLineEdit* e) {
  e->installEventFilter(this);
  const std::optional<Bound> b = binding(e);
  if (!b) return;
  const rt::Picture picture(b->picture);
  if (picture.kind() == rt::Picture::Kind::Text) rt::limitWidth(e, picture.width());
  bound_.push_back(*b);
  connect(e, &QLineEdit::textChanged, this, [this, e](const QString& text) {
    if (Bound* b = bound(e)) store(*b, text);
  });
}

void RecordFormWindow::bind(QPlainTextEdit* t) {
  t->installEventFilter(this);
  const std::optional<Bound> b = binding(t);
  if (!b) return;
  const rt::Picture picture(b->picture);
  const int width = picture.kind() == rt::Picture::Kind::Text ? picture.width() : 0;
  bound_.push_back(*b);
  connect(t, &QPlainTextEdit::textChanged, this, [this, t, width] {
    if (showing_) return;
    QString text = t->toPlainText();
    if (width > 0 && rt::characters(text) > width) {
      text = rt::cut(text, width);
      showing_ = true;
      t->setPlainText(text);
      t->moveCursor(QTextCursor::End);
      showing_ = false;
    }
    if (Bound* b = bound(t)) store(*b, text);
  });
}

QLabel* RecordFormWindow::prompt(const QString& text, QWidget* buddy, int x, int y) {
  auto* label = new QLabel(text, buddy->parentWidget());
  label->setBuddy(buddy);
  place(label, x, y, 0, 10);
  return label;
}

QPushButton* RecordFormWindow::okButton(int x, int y, int width, int height) {
  auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  place(ok, x, y, width, height);
  setOkButton(ok);
  return ok;
}

// OK is the default button whatever has the keys. A button that becomes the default as it gets the keys (a
// dialog's, unless told otherwise) stops being it as they leave; a window of its own then makes OK the default
// again, but inside the frame the toolkit finds no dialog to do so, and Return would do nothing after OK had
// the keys (its letter gives them to it there).
void RecordFormWindow::setOkButton(QPushButton* ok) {
  ok->setAutoDefault(false);
  ok->setDefault(true);
  // On the form, so that a window whose OK does something else takes it away with the form's (the add wizard).
  connect(ok, &QPushButton::clicked, form_.get(), [this] { okPressed(); });
  ok_ = ok;
}

// What is typed at once after OK is meant for where closing the form leads (the list), never for this record:
// when OK neither closes the form nor stores a record of a series, the keys held since are dropped, as the
// message that said why would have taken them.
void RecordFormWindow::okPressed() {
  const int stored = form_->stored();
  form_->ok();
  if (isVisible() && form_->stored() == stored && rt::dropHeldKeys()) rt::beep();
}

QPushButton* RecordFormWindow::cancelButton(int x, int y, int width, int height) {
  auto* cancel =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setAutoDefault(false);
  place(cancel, x, y, width, height);
  cancelButton_ = cancel;
  connect(cancel, &QPushButton::clicked, form_.get(), &RecordForm::cancel);
  return cancel;
}

QPushButton* RecordFormWindow::helpButton(int x, int y, int width, int height) {
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  help->setObjectName(QStringLiteral("Help"));
  help->setAutoDefault(false);
  place(help, x, y, width, height);
  connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
  return help;
}

AutoCompleter* RecordFormWindow::completeFrom(const QString& name, rt::Table& table, const QString& key,
                                              const QString& fromField, bool mustValidate) {
  const FormControl* c = control(name);
  auto* e = findChild<QLineEdit*>(name);
  if (!c || !e) return nullptr;
  auto* completer = new AutoCompleter(this);
  completer->Setup(*bufferOf(c->field), c->field, e, fromField, key, table, mustValidate);
  // Leaving the entry for Cancel checks nothing either: the form is being given up.
  completer->setValidatingAll(
      [this] { return validatingAll() || (cancelButton_ && QApplication::focusWidget() == cancelButton_); });
  return completer;
}

// A click on OK takes the focus from the entry before OK is pressed: the OK pass follows at once.
bool RecordFormWindow::validatingAll() const {
  return form_->validatingAll() || (ok_ && QApplication::focusWidget() == ok_);
}

int RecordFormWindow::runForm(rt::Invocation how) {
  if (!form_->open()) {
    setResponse(form_->response());
    const int response = form_->response();
    if (how == rt::Invocation::Started) deleteLater();
    return response;
  }
  return run(how);
}

void RecordFormWindow::showEvent(QShowEvent* event) {
  rt::Window::showEvent(event);
  if (opened_) return;
  opened_ = true;
  rt::setReadingTabOrder(this);
  setWindowTitle(form_->caption());
  redisplay();
  if (const QString start = form_->startControl(); !start.isEmpty()) focus(start);
}

void RecordFormWindow::changeEvent(QEvent* event) {
  rt::Window::changeEvent(event);
  if (opened_ && event->type() == QEvent::ActivationChange && isActiveWindow()) redisplay();
}

void RecordFormWindow::resizeEvent(QResizeEvent* event) {
  rt::Window::resizeEvent(event);
  if (opened_) redisplay();
}

// An entry whose text already reads as its field's value keeps its text, caret and selection; so does one
// whose text does not read, until its field is given another value.
void RecordFormWindow::redisplay() {
  showing_ = true;
  for (Bound& b : bound_) {
    if (!b.control) continue;
    const rt::Value value = bufferOf(b.field)->get(b.field);
    auto* e = qobject_cast<QLineEdit*>(b.control);
    auto* t = qobject_cast<QPlainTextEdit*>(b.control);
    const QString shown = e ? e->text() : t->toPlainText();
    if (b.kept && rt::compareValues(*b.kept, value) == 0) continue;
    b.kept.reset();
    const QString text = b.text(value);
    if (b.reader && text == shown) b.shownValue = value;
    if (rt::compareValues(b.value(shown), value) == 0 && b.reads(shown)) continue;
    if (text == shown) continue;
    if (e) e->setText(text);
    else t->setPlainText(text);
    if (b.reader) b.shownValue = value;
  }
  showing_ = false;
}

void RecordFormWindow::showRead(Bound& b) {
  auto* e = qobject_cast<QLineEdit*>(b.control);
  if (!e || rt::isBlank(e->text()) || !b.reads(e->text())) return;
  const rt::Value value = bufferOf(b.field)->get(b.field);
  const QString text = b.text(value);
  b.shownValue = value;
  if (text == e->text()) return;
  showing_ = true;
  e->setText(text);
  showing_ = false;
}

bool RecordFormWindow::leftForAnotherControl() const {
  if (checking_ || !opened_ || validatingAll()) return false;
  // The control is left for another of this window's, not for another window (a message, another program):
  // the user has not moved on, and a check now would ask again each time the window is left. A window in the
  // frame's area is not a window of its own to Qt, so what holds the focus is asked whether it lies inside.
  const QWidget* to = QApplication::focusWidget();
  return to && isAncestorOf(to) && to != cancelButton_;
}

bool RecordFormWindow::checkControlLeft(const QString& name) {
  auto* entry = findChild<QLineEdit*>(name);
  Bound* b = entry ? bound(entry) : nullptr;
  // Left for another of this window's controls, OK among them: the entry shows what it read.
  const QWidget* to = QApplication::focusWidget();
  if (b && b->reader && opened_ && !checking_ && to && to != entry && isAncestorOf(to)) showRead(*b);
  if (!leftForAnotherControl()) return false;
  // A text that does not read is refused as the entry is left; its check waits for a value.
  if (b && !b->reads(entry->text())) return false;
  const FormControl* c = control(name);
  if (!c || !c->accepted) return false;
  checking_ = true;
  const bool ok = c->accepted();
  checking_ = false;
  if (!ok) QTimer::singleShot(0, this, [this, name] { focus(name); });
  return true;
}

// A control on a tab that is not shown has its tab brought forward.
void RecordFormWindow::focus(const QString& name) {
  if (auto* w = findChild<QWidget*>(name)) {
    for (QWidget* page = w; page && page != this; page = page->parentWidget()) {
      auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
      if (const int tab = tabs ? tabs->indexOf(page) : -1; tab >= 0 && tabs->isTabVisible(tab)) tabs->setCurrentIndex(tab);
    }
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
  }
}

void RecordFormWindow::done(int result) {
  form_->close();
  setResponse(form_->response());
  FreeControlLayout(layout_);
  rt::Window::done(result);
}

bool RecordFormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !showing_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    const Bound* b = bound(watched);
    // Tabbed onto, OK is not pressed yet; clicked or by its key, its pass refuses the text.
    const bool leaving = byTab && QApplication::focusWidget() == ok_ ? !checking_ && opened_ && !form_->validatingAll()
                                                                     : leftForAnotherControl();
    if (b && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !b->reads(b->shown()) &&
        leaving) {
      rt::beep();
      QTimer::singleShot(0, this, [this, name = watched->objectName()] { focus(name); });
    }
  }
  if (event->type() == QEvent::KeyPress && form_->definition().recallKey != 0 &&
      rt::keyCode(*static_cast<QKeyEvent*>(event)) == form_->definition().recallKey) {
    form_->RecallField(watched->objectName());
    return true;
  }
  return rt::Window::eventFilter(watched, event);
}

}  // namespace tvp
