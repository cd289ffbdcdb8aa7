/*
 * Moves a wizard through its steps: next() and back() find their target with following(), and they
 * and goTo() end in arrive(), which sets the step, runs its enter work and only then signals.
 */
#include "runtime/ui/WizardSteps.h"

#include <algorithm>

namespace rt {

WizardSteps::WizardSteps(std::vector<Step> steps, QObject* parent) : QObject(parent), steps_(std::move(steps)) {}

WizardSteps::WizardSteps(int count, QObject* parent) : WizardSteps(std::vector<Step>(size_t(count)), parent) {}

WizardSteps::~WizardSteps() = default;

bool WizardSteps::finishDefault() const { return finishOffered() && steps_[size_t(step_ - 1)].finishDefault; }

int WizardSteps::following(int direction) const {
  // Steps count from 1, so 0 can mean none: from step 1 of three with step 2 skipped, +1 tries 2,
  // then returns 3.
  for (int s = step_ + direction; s >= 1 && s <= count(); s += direction) {
    const Step& candidate = steps_[size_t(s - 1)];
    if (!candidate.skipped || !candidate.skipped()) return s;
  }
  return 0;
}

bool WizardSteps::next() {
  if (!nextAllowed()) return false;
  const Step& leaving = steps_[size_t(step_ - 1)];
  if (leaving.check && !leaving.check()) return false;
  if (leaving.leave) leaving.leave();
  // The work of the step may change which steps follow it.
  const int to = following(+1);
  if (to == 0) return false;
  arrive(to);
  emit moved();
  return true;
}

bool WizardSteps::back() {
  const int to = following(-1);
  if (to == 0) return false;
  arrive(to);
  emit moved();
  return true;
}

// Runs no check or leave work, may land on a skipped step, and emits stepChanged() but not
// moved().
void WizardSteps::goTo(int step) { arrive(std::clamp(step, 1, count())); }

void WizardSteps::arrive(int step) {
  step_ = step;
  const Step& arrived = steps_[size_t(step - 1)];
  if (arrived.enter) arrived.enter();
  emit stepChanged();
}

}  // namespace rt
