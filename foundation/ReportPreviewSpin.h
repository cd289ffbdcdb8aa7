#pragma once
// The spins of the report preview and its two small windows: a number typed outside the bounds is set to
// the bound it passed instead of being refused.
#include <QSpinBox>
#include <QWidget>

namespace tvp {

class ReportPreviewSpin : public QSpinBox {
 public:
  ReportPreviewSpin(const QString& name, int low, int high, QWidget* parent);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

// The size of a window given in dialog units, for the widget's font.
QSize dialogUnits(const QWidget* widget, int width, int height);

}  // namespace tvp
