/*
 * A spin box that lets an out-of-range number stand while it is typed and clamps it afterwards,
 * and a conversion from dialog units to pixels.
 */
#include "foundation/ReportPreviewSpin.h"

#include <QFontMetrics>

namespace tvp {

ReportPreviewSpin::ReportPreviewSpin(const QString& name, int low, int high, QWidget* parent) : QSpinBox(parent) {
  setObjectName(name);
  setRange(low, high);
}

QValidator::State ReportPreviewSpin::validate(QString& input, int& pos) const {
  const QString digits = input.trimmed();
  if (digits.isEmpty()) return QValidator::Intermediate;
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok);
  if (!ok) return QValidator::Invalid;
  // Intermediate rather than Invalid keeps the typed text, so Qt passes it to fixup() when editing
  // ends.
  return n >= minimum() && n <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void ReportPreviewSpin::fixup(QString& input) const {
  bool ok = false;
  const qlonglong n = input.trimmed().toLongLong(&ok);
  // With bounds 1 to 10, 25 becomes 10; an empty text falls back to the current value.
  input = QString::number(ok ? std::clamp<qlonglong>(n, minimum(), maximum()) : value());
}

QSize dialogUnits(const QWidget* widget, int width, int height) {
  const QFontMetrics m(widget->font());
  const double unitX = m.averageCharWidth() / 4.0, unitY = m.height() / 8.0;
  return QSize(int(width * unitX), int(height * unitY));
}

}  // namespace tvp
