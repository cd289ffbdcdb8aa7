/*
 * Keeps the wizard's numbered texts and its saved-query file name in one process-wide state, built
 * on first use, so the setters work even when called while other files' static objects are being
 * initialised.
 */
#include "runtime/ui/QueryWizardTexts.h"

#include <QHash>

namespace rt {
namespace {

struct State {
  QHash<int, QString> texts;
  QString fileName;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void QueryWizardTexts::set(int number, const QString& text) { state().texts.insert(number, text); }

bool QueryWizardTexts::has(int number) { return state().texts.contains(number); }

QString QueryWizardTexts::text(int number, const QString& fallback) { return state().texts.value(number, fallback); }

void QueryWizardTexts::setFileName(const QString& name) { state().fileName = name; }

QString QueryWizardTexts::fileName() { return state().fileName; }

}  // namespace rt
