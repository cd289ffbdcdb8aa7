#pragma once
// What an add wizard does, without its window: the record form on the songs table whose album entries
// (artist, album, release date, file number, category, media) every song of the album takes; the category
// box that offers to add an unknown category; the media box; the setting AutoAddToAlbums switched on while
// the wizard is open and read back from the settings file when it closes; and OK, which finishes the
// album (FinishAddWizard) and closes the wizard.
//
// Asked to insert (the song form does), the wizard primes a placeholder song from the album buffer (this
// year, media "CD", the next song number and the album's next track) and adds it at once; it is removed
// when the wizard closes. Without a request (the frame, the Explorer album list) it starts from a cleared
// song with the media "CD" and adds nothing. Either way the songs go on side 1. Change and delete requests
// are refused.
//
//   tvp::AddWizardForm wizard(tvp::AddWizardKind::SingleArtist, rt::RequestInsert);
//   if (wizard.start() && wizard.windowOpened()) {
//     tvp::TUN().Album = "Abbey Road";
//     wizard.pressOk();          // the album and one song per track; closeRequested
//   }
//   if (wizard.mayClose()) wizard.close();
#include <QStringList>
#include <memory>
#include <vector>

#include "catalogue/FormChoices.h"
#include "foundation/RecordForm.h"
#include "disc/AddWizardFinish.h"
#include "disc/AddWizardInstance.h"
#include "foundation/OpenDataFile.h"

namespace tvp {

class AddWizardForm : public RecordForm {
  Q_OBJECT

 public:
  // `request` as the wizard was called with: 0 none, 1 insert, 4 copy (an insert that takes the song in
  // the buffer); 2 and 3 are refused by start().
  AddWizardForm(AddWizardKind kind, int request, QObject* parent = nullptr);
  ~AddWizardForm() override;

  AddWizardKind kind() const { return kind_; }
  QString caption() const;

  // The opening: false when the wizard is not to open (a refused request, a placeholder that could not be
  // added).
  bool start();
  // The window has opened: the wizard takes a number of its own for its tracks and makes it this thread's
  // instance, and the lists are read (false, the user told, when either could not be; the wizard closes).
  bool windowOpened();

  const QStringList& media() const { return media_; }
  const std::vector<CategoryChoice>& categories() const { return categories_; }
  const QString& categoryText() const { return categoryText_; }
  void setCategoryText(const QString& text) { categoryText_ = text; }
  void showSongCategory();

  bool acceptCategory();
  bool acceptMedia();

  // The box "Add Information to Album Database".
  bool addToAlbums() const;
  void setAddToAlbums(bool on);

  // OK: every control's check first, with or without a request; then the finish; then the wizard closes
  // as cancelled. A finish that stored nothing keeps it open.
  void pressOk();
  // The window is asked to close: an insert whose entries were changed asks warning 23 first (No keeps
  // the wizard open). True when it may close.
  bool mayClose();
  // The wizard's tracks go, its tables are released and the stored AutoAddToAlbums read back.
  void ended();

 protected:
  void prepareInsert() override;
  bool primeTry() override;
  bool beforeSave() override;

 private:
  static FormDefinition wizardDefinition(AddWizardKind kind, AddWizardForm* form);
  bool finish();
  bool loadCategories();

  AddWizardKind kind_;
  int asked_;
  bool copy_;
  TableUse tables_;
  AddWizardInstance instance_;
  std::unique_ptr<rt::Record> entry_;     // the song buffer as the caller left it
  std::unique_ptr<rt::Record> snapshot_;  // the form record when the window opened
  QStringList media_;
  std::vector<CategoryChoice> categories_;
  QString categoryText_;
  bool finished_ = false;
};

}  // namespace tvp
