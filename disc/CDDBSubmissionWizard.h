#pragma once
// The submission wizard "Update Album": four steps in which the user confirms the album (the album of the
// inserted disc is offered first), the e-mail address and mail server, the CDDB category and the revision
// number; Finish stores them and writes and sends the submission (WriteCDDBSubmission).
//
// SubmissionSteps is the wizard without its widgets; the window shows it. Widgets of the window: the
// pages "Step1" ... "Step4"; "ALB:Artist", "ALB:Album", "ALB:FileNumber", "SelectAlbum"; "EmailAddress",
// "SMTPServer"; "CDDBCategory"; "Notice", "Revision"; the buttons "Back", "Next", "Finish", "Cancel".
//
//   rt::Procedures::start("CDDBSubmissionWizard");
#include <QString>

#include "foundation/OpenDataFile.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/WizardFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tvp {

// The categories the drop list offers.
inline const QStringList kSubmissionCategories = {"Rock", "Soundtrack", "Country", "Blues", "Classical", "Data",
                                                  "Folk", "Jazz",  "Misc",       "New Age", "Reggae"};
// The word of the default address and server that Finish refuses.
inline const QString kPlaceholderWord = QStringLiteral("example");

class SubmissionSteps {
 public:
  // Uses Album, Categories and Tunavist, and reads the address, server and category last used.
  SubmissionSteps();

  // Puts the album to submit into ALB(): the inserted disc's album when there is one, else the last album.
  // False when there is none to offer (the user was told); the wizard then closes.
  bool preselect();
  void selectDifferentAlbum();

  rt::WizardSteps& steps() { return steps_; }
  int step() const { return steps_.step(); }
  bool canGoNext() const { return steps_.nextAllowed(); }
  bool canFinish() const { return steps_.finishOffered(); }
  // Does the work of the step it leaves, then moves on (or stays when that work says so).
  void next() { steps_.next(); }
  void back() { steps_.back(); }

  enum class Finish { Done, FixServer, FixEmail };
  // Stores the settings and writes the submission, unless an entry still holds its example value: then
  // the wizard goes back to the step that holds that entry.
  Finish finish();
  // Tells the user which entry Finish refused.
  static void tellWhatToChange(Finish refused);

  QString email;
  QString server;
  QString category;  // as shown
  int revision = 0;

 private:
  static constexpr int kAddressStep = 2;
  // False when the disc in the drive is not the album's: the wizard stays on the album's step.
  bool leaveAlbumStep();
  void categoryFromAlbum();

  TableUse tables_;
  rt::WizardSteps steps_;
};

class CDDBSubmissionWizardWindow : public rt::Window {
  Q_OBJECT

 public:
  CDDBSubmissionWizardWindow();
  SubmissionSteps& steps() { return steps_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void take();
  void redisplay();

  SubmissionSteps steps_;
  rt::WizardFrame* frame_;
  QLabel* artist_;
  QLabel* album_;
  QLabel* fileNumber_;
  QLineEdit* email_;
  QLineEdit* server_;
  QComboBox* category_;
  QSpinBox* revision_;
  bool opened_ = false;
};

void CDDBSubmissionWizard(rt::Invocation how);

}  // namespace tvp
