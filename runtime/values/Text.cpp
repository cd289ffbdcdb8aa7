#include "runtime/values/Text.h"

#include <QStringDecoder>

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

QString cut(const QString& s, int width) {
  if (width < 0) return s;
  return s.size() > width ? s.left(width) : s;
}

QString pad(const QString& s, int width) { return cut(s, width).leftJustified(width, QLatin1Char(' ')); }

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

QString fileText(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

}  // namespace rt
