#include "foundation/TimeTexts.h"

#include "foundation/Tables.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

// Each logical thread formats its own rows, so a report and a list at work together do not overwrite
// each other's text.
struct FormattedTimeText {
  QString text;
};

}  // namespace

QString TimeToMinutesText(qint32 time) {
  if (time <= 0) return QString(5, QLatin1Char(' '));
  const qint32 seconds = (time - 1) / 100;
  return QString::number(seconds / 60).rightJustified(2) + QLatin1Char(':') +
         QString::number(seconds % 60).rightJustified(2, QLatin1Char('0'));
}

QString& FormattedTime() { return rt::Thread::current().local<FormattedTimeText>().text; }

void SetFormattedTime(qint32 time, bool useSongTime) {
  FormattedTime() = rt::cut(TimeToMinutesText(useSongTime ? TUN().Time : time), 8);
}

std::optional<qint32> ReadTypedSongTime(const QString& text, const QString& picture) {
  static const qint32 twoHours = rt::timeValue(2, 0, 0);
  const QString typed = text.trimmed();
  if (typed.isEmpty()) return 0;
  qint32 time = rt::lengthValue(typed);
  if (time == 0) {
    // Written h:mm:ss and yet no length (minutes or seconds above 59, or longer than a song holds): no
    // time, nor minutes and seconds either.
    if (rt::WrittenTime w; rt::readWrittenTime(typed, w) && w.withSeconds && w.half.isNull()) return std::nullopt;
    if (!rt::fitsPicture(typed, picture)) return std::nullopt;
    time = qint32(rt::deformatPicture(typed, picture).toInt());
    if (time > twoHours) time = time / 60 + 1;
  }
  return time == 1 ? 0 : time;
}

std::function<std::optional<rt::Value>(const QString&)> SongTimeReader(const QString& picture) {
  return [picture](const QString& text) -> std::optional<rt::Value> {
    const std::optional<qint32> time = ReadTypedSongTime(text, picture);
    if (!time) return std::nullopt;
    return rt::Value(qint64(*time));
  };
}

QString TrimTimeText(qint32 time) {
  if (time == 0) return QString();
  QString text = rt::clip(rt::formatPicture(rt::Value(qint64(time)), QStringLiteral("@t4")));
  while (text.size() > 4 && (text.startsWith(QLatin1Char('0')) || text.startsWith(QLatin1Char(':')))) text.remove(0, 1);
  return text;
}

}  // namespace tvp
