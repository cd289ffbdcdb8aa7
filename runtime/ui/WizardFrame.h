#pragma once
// The frame of a wizard window: a sheet that shows the page of the current step, the buttons "Back",
// "Next" and "Finish" that follow the steps (WizardSteps), and "Cancel". Back and Next move the steps;
// what Finish and Cancel do is the window's own. The window makes the parts where its design has them and
// places or lays them out.
//
//   frame_ = new rt::WizardFrame(steps_, this);
//   place(frame_->sheet(), 0, 0, 280, 152);
//   QWidget* welcome = frame_->addPage("Welcome");              // the page of step 1, and so on
//   frame_->placeButtons(*this, 74, 160, 45, 14, 50);           // Back, Next and Finish in a row
//   connect(frame_->button(rt::WizardFrame::Finish), &QPushButton::clicked, this, &Setup::finish);
//   frame_->show();
//
// On every step Back is enabled where an earlier step can be reached and Next where a later one can;
// Finish is offered on the last step that can be reached (hidden, or disabled where the wizard shows it
// throughout), and there it is the default button unless the step says otherwise; elsewhere Next is.
// No button takes the default from the others by taking the focus: Enter presses the default button.
// Back and Next put the keys into the first entry of the step they move to (Enter still presses the default
// button from there).
#include <QObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <array>
#include <functional>

#include "runtime/ui/WizardSteps.h"

namespace rt {

class Window;

class WizardFrame : public QObject {
  Q_OBJECT

 public:
  enum Button { Back, Next, Finish, Cancel };
  // How Finish shows on a step that does not offer it.
  enum class FinishElsewhere { Hidden, Disabled };

  // Makes the sheet on the window; the frame lives as long as the window.
  WizardFrame(WizardSteps& steps, QWidget* window, FinishElsewhere finish = FinishElsewhere::Hidden);
  ~WizardFrame() override;

  QStackedWidget* sheet() const { return sheet_; }
  // A page on the sheet for the next step.
  QWidget* addPage(const QString& name = {});

  // Makes the button on `parent` the first time (named "Back", "Next", "Finish" or "Cancel", captioned
  // "&Back", "&Next", "&Finish" or "Cancel" unless a caption is given) and returns it; null when it was
  // never made.
  QPushButton* button(Button which, QWidget* parent, const QString& caption = {});
  QPushButton* button(Button which) const { return buttons_[which]; }
  // Makes Back, Next and Finish on the window and places them in a row from x (dialog units), each
  // `width` by `height` and `pitch` from the one before.
  void placeButtons(Window& window, int x, int y, int width, int height, int pitch);

  // Takes what the window's controls hold into the wizard before Back or Next moves it.
  void setBeforeMove(std::function<void()> take) { beforeMove_ = std::move(take); }

  // Shows the page of the current step and sets the buttons for it; the frame does this on every change
  // of step.
  void show();

 private:
  void move(bool forward);
  void keysToPage();

  WizardSteps& steps_;
  QStackedWidget* sheet_;
  FinishElsewhere finishElsewhere_;
  std::array<QPushButton*, 4> buttons_{};
  std::function<void()> beforeMove_;
};

}  // namespace rt
