#pragma once
// The first-run wizard: five pages on which a new user chooses the date format, names the user-defined
// key field and picks what opens at start-up; Finish stores these and the other settings in the main
// settings file and marks the setup complete.
//
//   tvp::SetupWizard();                              // called: returns when the wizard has closed
//   tvp::SetupWizard(rt::Invocation::Started);       // the frame's menu: a window of its own
#include <QString>

#include "foundation/SettingsPages.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/WizardFrame.h"

class QVBoxLayout;

namespace tvp {

class SetupWizardWindow : public rt::Window {
  Q_OBJECT

 public:
  static constexpr int Pages = 5;

  // Reloads the settings from the file and shows page 1.
  SetupWizardWindow();

  int page() const { return steps_.step(); }
  // Writes the settings, asks about converting dates on a change to year-only, and closes.
  void finish();

  const QString& chosenDateFormat() const { return chosenName_; }

 private:
  // A page with its picture; its content goes into the layout returned.
  QVBoxLayout* buildPage(const QString& name, const QString& picture);

  SettingBindings bindings_;
  QString chosenName_;
  rt::WizardSteps steps_{Pages};
  rt::WizardFrame* frame_;
};

void SetupWizard(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
