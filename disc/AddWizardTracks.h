#pragma once
// The track list of an add wizard: the scratch rows of the wizard's instance (ThreadInstance), side 1, in
// track order, changed through the wizard's track form, kept in running order by four moves, walked
// through one after another by Edit All Songs, and filled from the inserted CD.
//
//   tvp::AddWizardTracks tracks(tvp::AddWizardKind::Compilation);
//   tracks.list().windowOpened();            // the first page
//   tracks.list().press("MoveTop");          // the selected track becomes track 1
//
// Buttons by name: the family's "Insert" (captioned "&Add"; a completed add opens the form again for the
// next track), "Change", "Delete", and "MoveUp", "MoveTop", "MoveDown", "MoveBottom", "ReadCD", "EditAll".
#include <QObject>

#include "foundation/PageLoadedBrowse.h"
#include "disc/AddWizardFinish.h"
#include "runtime/expr/Bindings.h"

namespace tvp {

class AddWizardTracks : public QObject {
  Q_OBJECT

 public:
  enum Move { UpOne, ToTop, DownOne, ToBottom };

  explicit AddWizardTracks(AddWizardKind kind, QObject* parent = nullptr);
  ~AddWizardTracks() override;

  PageLoadedBrowse& list() { return *list_; }
  // The caption of a button by name (a move button's tip).
  QString caption(const QString& name) const;

  void MoveTrack(Move move);
  void EditAllSongs();
  void ReadCompactDiscInformation();

 private:
  BrowseDefinition definition();
  void CallTrackForm();
  QString trackForm() const;

  AddWizardKind kind_;
  rt::Bindings names_;
  PageLoadedBrowse* list_ = nullptr;
};

}  // namespace tvp
