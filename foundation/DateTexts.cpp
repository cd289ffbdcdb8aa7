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

}  // namespace tvp
