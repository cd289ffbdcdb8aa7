/*
 * Converts dates between their stored number and text, with 3000 as the border: 1987 is shown as
 * it stands, while 3001 is converted as a day number.
 */
#include "foundation/DateTexts.h"

#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace tvp {
namespace {
constexpr qint32 kLastYear = 3000;
}

int StoredYear(qint32 value) {
  if (value <= 0) return 0;
  return value <= kLastYear ? value : rt::yearOf(value);
}

QString StoredDateText(qint32 value, const QString& picture) {
  if (value <= 0) return {};
  if (value <= kLastYear) return QString::number(value);
  if (rt::Picture(picture).kind() == rt::Picture::Kind::Date) return rt::formatPicture(rt::Value(value), picture);
  return rt::formatPicture(rt::Value(StoredYear(value)), picture);
}

rt::Value StoredDateValue(const QString& text, const QString& picture) {
  const rt::Value read = rt::deformatPicture(text, picture);
  // Any nonzero reading wins; text that is neither a date nor a bare year keeps the picture's own
  // result.
  if (read.toInt() != 0) return read;
  bool whole = false;
  const int year = text.trimmed().toInt(&whole);
  return whole && year > 0 && year <= kLastYear ? rt::Value(year) : read;
}

bool HoldsStoredDate(const QString& field) {
  // TUN:ReleaseDate is compared as ReleaseDate; a name without a colon is compared whole.
  const QString name = field.section(QLatin1Char(':'), -1);
  return name.compare(QLatin1String("ReleaseDate"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("LastPlayed"), Qt::CaseInsensitive) == 0;
}

void ShowStoredDates(rt::report::Control& column, const QString& picture) {
  // The old source moves into the new one, which then delivers finished text, hence the plain text
  // picture below.
  column.source = [value = std::move(column.source), picture] {
    return rt::Value(StoredDateText(qint32(value().toInt()), picture));
  };
  column.picture = QStringLiteral("@s40");
}

}  // namespace tvp
