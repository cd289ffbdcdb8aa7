#include "RawProgress.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace bench {

void runInProgressWindow(const QString& title, const std::function<bool()>& read, const std::function<void()>& work) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(8);
  // The design's units: a quarter of the font's average letter across, an eighth of its height down.
  const QFontMetrics fm(font);
  const int bx = qMax(1, (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2);
  const int by = qMax(1, fm.height());
  auto rect = [bx, by](int x, int y, int w, int h) {
    return QRect((x * bx + 2) / 4, (y * by + 4) / 8, (w * bx + 2) / 4, (h * by + 4) / 8);
  };
  QDialog window;
  window.setWindowTitle(title);
  window.setFont(font);
  window.resize(rect(0, 0, 162, 64).size());
  QLabel line(&window);
  line.setAlignment(Qt::AlignCenter);
  line.setGeometry(rect(0, 3, 161, 10));
  QProgressBar bar(&window);
  bar.setRange(0, 100);
  bar.setValue(0);
  bar.setTextVisible(false);
  bar.setGeometry(rect(25, 15, 111, 12));
  QLabel percent(QStringLiteral("  0% Completed"), &window);
  percent.setAlignment(Qt::AlignCenter);
  percent.setGeometry(rect(0, 30, 161, 10));
  QPushButton cancel(QStringLiteral("Cancel"), &window);
  cancel.setAutoDefault(false);
  cancel.setGeometry(rect(55, 42, 50, 15));
  QObject::connect(&cancel, &QPushButton::clicked, &window, &QDialog::reject);
  window.setWindowModality(Qt::ApplicationModal);
  QMetaObject::invokeMethod(&window, [&] {
    if (!read()) {
      window.accept();
      return;
    }
    bar.setValue(100);
    percent.setText(QStringLiteral("100% Completed"));
    QTimer::singleShot(0, &window, [&] {
      work();
      window.accept();
    });
  }, Qt::QueuedConnection);
  window.exec();
}

}  // namespace bench
