/*
 * Folds, trims, measures and cuts text, compares it without regard to trailing blanks, and
 * converts it to and from code page 1252 bytes. Measuring and cutting walk the text with one
 * helper that steps over surrogate pairs, so widths count whole characters. The code page
 * functions share one table for 0x80 to 0x9F, indexed by byte one way and searched by character
 * the other.
 */
#include "runtime/values/Text.h"

#include <QStringDecoder>
#include <algorithm>

namespace rt {

QString fold(const QString& s) { return s.toUpper(); }

QString clip(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return n == s.size() ? s : s.left(n);
}

QString trimmed(const QString& s) {
  qsizetype b = 0;
  while (b < s.size() && s.at(b) == QLatin1Char(' ')) ++b;
  return clip(s.mid(b));
}

namespace {
// Where the character after the one at i begins.
qsizetype nextCharacter(const QString& s, qsizetype i) {
  // A lone surrogate counts as one character, so each step moves on and loops over damaged text
  // still end.
  return s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate() ? i + 2 : i + 1;
}
}  // namespace

qsizetype characters(const QString& s) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < s.size(); i = nextCharacter(s, i)) ++n;
  return n;
}

QString cut(const QString& s, int width) {
  // A text never has more characters than 16-bit units, so one whose units fit needs no walk. A
  // negative width means no cut.
  if (width < 0 || s.size() <= width) return s;
  qsizetype i = 0;
  for (int n = 0; n < width && i < s.size(); ++n) i = nextCharacter(s, i);
  return i < s.size() ? s.left(i) : s;
}

QString pad(const QString& s, int width) {
  const QString kept = cut(s, width);
  return kept + QString(std::max<qsizetype>(0, width - characters(kept)), QLatin1Char(' '));
}

bool isBlank(const QString& s) {
  for (QChar c : s)
    if (c != QLatin1Char(' ')) return false;
  return true;
}

int compareFolded(const QString& a, const QString& b) {
  return QString::compare(fold(clip(a)), fold(clip(b)), Qt::CaseSensitive);
}

int compareExact(const QString& a, const QString& b) {
  return QString::compare(clip(a), clip(b), Qt::CaseSensitive);
}

namespace {
// The characters of bytes 0x80 to 0x9F; the five bytes the code page leaves free stand for themselves.
constexpr char16_t kHighRow[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int byteOf(QChar c) {
  const char16_t u = c.unicode();
  // Code points 0x80 to 0x9F fall through to the search, which finds just the five free ones.
  // U+20AC is found at index 0 and gives 0x80.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i)
    if (kHighRow[i] == u) return 0x80 + i;
  return -1;
}
}  // namespace

QByteArray toCodePage1252(const QString& s) {
  // One byte for each 16-bit unit, so a surrogate pair becomes two question marks.
  QByteArray out(s.size(), '?');
  for (qsizetype i = 0; i < s.size(); ++i)
    if (const int b = byteOf(s.at(i)); b >= 0) out[i] = char(b);
  return out;
}

QString fromCodePage1252(const QByteArray& bytes) {
  QString out(bytes.size(), QChar());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = quint8(bytes.at(i));
    out[i] = b >= 0x80 && b < 0xA0 ? QChar(kHighRow[b - 0x80]) : QChar(b);
  }
  return out;
}

bool fitsCodePage1252(const QString& s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return byteOf(c) >= 0; });
}

QString fileText(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? fromCodePage1252(bytes.toByteArray()) : text;
}

}  // namespace rt
