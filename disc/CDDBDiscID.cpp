/*
 * Computes the strings that identify an audio CD from its track positions and lengths, and
 * converts the drive's time answers to frames or time values. Nothing is kept between calls. For a
 * query line, CDDBDiscID has to run first, because it yields both the identifier and the playing
 * time that DiscQueryLine takes. The two parsers of drive answers share msfFields, which decides
 * whether an answer can be used.
 */
#include "disc/CDDBDiscID.h"

#include <algorithm>

#include "runtime/values/Text.h"

namespace tvp {
namespace {

constexpr qint32 kFramesPerSecond = 75;
constexpr qint32 kFramesPerMinute = 60 * kFramesPerSecond;

qint32 timeValue(qint32 hours, qint32 minutes, qint32 seconds) {
  return hours * 360000 + minutes * 6000 + seconds * 100 + 1;
}

// The three two-digit numbers at characters 1-2, 4-5 and 7-8 of an "mm:ss:ff" answer.
bool msfFields(const QString& text, qint32 fields[3]) {
  // Only the digit positions are checked, not the separators, and text after the eighth character
  // is ignored. On false some fields may be unset, so callers must not read them.
  if (text.size() < 8) return false;
  for (int i = 0; i < 3; ++i) {
    const QChar hi = text[3 * i], lo = text[3 * i + 1];
    if (!hi.isDigit() || !lo.isDigit()) return false;
    fields[i] = hi.digitValue() * 10 + lo.digitValue();
  }
  return true;
}

}  // namespace

QString CDDBDiscID(const TrackQueue& queue, qint32& playingTime) {
  if (queue.isEmpty()) return QString();
  quint32 digits = 0;
  for (const DiscTrack& t : queue) digits += quint32(DigitSum(qint32(t.TrackPosition / kFramesPerSecond)));
  const DiscTrack& last = queue.last();
  const quint32 leadOut = last.TrackPosition + last.TrackLength + 1;
  // Both offsets are cut to whole seconds before the subtraction; subtracting the frames first
  // could differ by one second and so change the identifier.
  const qint32 seconds = qint32(leadOut / kFramesPerSecond) - qint32(queue.first().TrackPosition / kFramesPerSecond);
  playingTime = seconds * 100;
  // Top byte the digit sum modulo 255, middle two bytes the seconds, lowest byte the track count.
  // Tracks at frames 150 and 15150, the last one 14999 long, give 2 + 4 = 6, 402 - 2 = 400 seconds
  // and 2 tracks: 06019002.
  const quint32 id = ((digits % 255) << 24) | (quint32(seconds) << 8) | quint32(queue.size());
  return NumberToHex(id, 8, true).toLower();
}

QString CDIdentity(int trackCount, qint32 discLength, const QList<qint32>& trackLengths) {
  QString identity = QString::number(trackCount).rightJustified(2);
  const auto append = [&identity](qint32 time) { identity = rt::cut(rt::clip(identity) + QString::number(time), 24); };
  append(discLength);
  const qsizetype lengths = std::min<qsizetype>({3, trackCount, trackLengths.size()});
  for (qsizetype i = 0; i < lengths; ++i) append(trackLengths[i]);
  return identity;
}

QString DiscQueryLine(const QString& discId, const TrackQueue& queue, qint32 playingTime) {
  QString line = rt::clip(discId) + QLatin1Char(' ') + QString::number(queue.size());
  for (const DiscTrack& t : queue) line += QLatin1Char(' ') + QString::number(t.TrackPosition);
  const qint32 length = queue.isEmpty() ? DiscLengthSeconds(playingTime)
                                        : DiscLengthSeconds(playingTime, qint32(queue.first().TrackPosition));
  line += QLatin1Char(' ') + QString::number(length);
  return line.size() > 255 ? kQueryLineTooLong : line;
}

qint32 DiscLengthSeconds(qint32 playingTime, qint32 firstTrackFrame) {
  return playingTime / 100 + firstTrackFrame / kFramesPerSecond;
}

qint32 DigitSum(qint32 n) {
  qint32 sum = 0;
  for (; n > 0; n /= 10) sum += n % 10;
  return sum;
}

MSF FramesToMSF(qint32 frames) {
  if (frames < 0) return MSF{};
  const qint32 minutes = frames / kFramesPerMinute;
  return MSF{quint8(minutes), quint8(frames / kFramesPerSecond - 60 * minutes), quint8(frames % kFramesPerSecond)};
}

qint32 MSFTextToFrames(const QString& text) {
  qint32 f[3];
  return msfFields(text, f) ? f[0] * kFramesPerMinute + f[1] * kFramesPerSecond + f[2] : 0;
}

QString NumberToHex(quint32 value, int width, bool eight) {
  return QString::number(value, 16).toUpper().rightJustified(eight ? 8 : width, QLatin1Char('0'));
}

qint32 MCITimeToTime(const QString& text) {
  qint32 f[3];
  if (!msfFields(text, f)) return 0;
  qint32 minutes = f[0], seconds = f[1];
  if (f[2] == 99) ++seconds;
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  // Two-digit minutes plus a carry reach 100 at most, so one hour is enough. "03:59:99" becomes
  // 4:00, which is 24001.
  const qint32 hours = minutes > 59 ? 1 : 0;
  return timeValue(hours, minutes - 60 * hours, seconds);
}

}  // namespace tvp
