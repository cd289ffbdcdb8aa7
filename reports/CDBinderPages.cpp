/*
 * Builds the dialog that picks a page style and a file-number range, then hands over to one of two
 * print procedures. The choice lives in BinderPageStyle() rather than in the window: the radio
 * buttons write it as they change, and OK reads it back to decide what to print.
 */
#include "reports/CDBinderPages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "catalogue/FileNumberRange.h"
#include "foundation/ProgramPicture.h"
#include "reports/PrintCDBinderPages.h"
#include "reports/PrintCDFlapPages.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

// kBinder and kFlap serve as caption, object name and stored style at once, so rewording a caption
// also changes the value that is stored and compared.
const QString kProcedure = QStringLiteral("CDBinderPages");
const QString kBinder = QStringLiteral("Binder");
const QString kFlap = QStringLiteral("Flap");

}  // namespace

CDBinderPagesWindow::CDBinderPagesWindow() : rt::Window(kProcedure) {
  setWindowTitle(QStringLiteral("CD Binder Pages"));
  setWindowIcon(ProgramPicture(QStringLiteral("NOTEPAGE.ICO")));
  setFixedDesignSize(218, 104);

  auto* style = new QGroupBox(QStringLiteral("Page Style"), this);
  style->setObjectName(QStringLiteral("BinderPageStyle"));
  place(style, 8, 4, 110, 38);
  auto* binder = new QRadioButton(kBinder, style);
  binder->setObjectName(kBinder);
  place(binder, 8, 12, 60, 10);
  auto* flap = new QRadioButton(kFlap, style);
  flap->setObjectName(kFlap);
  place(flap, 8, 24, 60, 10);
  // A blank style prints binder pages, so Binder is what the window shows for it.
  (rt::clip(BinderPageStyle()) == kFlap ? flap : binder)->setChecked(true);
  // A switch makes both buttons emit toggled, and the test on `on` lets only the newly chosen one
  // write. Connecting after setChecked means that opening the window stores nothing.
  connect(binder, &QRadioButton::toggled, this, [](bool on) { if (on) BinderPageStyle() = kBinder; });
  connect(flap, &QRadioButton::toggled, this, [](bool on) { if (on) BinderPageStyle() = kFlap; });

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture"));
  picture->setPixmap(ProgramPicture(QStringLiteral("FILECAB.GIF")));
  picture->setScaledContents(true);
  place(picture, 170, 4, 38, 38);

  AlbumRangeEntries range(*this, 48);
  range.starting()->setToolTip(QStringLiteral("Starting File Number"));
  range.ending()->setToolTip(QStringLiteral("Ending File Number"));

  auto* ok = new QPushButton(ProgramPicture(QStringLiteral("OK.ICO")), QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  place(ok, 112, 84, 46, 14);
  auto* cancel = new QPushButton(ProgramPicture(QStringLiteral("CANCEL.ICO")), QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  place(cancel, 164, 84, 46, 14);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The pages are printed while the window is still open; it closes once the procedure returns.
    rt::clip(BinderPageStyle()) == kFlap ? PrintCDFlapPages() : PrintCDBinderPages();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  keepPosition();
}

// OK and Cancel both end here, through accept() and reject(), so the response is ResponseCancelled
// either way and a caller can't tell from it whether pages were printed.
void CDBinderPagesWindow::done(int result) {
  setResponse(rt::ResponseCancelled);
  rt::Window::done(result);
}

void CDBinderPages(rt::Invocation how) { rt::openWindow<CDBinderPagesWindow>(how); }

}  // namespace tvp
