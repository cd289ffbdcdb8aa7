/*
 * Builds display texts for names and songs. The two name functions only transform their argument,
 * while MakeSongTitleDisplay reads the song buffer, can set its Skips flag, and leaves its result
 * in per-thread storage that SongTitleDisplay returns by reference.
 */
#include "foundation/SongTexts.h"

#include "foundation/Tables.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

// Each logical thread builds its own rows, so two lists filling at once keep their own titles.
struct SongTitleDisplayText {
  QString text;
};

constexpr int kSongTitleDisplayWidth = 255;

}  // namespace

QString FormatArtistName(const QString& name) {
  const int comma = name.indexOf(QLatin1Char(','));
  if (comma < 0) return name;
  int conjunction = name.indexOf(QLatin1String(" with "), 0, Qt::CaseInsensitive);
  if (conjunction < 0) conjunction = name.indexOf(QLatin1String(" and "), 0, Qt::CaseInsensitive);
  const QString surname = name.left(comma);
  // A conjunction of -1 (none found) also lands here, as does one before the comma: "Smith and
  // Jones, Anna" gives "Anna Smith and Jones".
  if (conjunction < comma) return rt::trimmed(name.mid(comma + 1)) + QLatin1Char(' ') + rt::clip(surname);
  // In "Smith, Anna with The Band" the comma is at 5 and the conjunction at 11, so five characters
  // from 6 give " Anna".
  const QString given = name.mid(comma + 1, conjunction - comma - 1);
  return rt::trimmed(given) + QLatin1Char(' ') + rt::trimmed(surname) + QLatin1Char(' ') +
         rt::trimmed(name.mid(conjunction));
}

QString& SongTitleDisplay() { return rt::Thread::current().local<SongTitleDisplayText>().text; }

QString MakeSongTitleDisplay() {
  TunavistRecord& tun = TUN();
  QString display = tun.Title;
  if (tun.Skips) display = rt::clip(tun.Title) + QStringLiteral(" (Skips)");
  if (tun.Title.text().contains(QLatin1String("(Skips)"))) tun.Skips = 1;
  if (!tun.Mix.isBlank()) display = rt::clip(display) + QStringLiteral(" (") + rt::clip(tun.Mix) + QLatin1Char(')');
  SongTitleDisplay() = rt::cut(display, kSongTitleDisplayWidth);
  return rt::clip(SongTitleDisplay());
}

QString SwapNameOrder(const QString& name) {
  const QString s = rt::trimmed(name);
  const qsizetype comma = s.indexOf(QLatin1Char(','));
  if (comma >= 0) return rt::trimmed(rt::trimmed(s.mid(comma + 1)) + QLatin1Char(' ') + rt::trimmed(s.left(comma)));
  const qsizetype blank = s.indexOf(QLatin1Char(' '));
  if (blank < 0) return s;
  // mid(blank) still starts with the blank, which trimming removes: "Anna Smith" gives "Smith,
  // Anna".
  return rt::trimmed(s.mid(blank)) + QStringLiteral(", ") + s.left(blank);
}

}  // namespace tvp
