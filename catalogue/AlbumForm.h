#pragma once
// What the album form does, without its window: the record form on the album table, with the copy of an
// album (" - Copy", no CD identity), a new album dated this year, the media and category lists behind the
// two combos and the checks of its fields, the name swaps, the album's sound and picture files, the disc
// commands (through the disc services), the cascade of the album into its songs, and the re-assignment of
// songs to the album by file number.
//
//   tvp::AlbumForm form(rt::RequestInsert);
//   if (form.open() && form.windowOpened()) {
//     tvp::ALB().Album = "Abbey Road";
//     form.ok();             // checks every field, then stores the album (closeRequested on success)
//   }
//   if (form.mayClose()) form.close();  // a cancelled new album is removed, with its songs if the user agrees
#include <QString>
#include <QStringList>
#include <vector>

#include "catalogue/CatalogueForm.h"
#include "catalogue/FormChoices.h"
#include "foundation/OpenDataFile.h"

namespace tvp {

class AlbumForm : public CatalogueForm {
  Q_OBJECT

 public:
  explicit AlbumForm(int request, QObject* parent = nullptr);
  ~AlbumForm() override;

  // The window has opened: the media and category lists are read (false when one could not be, after
  // warning 35: the window closes).
  bool windowOpened();

  // The index of the album's medium in the media list (-1 for none); the category combo's list, sorted by
  // name.
  int mediaIndex() const;
  const std::vector<CategoryChoice>& categories() const { return categories_; }
  // What the category combo shows: the name of ALB:CategoryID, or what the user typed since.
  const QString& categoryText() const { return categoryText_; }
  void setCategoryText(const QString& text);
  // The combo shows the album's category again (first display, focus, resize, tab change, commands), unless
  // a name typed there has not been accepted yet.
  void showAlbumCategory();

  // The picture the image control shows: the image entry as last accepted.
  const QString& imageShown() const { return imageShown_; }

  // Each control's check when it is accepted; false refuses and keeps the focus on the control.
  bool acceptCategory();
  bool acceptImage();

  void ChooseImage();

  // The disc commands; each is offered only while its disc service is there.
  static bool canReadDisc();
  static bool canFetchEntry();
  // Read CD Information: the disc's identity, disc id and query line into the album, its tracks into the
  // songs of side GLO:Side, and the disc id again with the playing time.
  void ReadCDInformation();
  // Read: the identity only, and whether it changed.
  void ReadIdentity();
  // The CDDB id entry got the focus: an album without a disc id reads the disc.
  void CDDBEntryEntered();
  void GetCDInformation();

  // Songs tab.
  void Cascade();
  void ReassignSongs();

  // A cancelled new album that has songs by now asks first; true when the window may close.
  bool mayClose();

 signals:
  // The songs list is to be read again.
  void songsChanged();

 protected:
  // A member of the album form family on a definition of its own (the album wizards).
  AlbumForm(FormDefinition definition, int request, QObject* parent);
  void prepareInsert() override;

 private:
  static FormDefinition albumDefinition(AlbumForm* form);
  bool loadCategories();
  void assignOne();
  void assignByFileNumber();
  void changed();

  TableUse tables_;
  std::vector<CategoryChoice> categories_;
  QString categoryText_;
  bool categoryTyped_ = false;
  QString imageShown_;
};

// The album table's unique keys in the order a clash is looked for, each named as the user is told it.
std::vector<DuplicateKey> AlbumUniqueKeys();

// A new album that the user gives up (the album form's cancel, the wizard's cancel or close) loses its
// songs with it, but only when the user agrees: with songs on it, the question is asked, and Yes removes
// the album and its songs through the integrity rules. True when the album may go (it had no songs, or it
// is gone with them); false keeps it and its window.
bool GiveUpNewAlbum(qint32 albumId);

}  // namespace tvp
