#include "runtime/ui/WizardFrame.h"

#include "runtime/ui/Window.h"

namespace rt {

WizardFrame::WizardFrame(WizardSteps& steps, QWidget* window, FinishElsewhere finish)
    : QObject(window), steps_(steps), sheet_(new QStackedWidget(window)), finishElsewhere_(finish) {
  connect(&steps_, &WizardSteps::stepChanged, this, &WizardFrame::show);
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
