#pragma once
// The steps of a wizard without its widgets: which step is current, where Back and Next lead, whether
// Finish is offered, and what a step does as the wizard arrives on it and leaves it. Steps count from 1.
//
//   rt::WizardSteps steps({{.check = [&] { return !name.isEmpty(); }, .leave = [&] { readDisc(); }},
//                          {.skipped = [&] { return cassette; }},
//                          {}});
//   steps.next();          // the check, the work of step 1, then step 2 (or 3 for a cassette)
//
// WizardFrame shows the steps: a page each, and the buttons "Back", "Next" and "Finish".
#include <QObject>
#include <functional>
#include <vector>

namespace rt {

class WizardSteps : public QObject {
  Q_OBJECT

 public:
  struct Step {
    // Before Next leaves the step: false keeps the wizard on it (the check has told the user why, and put
    // the focus where the user is to mend it).
    std::function<bool()> check;
    // The work of the step, done as Next leaves it; Back undoes nothing and does no work.
    std::function<void()> leave;
    // Done as the wizard arrives on the step, whichever way it came.
    std::function<void()> enter;
    // Next and Back pass over the step while this holds.
    std::function<bool()> skipped;
    // Where Finish is offered, it is the default button; otherwise Next stays the default.
    bool finishDefault = true;
  };

  explicit WizardSteps(std::vector<Step> steps, QObject* parent = nullptr);
  // Steps that do nothing of their own.
  explicit WizardSteps(int count, QObject* parent = nullptr);
  ~WizardSteps() override;

  int step() const { return step_; }
  int count() const { return int(steps_.size()); }

  // Back leads to an earlier step that is not passed over, Next to a later one.
  bool backAllowed() const { return following(-1) != 0; }
  bool nextAllowed() const { return following(+1) != 0; }
  // Finish is offered on the last step that can be reached.
  bool finishOffered() const { return !nextAllowed(); }
  bool finishDefault() const;

  // The step's check and its work, then the next step not passed over. False when Next is not allowed or
  // the check refused.
  bool next();
  // The nearest earlier step not passed over; false when there is none.
  bool back();
  // Straight to a step, as the wizard itself moves (back to the first step after a store, to the step of
  // a refused entry).
  void goTo(int step);

 signals:
  // Any change of the current step.
  void stepChanged();
  // Next or Back moved the wizard (after stepChanged).
  void moved();

 private:
  // The first step from the current one in that direction that is not passed over; 0 when there is none.
  int following(int direction) const;
  void arrive(int step);

  std::vector<Step> steps_;
  int step_ = 1;
};

}  // namespace rt
