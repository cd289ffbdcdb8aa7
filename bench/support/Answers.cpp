/*
 * Answers message boxes with one fixed button and accepts chosen modal dialogs, so that code which
 * stops for a user runs unattended. Boxes go through a prompts object put in place of the current
 * one, dialogs through an event filter on the application. Impl holds what the two share with
 * Answers: the window names, the message count and the displaced prompts.
 */
#include "bench/support/Answers.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <cstdio>

namespace bench {
namespace {

class Answering : public rt::Prompts {
 public:
  Answering(int button, int& shown) : button_(button), shown_(shown) {}
  int message(const rt::Message& m) override {
    ++shown_;
    // What the user would have read, for a run that goes wrong.
    std::fprintf(stderr, "answered \"%s\": %s\n", qPrintable(m.caption), qPrintable(m.text));
    return button_;
  }
  int choose(const QString&, const QString&, rt::Icon, const QStringList&, int, bool) override { return 0; }
  QString openFile(const rt::FileRequest&) override { return {}; }
  QString saveFile(const rt::FileRequest&) override { return {}; }
  QString chooseDirectory(const QString&, const QString&) override { return {}; }
  bool chooseFont(QFont&, QColor&, const QString&) override { return false; }
  bool chooseColour(QColor&) override { return false; }
  bool printerSetup(QPrinter&) override { return false; }
  [[noreturn]] void halt(const QString& text, int) override { qFatal("%s", qPrintable(text)); }

 private:
  int button_;
  int& shown_;
};

}  // namespace

struct Answers::Impl : QObject {
  QStringList windows;
  int shown = 0;
  std::unique_ptr<rt::Prompts> previous;

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QDialog*>(object);
    if (!dialog || !dialog->isModal() || !windows.contains(dialog->objectName())) return false;
    QPointer<QDialog> d(dialog);
    // Queued, so the dialog is accepted from the event loop after its show event is done with; the
    // QPointer covers a dialog deleted in between.
    QMetaObject::invokeMethod(dialog, [d] { if (d) d->accept(); }, Qt::QueuedConnection);
    return false;
  }
};

Answers::Answers(int button) : d_(std::make_unique<Impl>()) {
  d_->previous = rt::installPrompts(std::make_unique<Answering>(button, d_->shown));
}

Answers::~Answers() {
  if (!d_->windows.isEmpty()) qApp->removeEventFilter(d_.get());
  // The prompts this call hands back are dropped at once, while the counter they refer to in Impl
  // still exists.
  rt::installPrompts(std::move(d_->previous));
}

void Answers::accept(const QStringList& windows) {
  // Tested before the list grows, so that only the first names install the filter.
  if (d_->windows.isEmpty()) qApp->installEventFilter(d_.get());
  d_->windows += windows;
}

int Answers::messages() const { return d_->shown; }

}  // namespace bench
