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

bool ReadTypedSongTime(qint32& time) {
  static const qint32 longestSong = rt::timeValue(2, 0, 0);
  if (time <= longestSong) return false;
  time = time / 60 + 1;
  return true;
}

QString TrimTimeText(qint32 time) {
  if (time == 0) return QString();
  QString text = rt::clip(rt::formatPicture(rt::Value(qint64(time)), QStringLiteral("@t4")));
  while (text.size() > 4 && (text.startsWith(QLatin1Char('0')) || text.startsWith(QLatin1Char(':')))) text.remove(0, 1);
  return text;
}

}  // namespace tvp
