/*
 * Carries out the entry checks and commands on a medium, rating, sound file, artist and title,
 * whichever record they belong to. The function passed to the constructor is called anew by each
 * operation that needs the buffer, and its references let assignments land straight in the record.
 * Checks return false to refuse an entry; changes made here are shown by emitting redisplay.
 */
#include "catalogue/CatalogueForm.h"

#include "catalogue/FormChoices.h"
#include "foundation/ShellOpenFile.h"
#include "foundation/SongTexts.h"
#include "foundation/StandardWarning.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

CatalogueForm::CatalogueForm(FormDefinition definition, int request, CatalogueEntries (*entries)(), QObject* parent)
    : RecordForm(std::move(definition), request, parent), entries_(entries) {}

// The definition keeps the table's address, so the table must outlive it.
FormDefinition CatalogueForm::numberedDefinition(const char* procedure, rt::Table& table, const char* insertCaption,
                                                 const char* changeCaption, const char* identifierKey) {
  FormDefinition d;
  d.procedure = QString::fromLatin1(procedure);
  d.table = &table;
  d.insertCaption = QString::fromLatin1(insertCaption);
  d.changeCaption = QString::fromLatin1(changeCaption);
  d.identifierKey = QString::fromLatin1(identifierKey);
  return d;
}

FormControl CatalogueForm::fieldControl(const char* field, const char* picture, std::function<bool()> accepted) {
  return FormControl{QString::fromLatin1(field), QString::fromLatin1(field), QString::fromLatin1(picture),
                     std::move(accepted)};
}

// This writes to the record, not just to the screen: a blank medium becomes the first in the list,
// and with no media stored the entry becomes empty.
bool CatalogueForm::loadMedia() {
  if (!ReadMediaChoices(media_)) return false;
  rt::Str<20>& medium = entries_().media;
  medium = MediumToShow(media_, medium.text());
  return true;
}

void CatalogueForm::followSoundFile() { playEnabled_ = !entries_().soundFile.isBlank(); }

// The text is written back even when refused, but redisplay is emitted for an accepted medium
// alone.
bool CatalogueForm::acceptMedia() {
  rt::Str<20>& medium = entries_().media;
  QString typed = medium.text();
  const bool known = AcceptMediumChoice(media_, typed);
  medium = typed;
  if (!known) return false;
  emit redisplay();
  return true;
}

// With a highest of 10, 10 passes and 11 brings the warning with "0 and 10". The lower bound is
// not tested here; the rating is unsigned and cannot fall below it.
bool CatalogueForm::acceptUpTo(int value, int highest, const QString& entry) {
  if (value <= highest) return true;
  StandardWarning(Warning::MustBeBetween, entry, QStringLiteral("0 and %1").arg(highest));
  return false;
}

bool CatalogueForm::acceptRating() { return acceptUpTo(entries_().rating, 10, QStringLiteral("Rating")); }

bool CatalogueForm::acceptSoundFile() {
  followSoundFile();
  emit redisplay();
  return true;
}

void CatalogueForm::SwapArtistName() {
  rt::Str<50>& artist = entries_().artist;
  artist = SwapNameOrder(artist);
  emit redisplay();
}

// The struct is const but its members are references, so the assignments still change the record.
// The artist is copied first because the next line overwrites it; both fields hold 50 characters,
// so neither name is cut.
void CatalogueForm::SwapArtistAndTitle() {
  const CatalogueEntries e = entries_();
  const QString artist = e.artist;
  e.artist = e.title.text();
  e.title = artist;
  emit redisplay();
}

void CatalogueForm::ChooseSoundFile() {
  rt::Str<128>& file = entries_().soundFile;
  const QString chosen = rt::prompts().openFile({QStringLiteral("Select WAV File"), {}, QStringLiteral("WAV Files|*.WAV"),
                                                 rt::cut(file.text(), StartNameCharacters)});
  // An empty answer leaves the present file name alone.
  if (chosen.isEmpty()) return;
  file = chosen;
  emit redisplay();
}

void CatalogueForm::PlaySoundFile() { PlaySoundFileOrTell(entries_().soundFile); }

void CatalogueForm::PlayWithPlayer() { OpenSoundFileOrTell(QStringLiteral("play"), entries_().soundFile); }

void CatalogueForm::OpenSoundFile() { OpenSoundFileOrTell(QStringLiteral("open"), entries_().soundFile); }

}  // namespace tvp
