#include "runtime/ui/WizardFrame.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "runtime/ui/Window.h"

namespace rt {
namespace {

bool takesText(const QWidget* w) {
  const auto* combo = qobject_cast<const QComboBox*>(w);
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) || (combo && combo->isEditable());
}

// The first control of the page, in the order Tab goes, that the user can type into.
QWidget* firstEntry(QWidget* page) {
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    // An entry's inner parts (a spin box's line, an editable combo's line) stand for the entry.
    for (QWidget* up = w; up != page; up = up->parentWidget())
      if (takesText(up)) return up;
  }
  return nullptr;
}

}  // namespace

WizardFrame::WizardFrame(WizardSteps& steps, QWidget* window, FinishElsewhere finish)
    : QObject(window), steps_(steps), sheet_(new QStackedWidget(window)), finishElsewhere_(finish) {
  connect(&steps_, &WizardSteps::stepChanged, this, &WizardFrame::show);
  connect(&steps_, &WizardSteps::moved, this, &WizardFrame::keysToPage);
}

WizardFrame::~WizardFrame() = default;

QWidget* WizardFrame::addPage(const QString& name) {
  auto* page = new QWidget(sheet_);
  page->setObjectName(name);
  sheet_->addWidget(page);
  return page;
}

QPushButton* WizardFrame::button(Button which, QWidget* parent, const QString& caption) {
  QPushButton*& b = buttons_[which];
  if (b) return b;
  static const char* const names[] = {"Back", "Next", "Finish", "Cancel"};
  const QString name = QString::fromLatin1(names[which]);
  b = new QPushButton(!caption.isEmpty() ? caption : which == Cancel ? name : QLatin1Char('&') + name, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  if (which == Back || which == Next) connect(b, &QPushButton::clicked, this, [this, which] { move(which == Next); });
  return b;
}

void WizardFrame::placeButtons(Window& window, int x, int y, int width, int height, int pitch) {
  for (const Button which : {Back, Next, Finish}) {
    window.place(button(which, &window), x, y, width, height);
    x += pitch;
  }
}

void WizardFrame::move(bool forward) {
  if (beforeMove_) beforeMove_();
  if (forward)
    steps_.next();
  else
    steps_.back();
}

// Back or Next pressed: the keys typed next go into the step that now shows, not to the button, unless the
// step's own work put them into it already. A step the user types nothing into leaves them on the button.
void WizardFrame::keysToPage() {
  QWidget* page = sheet_->currentWidget();
  if (!page) return;
  QWidget* focus = sheet_->window()->focusWidget();
  if (focus && page->isAncestorOf(focus) && focus->isVisible()) return;
  QWidget* entry = firstEntry(page);
  if (!entry) return;
  entry->setFocus(Qt::TabFocusReason);
  // As Tab into it would, also when the window gets the focus only later (its activation selects nothing).
  if (auto* line = qobject_cast<QLineEdit*>(entry)) line->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(entry)) spin->selectAll();
  else if (auto* combo = qobject_cast<QComboBox*>(entry); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
}

void WizardFrame::show() {
  sheet_->setCurrentIndex(steps_.step() - 1);
  if (QPushButton* back = buttons_[Back]) back->setEnabled(steps_.backAllowed());
  const bool offered = steps_.finishOffered();
  const bool finishDefault = steps_.finishDefault();
  // The one that stops being the default goes first: making a button the default takes it from the rest.
  if (QPushButton* finish = buttons_[Finish]) {
    if (!finishDefault) finish->setDefault(false);
    finish->setEnabled(offered);
    finish->setVisible(offered || finishElsewhere_ == FinishElsewhere::Disabled);
  }
  if (QPushButton* next = buttons_[Next]) {
    next->setEnabled(steps_.nextAllowed());
    next->setDefault(!finishDefault);
  }
  if (QPushButton* finish = buttons_[Finish]; finish && finishDefault) finish->setDefault(true);
}

}  // namespace rt
