#include "runtime/ui/DialogUnits.h"

#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace rt {
namespace {

// a * b / c rounded to the nearest whole number, halves away from zero.
int mulDiv(int a, int b, int c) {
  const qint64 n = qint64(a) * b;
  const qint64 r = (std::llabs(n) * 2 + c) / (2 * qint64(c));
  return int(n < 0 ? -r : r);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  // Every window measures the same few fonts: each is measured once (a width means shaping the text).
  static QMutex mutex;
  static QHash<QString, std::pair<int, int>> measured;
  const QString key = font.key();
  QMutexLocker lock(&mutex);
  if (const auto it = measured.constFind(key); it != measured.cend()) {
    std::tie(baseX_, baseY_) = *it;
    return;
  }
  const QFontMetrics fm(font);
  const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseX_ = qMax(1, (letters / 26 + 1) / 2);
  baseY_ = qMax(1, fm.height());
  measured.insert(key, {baseX_, baseY_});
}

int DialogUnits::toPixelsX(int units) const { return mulDiv(units, baseX_, 4); }
int DialogUnits::toPixelsY(int units) const { return mulDiv(units, baseY_, 8); }
QSize DialogUnits::toPixels(const QSize& units) const {
  return {toPixelsX(units.width()), toPixelsY(units.height())};
}
QRect DialogUnits::toPixels(const QRect& units) const {
  return {toPixelsX(units.x()), toPixelsY(units.y()), toPixelsX(units.width()), toPixelsY(units.height())};
}
int DialogUnits::fromPixelsX(int pixels) const { return mulDiv(pixels, 4, baseX_); }
int DialogUnits::fromPixelsY(int pixels) const { return mulDiv(pixels, 8, baseY_); }

QFont windowFont() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSize(8);
  return f;
}

}  // namespace rt
