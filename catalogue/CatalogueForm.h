#pragma once
// What the song form and the album form do alike, each on its own record buffer: the medium chosen from
// the media list, the rating, the sound file with its three play buttons, and the swaps of the artist's
// name and of artist and title.
//
//   class SongForm : public CatalogueForm { ... CatalogueForm(definition, request, &songEntries, parent) ... };
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/RecordForm.h"

namespace tvp {

// The entries a song and an album both have, in this logical thread's buffer of the form's table.
struct CatalogueEntries {
  rt::Str<50>& artist;
  rt::Str<50>& title;  // the song's title, the album's name
  rt::Str<20>& media;
  rt::Str<128>& soundFile;
  quint8& rating;
};

class CatalogueForm : public RecordForm {
  Q_OBJECT

 public:
  // The media combo's list, sorted by name.
  const QStringList& media() const { return media_; }
  // The three play buttons: on when the sound-file entry was last accepted with a name in it.
  bool playEnabled() const { return playEnabled_; }

  bool acceptMedia();
  bool acceptRating();
  bool acceptSoundFile();

  void SwapArtistName();
  void SwapArtistAndTitle();
  void ChooseSoundFile();
  void PlaySoundFile();
  void PlayWithPlayer();
  void OpenSoundFile();

 protected:
  // A file dialog starts from the name in a buffer of this size.
  static constexpr int StartNameCharacters = 80;

  CatalogueForm(FormDefinition definition, int request, CatalogueEntries (*entries)(), QObject* parent);

  // The start of a member's definition: its procedure, table, captions for an insert and a change, and the
  // key its new records are numbered by.
  static FormDefinition numberedDefinition(const char* procedure, rt::Table& table, const char* insertCaption,
                                           const char* changeCaption, const char* identifierKey);
  // A control on a field of the form's table, named after the field.
  static FormControl fieldControl(const char* field, const char* picture, std::function<bool()> accepted = {});
  // A control's check that runs a member of the form.
  template <class Form, class Member>
  static std::function<bool()> check(Form* form, bool (Member::*f)()) {
    return [form, f] { return (form->*f)(); };
  }

  // A number entry's check: at most `highest`, else warning 10 naming the entry and the range from 0.
  static bool acceptUpTo(int value, int highest, const QString& entry);
  // Reads the media list; the record's medium shows as the list spells it. False after warning 35.
  bool loadMedia();
  // The play buttons follow the sound-file entry as it stands.
  void followSoundFile();

 private:
  CatalogueEntries (*entries_)();
  QStringList media_;
  bool playEnabled_ = false;
};

}  // namespace tvp
