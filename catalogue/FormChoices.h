// The media and category choices the song and album forms offer, read from their tables.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tvp {

struct CategoryChoice {
  QString name;
  qint64 id = 0;
};

// Every medium in key order. False, after standard warning 35, when the table cannot be read.
bool ReadMediaChoices(QStringList& media);
// Every category in name order. False, after standard warning 35, when the table cannot be read.
bool ReadCategoryChoices(std::vector<CategoryChoice>& categories);

// The medium a form starts with: none when no medium is stored, the first one for a blank medium.
QString MediumToShow(const QStringList& media, const QString& medium);
// The name of category `id` among the choices; empty for 0 or an unknown id.
QString CategoryChoiceName(const std::vector<CategoryChoice>& categories, qint64 id);
// What a form does with a typed category that is not in its list.
enum class NewCategory {
  Offer,   // asks `text` (Yes, No) and adds the category on Yes
  Refuse,  // says `text` and adds nothing
};
// Accepts a typed category: blank is none (0); a listed name gives its id and stored spelling; any other name
// is shown `text` under the caption "Category not found" and, when offered and the user agrees, added under
// the next number, after which the list is read again. False when the name was refused, could not be added
// ("Unable to add category - ") or the list could not be read again.
bool AcceptCategoryChoice(std::vector<CategoryChoice>& categories, QString& typed, qint64& id, const QString& text,
                          NewCategory newCategory = NewCategory::Offer);
// Takes the stored spelling of a typed medium; false, after standard warning 11, when no such medium is stored.
bool AcceptMediumChoice(const QStringList& media, QString& medium);

}  // namespace tvp
