/*
 * Puts a modal dialog up and does the caller's job inside that dialog's own event loop, so the
 * window can paint and take a Cancel click between steps. Both run functions queue their first
 * step before calling exec(), and accept() or Cancel's reject() ends the loop and lets them
 * return.
 */
#include "RawProgress.h"

#include <QFontMetrics>
#include <QTimer>

namespace bench {

ProgressDialog::ProgressDialog(const QString& title, const QString& text) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(8);
  // The design's units: a quarter of the font's average letter across, an eighth of its height down.
  const QFontMetrics fm(font);
  // Dividing the width of 52 letters by 26 gives twice the average, which is then halved with
  // rounding: 312 pixels give 12, then (12 + 1) / 2 = 6.
  const int bx = qMax(1, (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2);
  const int by = qMax(1, fm.height());
  auto rect = [bx, by](int x, int y, int w, int h) {
    return QRect((x * bx + 2) / 4, (y * by + 4) / 8, (w * bx + 2) / 4, (h * by + 4) / 8);
  };
  window.setWindowTitle(title);
  window.setFont(font);
  window.resize(rect(0, 0, 162, 64).size());
  line.setText(text);
  line.setAlignment(Qt::AlignCenter);
  line.setGeometry(rect(0, 3, 161, 10));
  bar.setRange(0, 100);
  bar.setValue(0);
  bar.setTextVisible(false);
  bar.setGeometry(rect(25, 15, 111, 12));
  percent.setAlignment(Qt::AlignCenter);
  percent.setGeometry(rect(0, 30, 161, 10));
  // Otherwise QDialog could make Cancel its default button, and Enter would reject the window.
  cancel.setAutoDefault(false);
  cancel.setGeometry(rect(55, 42, 50, 15));
  QObject::connect(&cancel, &QPushButton::clicked, &window, &QDialog::reject);
}

void runSlicesInProgressWindow(const QString& title, const QString& text, const std::function<bool()>& slice,
                               const std::function<int()>& done) {
  ProgressDialog d(title, text);
  QTimer timer;
  // A zero interval runs one slice per pass of the event loop, leaving room for clicks and
  // repaints between slices.
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, &d.window, [&] {
    const bool more = slice();
    d.bar.setValue(done());
    d.percent.setText(QStringLiteral("%1% Completed").arg(done(), 3));
    if (!more) {
      timer.stop();
      d.percent.setText(QStringLiteral("Process Completed"));
      d.window.accept();
    }
  });
  QMetaObject::invokeMethod(&timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
  d.window.exec();
}

void runInProgressWindow(const QString& title, const std::function<bool()>& read, const std::function<void()>& work) {
  ProgressDialog d(title);
  QDialog& window = d.window;
  window.setWindowModality(Qt::ApplicationModal);
  QMetaObject::invokeMethod(&window, [&] {
    if (!read()) {
      window.accept();
      return;
    }
    d.bar.setValue(100);
    d.percent.setText(QStringLiteral("100% Completed"));
    // The window is the context object, so this step is dropped if Cancel has already ended the
    // dialog and destroyed it.
    QTimer::singleShot(0, &window, [&] {
      work();
      window.accept();
    });
  }, Qt::QueuedConnection);
  window.exec();
}

}  // namespace bench
