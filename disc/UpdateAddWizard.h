#pragma once
// The track forms of the add wizards: one scratch track row of the wizard's instance (AW:Instance is
// ThreadInstance) in the "Tracks" window. UpdateAddWizard edits the track's artist, title and time (the
// compilation's tracks); UpdateAddWizardNoArtist its title and time (the single-artist album's).
//
// An add (RequestCode 1) adds the row at once, side 1, as the next track of the instance, and removes it
// again when the form is cancelled; a change (2) writes only when something changed; a delete (3) asks
// and deletes without opening the window. ResponseCode is 1 when the track was stored or deleted;
// SongFormResult is "OK" once OK was pressed, whatever followed, and "Cancel" until then. A time is read
// as the song form reads it: "3:25" is 3 minutes 25 seconds, "25:10:00" 25 hours 10 minutes.
//
//   tvp::AW().clear();
//   rt::RequestCode() = rt::RequestInsert;
//   rt::Procedures::call("UpdateAddWizard");
#include "foundation/RecordForm.h"

namespace tvp {

class AddWizardTrackForm : public RecordForm {
  Q_OBJECT

 public:
  enum Kind { WithArtist, NoArtist };

  AddWizardTrackForm(Kind kind, int request, QObject* parent = nullptr);

 protected:
  void prepareInsert() override;
  bool beforeSave() override;

 private:
  static FormDefinition trackDefinition(Kind kind);
};

int UpdateAddWizard();
int UpdateAddWizardNoArtist();

}  // namespace tvp
