/*
 * Reads the media and category lists and checks typed names against them. Names are compared
 * without regard to letter case, and an accepted one takes its stored spelling. Categories are
 * matched in the list in memory, which is read again after an addition, whereas a medium is
 * finally judged by its table.
 */
#include "catalogue/FormChoices.h"

#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

bool ReadMediaChoices(QStringList& media) {
  media.clear();
  MediaRecord m;
  rt::Cursor c(Media, MediaRecord::KeyMedia);
  c.setStart();
  while (c.next(m)) media << m.Media.text();
  // The loop ends alike at the last record and on a failure; only the error code tells them apart.
  // After a failure the list keeps what was read so far.
  if (rt::errorCode() != rt::err::NoRecord) {
    StandardWarning(Warning::RecordRetrievalError, Media.label());
    return false;
  }
  return true;
}

bool ReadCategoryChoices(std::vector<CategoryChoice>& categories) {
  categories.clear();
  CategoriesRecord r;
  rt::Cursor c(Categories, CategoriesRecord::KeyCategory);
  c.setStart();
  while (c.next(r)) categories.push_back({r.Category.text(), r.CategoryID});
  if (rt::errorCode() != rt::err::NoRecord) {
    StandardWarning(Warning::RecordRetrievalError, Categories.label());
    return false;
  }
  return true;
}

QString MediumToShow(const QStringList& media, const QString& medium) {
  if (media.isEmpty()) return QString();
  return rt::isBlank(medium) ? media.front() : medium;
}

// The test for 0 matters even if a stored category had that number, as 0 stands for no category.
QString CategoryChoiceName(const std::vector<CategoryChoice>& categories, qint64 id) {
  QString name;
  for (const CategoryChoice& c : categories)
    if (id != 0 && c.id == id) name = c.name;
  return name;
}

// On refusal the id is left unchanged, though the typed text has already been clipped.
bool AcceptCategoryChoice(std::vector<CategoryChoice>& categories, QString& typed, qint64& id, const QString& text,
                          NewCategory newCategory) {
  typed = rt::clip(typed);
  // Works on the caller's variables by reference, so the second call, after the list is read
  // again, searches the new entries and fills in the new id.
  auto find = [&] {
    for (const CategoryChoice& c : categories)
      if (rt::compareFolded(c.name, typed) == 0) {
        id = c.id;
        typed = c.name;
        return true;
      }
    return false;
  };
  if (rt::isBlank(typed)) {
    id = 0;
    return true;
  }
  if (find()) return true;
  const QString caption = QStringLiteral("Category not found");
  if (newCategory == NewCategory::Refuse) {
    rt::messageBox(caption, text, rt::Icon::Exclamation);
    return false;
  }
  if (rt::messageBox(caption, text, rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes) != rt::ButtonYes)
    return false;
  CategoriesRecord added;
  added.Category = typed;
  // The number must be found before the add, and a failure there skips the add. Either failure is
  // told, yet the list is still read again, so a name stored meanwhile by someone else is
  // accepted.
  if (!Categories.freeNumber(added, CategoriesRecord::KeyCategoryID, {.last = kLastCategoryID}) ||
      !Categories.add(added))
    rt::messageBox(QStringLiteral("Error!"), QStringLiteral("Unable to add category - ") + rt::errorMessage());
  return ReadCategoryChoices(categories) && find();
}

// With "Vinyl" listed, "VINYL" becomes "Vinyl". A name missing from the list goes to the table as
// typed, so a medium stored since the list was read still passes.
bool AcceptMediumChoice(const QStringList& media, QString& medium) {
  for (const QString& name : media)
    if (rt::compareFolded(name, medium) == 0) medium = name;
  MediaRecord m;
  m.Media = medium;
  if (!Media.get(m, MediaRecord::KeyMedia)) {
    StandardWarning(Warning::FieldContentsError, QStringLiteral("Media"), QStringLiteral("Media"));
    return false;
  }
  return true;
}

}  // namespace tvp
