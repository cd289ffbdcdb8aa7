#pragma once
// The label wizard's behaviour without its window: a new label, pre-added as the label form adds one,
// whose texts are generated from an album or a file number the user picks, edited over six pages (the
// first for the type and the pickers, the second for the general texts, then the CD covers or the
// cassette sides) and stored by Finish. Cancel asks before it gives up a label that differs from the one
// pre-added.
#include <memory>

#include "labels/LabelForm.h"
#include "labels/LabelTexts.h"
#include "runtime/ui/WizardSteps.h"

namespace tvp {

FormDefinition LabelWizardDefinition();

class LabelWizardForm : public LabelForm {
  Q_OBJECT
 public:
  // Holds Album and Tunavist in use while it lives. `fromCurrentAlbum`: the texts are filled from the album
  // in the album buffer as soon as the window has opened.
  LabelWizardForm(int request, bool fromCurrentAlbum, QObject* parent = nullptr);
  ~LabelWizardForm() override;

  // The window has opened: an unset picture position (or the label form's default for one) becomes the
  // layout's own.
  void wizardOpened();
  // The window is on the screen: the texts of the current album, when they were asked for.
  void fillFromCurrentAlbum();

  // The pages: 1 type and source, 2 general, 3 and 4 the CD's front and back cover, 5 and 6 the cassette's
  // sides. Next and Back skip the pages of the other type; Finish is offered on the last page of the
  // label's type, and is the default button on the last cassette page only.
  rt::WizardSteps& steps() { return steps_; }

  // "Select Album" and "Select File Number": the picker, then the texts of what was picked.
  void chooseAlbum();
  void chooseFileNumber();
  // The texts of the stored album with that number, or of the song picked; nothing for album 0.
  void fillFromAlbum(qint32 albumId);
  void fillFromFileNumber(const TunavistRecord& song);

  // Cancel or closing the window: true when the wizard may close, after the user agreed to give up a label
  // that differs from the one pre-added.
  bool mayCancel();

 protected:
  bool primeTry() override;

 private:
  void generated(const LabelSongs& songs);

  bool fromCurrentAlbum_;
  std::unique_ptr<LabelsRecord> added_;
  rt::WizardSteps steps_;
};

}  // namespace tvp
