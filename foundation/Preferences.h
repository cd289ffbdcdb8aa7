#pragma once
// The settings dialog: most settings on eight tabs, each control bound straight to its setting. OK
// stores them in the main settings file (and the disc-lookup program's automatic mode in
// ".\CDLOOKUP.INI"), Cancel reloads them from the file, the close box keeps the edits for this run only.
// The Housekeeping tab starts the repair jobs and the file manager. While the setup has not been
// completed the setup wizard runs instead.
//
//   tvp::Preferences();      // called on the frame's thread; returns when the dialog has closed
#include <QString>

#include "foundation/SettingsPages.h"
#include "runtime/ui/Window.h"

class QLineEdit;
class QTabWidget;
class QVBoxLayout;

namespace tvp {

class PreferencesWindow : public rt::Window {
  Q_OBJECT

 public:
  PreferencesWindow();

  void ok();
  void cancel();
  void useSetupWizard();

  void createAlbums();
  void testLinks();
  void massModifications();
  void fileManager();
  void browseLogo();

 private:
  QVBoxLayout* tab(const QString& name);
  void fitTabs();

  QTabWidget* sheet_;
  SettingBindings bindings_;
  QString chosenName_;
  QString shownName_;
  QLineEdit* logo_ = nullptr;
};

void Preferences(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
