#pragma once
// The album wizards: the album form run as a three-step wizard that enters one new album with its songs
// ("Album Wizard": the kind of album, its data, its songs read from the CD, the clipboard or typed), or
// one album per inserted CD, named from a CDDB entry ("CDDB Wizard": the disc, its data, its songs).
//
// The album is added when the wizard opens, so that songs can be put on it at once; Finish stores what was
// entered into it, and Cancel or any other close removes it with every song of it. The CDDB wizard goes
// back to step 1 after each Finish with a new album for the next disc; closing it keeps the albums stored.
//
// AlbumWizardForm is the wizard without its widgets; AlbumWizardWindow shows it. Widgets: the pages
// "Step1" to "Step3" of "Sheet", each with its "Title"; "ArtistCount" and "DiscCount" (radio groups:
// "SingleArtist", "Compilation", "OneDisc", "MultiDisc", "Cassette"); "ALB:Artist", "ALB:Album",
// "SwapName" and "SwapArtistTitle" (CDDB), "ALB:Media", "CAT:Category", "ALB:FileNumber",
// "ALB:ReleaseDate", "GLO:Side" (album wizard); the songs list "Songs" with "Insert", "Copy", "Change",
// "Delete", "EditAllSongs" and the four moves; "ReadCD"; "NextDisc", "PrintCover" and the picture
// "Clipboard" (album wizard); "SwapArtistTitles" (CDDB); "Cancel", "Back", "Next", "Finish".
//
//   tvp::AlbumWizard(rt::Invocation::Called);   // ResponseCode 1 when an album was stored, in ALB()
#include <QString>

#include "catalogue/AlbumForm.h"
#include "catalogue/AlbumSongList.h"
#include "foundation/RecordFormWindow.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/WizardFrame.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QSpinBox;

namespace tvp {

class BrowseListView;

void AlbumWizard(rt::Invocation how);
void CDDBWizard(rt::Invocation how);

inline const QString kSingleArtistAlbum = QStringLiteral("Single Artist Album");
inline const QString kCompilationAlbum = QStringLiteral("Compilation");
inline const QString kOneDiscOrSide = QStringLiteral("One Disc or Side");
inline const QString kMultiDiscCD = QStringLiteral("Multi-Disc CD");
inline const QString kCassette = QStringLiteral("Cassette");

class AlbumWizardForm : public AlbumForm {
  Q_OBJECT

 public:
  enum class Kind { Album, CDDB };

  // Takes CDPlayerAutoStart (and clears it). The album is added by open().
  explicit AlbumWizardForm(Kind kind, QObject* parent = nullptr);
  ~AlbumWizardForm() override;

  Kind kind() const { return kind_; }
  AlbumSongList& songs() { return songs_; }

  // The window has opened: the five standard categories in an empty category table, the media, category and
  // songs lists. False when a list could not be read (the window closes).
  bool wizardOpened();
  // The CDDB wizard started by the CD player presses Next by itself once its window is open.
  bool nextAtOnce() const { return nextAtOnce_; }

  // Next does the work of the step it leaves, then goes on by one step; Back goes back by one and undoes
  // nothing. Finish is offered on the last step only.
  rt::WizardSteps& steps() { return steps_; }
  int step() const { return steps_.step(); }
  QString stepTitle(int step) const;
  // "Side/Disc:" and "Next Disc or Side": for an album of several discs or sides.
  bool sideShown() const { return sideShown_; }

  // Step 1 of the album wizard: "Number of Artists" and "Number of Discs/Sides".
  QString artists;
  QString discs;
  // The disc: read into the songs of side GLO:Side (album wizard), or read and looked up (CDDB wizard).
  void ReadCD();
  void NextDiscOrSide();
  void SideAccepted(int side);
  static bool canPrintCover();
  void PrintQuickCDCover();
  void LoadFromClipboard();
  // The album's title, file number, category and release date into its songs from side GLO:Side on, and
  // its artist too unless the album is by various artists.
  void ApplyAlbumToSongs();
  // Checks every field, then stores the album; a store that failed keeps the wizard open, the user told.
  void Finish();
  // Whether the last Finish got past the checks of the fields.
  bool checked() const { return checked_; }
  // Removes the album not stored yet with every song of it. False when that could not be done (the user
  // was told); nothing was removed then.
  bool GiveUp();

  // Reads the list of songs again (the album's songs were changed outside it).
  void reloadSongs();

 protected:
  void prepareInsert() override;
  bool beforeSave() override;
  void seriesStored() override;

 private:
  std::vector<rt::WizardSteps::Step> wizardSteps();
  void leaveKindStep();
  bool cdMedia() const;

  Kind kind_;
  AlbumSongList songs_;
  rt::WizardSteps steps_;
  bool sideShown_ = true;
  bool nextAtOnce_ = false;
  bool anotherDisc_ = false;
  bool checked_ = false;
};

class AlbumWizardWindow : public RecordFormWindow {
  Q_OBJECT

 public:
  explicit AlbumWizardWindow(AlbumWizardForm::Kind kind);
  ~AlbumWizardWindow() override;

  AlbumWizardForm& wizard() const { return static_cast<AlbumWizardForm&>(form()); }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* page(int step);
  QPushButton* button(const QString& name, const QString& caption, QWidget* parent, int x, int y, int width,
                      const std::function<void()>& action);
  void buildKind(QWidget* p);
  void buildGeneral(QWidget* p);
  void buildSongs(QWidget* p);
  void takeKind();
  void accepted(const QString& name);
  void focusControl(const QString& name);
  void RefreshForm();
  void showWizard();

  rt::WizardFrame* frame_ = nullptr;
  std::vector<QLabel*> titles_;
  QButtonGroup* artistCount_ = nullptr;
  QButtonGroup* discCount_ = nullptr;
  QComboBox* media_ = nullptr;
  QComboBox* category_ = nullptr;
  QLabel* sideLabel_ = nullptr;
  QSpinBox* side_ = nullptr;
  QPushButton* nextDisc_ = nullptr;
  QPushButton* printCover_ = nullptr;
  QLabel* clipboard_ = nullptr;
  BrowseListView* songView_ = nullptr;
  std::vector<std::pair<QPushButton*, QString>> songButtons_;
  bool opened_ = false;
  bool showing_ = false;
};

}  // namespace tvp
