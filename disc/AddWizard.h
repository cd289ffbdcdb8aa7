#pragma once
// The add wizards: a whole album entered in one window. AddSingleArtist ("Add Album by Single Artist")
// has one artist for the album and its songs; AddCompilation ("Add Compilation") files the album under
// "Various" and gives each track its own artist. Both return ResponseCode 2: after OK they close through
// their own Cancel.
//
// Widgets: the sheet "Sheet" with the tabs "&General" (the entries "TUN:Artist" (single artist only),
// "TUN:Album", "TUN:ReleaseDate", "TUN:FileNumber", the combos "CAT:Category" and "TUN:Media") and
// "&Songs" (the list "Tracks" with "Insert", "Change", "Delete", "MoveUp", "MoveTop", "MoveDown",
// "MoveBottom", "ReadCD", "EditAll"); "OK", "Cancel" and the check box "AddToAlbums".
#include <QPointer>
#include <vector>

#include "foundation/RecordFormWindow.h"
#include "disc/AddWizardForm.h"
#include "disc/AddWizardTracks.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace tvp {

class BrowseListView;

class AddWizardWindow : public RecordFormWindow {
  Q_OBJECT

 public:
  explicit AddWizardWindow(AddWizardKind kind);
  ~AddWizardWindow() override;

  AddWizardForm& wizard() const { return static_cast<AddWizardForm&>(form()); }
  AddWizardTracks& tracks() const { return *tracks_; }

  // Opens the wizard as called or started.
  int runWizard(rt::Invocation how);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void buildSongs(QWidget* page);
  QComboBox* combo(const QString& name, QWidget* page, int x, int y, int width);
  void showWizard();
  void refresh();
  void accepted(const QString& name);

  AddWizardTracks* tracks_;
  QTabWidget* sheet_ = nullptr;
  QComboBox* media_ = nullptr;
  QComboBox* category_ = nullptr;
  QCheckBox* addToAlbums_ = nullptr;
  QPushButton* cancel_ = nullptr;
  BrowseListView* trackView_ = nullptr;
  std::vector<std::pair<QPushButton*, QString>> trackButtons_;
  bool opened_ = false;
  bool refused_ = false;  // the wizard could not open and closes
  bool showing_ = false;
  bool checking_ = false;
};

int AddSingleArtist(rt::Invocation how);
int AddCompilation(rt::Invocation how);

}  // namespace tvp
