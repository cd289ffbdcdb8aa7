/*
 * Shows the pages of a queue one at a time in a modal dialog and reports whether the user chose to
 * print; the printing itself is left to the caller. Both PRINTPREVIEW() forms go through
 * preview(), which builds the window with texts read from an ini file. In the window the page
 * buttons and the Page box lead to showPage() and the Zoom box to setZoom(); these set current_
 * and zoom_, and redraw() brings the picture, the buttons and the status text in line with them.
 */
#include "runtime/report/PrintPreview.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "runtime/ini/IniFile.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Text.h"

namespace rt::report {
namespace {

const QString kSection = QStringLiteral("DISPLAY STRINGS 2.0");

// Ties an ini key to its default text and to the field it fills, so load() can fill the fields in
// one loop. A new text needs a field and a row in kTexts.
struct TextKey {
  const char* key;
  const char* fallback;
  QString PreviewTexts::*member;
};
const TextKey kTexts[] = {
    {"PrvwWinTitle", "Print Preview", &PreviewTexts::title},
    {"PrvwPrintText", "&Print", &PreviewTexts::print},
    {"PrvwCloseText", "&Close", &PreviewTexts::close},
    {"PrvwFirstText", "&First", &PreviewTexts::first},
    {"PrvwPrevText", "P&revious", &PreviewTexts::previous},
    {"PrvwNextText", "&Next", &PreviewTexts::next},
    {"PrvwLastText", "&Last", &PreviewTexts::last},
    {"PrvwPageLabel", "Page:", &PreviewTexts::pageLabel},
    {"PrvwPageOfText", "Page %1 of %2", &PreviewTexts::pageOf},
    {"PrvwZoomLabel", "Zoom:", &PreviewTexts::zoomLabel},
    {"PrvwPageWidthText", "Page Width", &PreviewTexts::pageWidth},
    {"PrvwWholePageText", "Whole Page", &PreviewTexts::wholePage},
    {"PrvwCopiesLabel", "Copies:", &PreviewTexts::copiesLabel},
};

// The choices in the order the Zoom box lists them: 0 fits the page's width, -1 the whole page,
// and the others are percentages.
const int kZooms[] = {0, -1, 50, 75, 100, 150, 200, 300};

constexpr double kScreenDpi = 96;

}  // namespace

PreviewTexts PreviewTexts::load(const QString& iniName) {
  PreviewTexts texts;
  // A name that clip() leaves empty stands for WIN.INI.
  const QString file = clip(iniName).isEmpty() ? QStringLiteral("WIN.INI") : clip(iniName);
  for (const TextKey& t : kTexts)
    texts.*t.member = Ini::get(kSection, QLatin1String(t.key), QString::fromLatin1(t.fallback), file);
  return texts;
}

namespace {

int preview(PageQueue& queue, int initialZoom, const QString& iniName, int* copies) {
  // The window needs a page to draw: dpi() and redraw() ask for one without checking the count.
  if (queue.isEmpty()) return PreviewClosed;
  PrintPreviewWindow window(queue, initialZoom, PreviewTexts::load(iniName));
  // Without a pointer the Copies box stays hidden, as setCopies() is what shows it.
  if (copies) window.setCopies(*copies);
  if (window.exec() != QDialog::Accepted) return PreviewClosed;
  // Written back after Print alone; closing the preview leaves the caller's number as it was.
  if (copies) *copies = window.copies();
  return PreviewPrint;
}

}  // namespace

int PRINTPREVIEW(PageQueue& queue, int initialZoom, const QString& iniName) {
  return preview(queue, initialZoom, iniName, nullptr);
}

int PRINTPREVIEW(PageQueue& queue, int initialZoom, Report& report, const QString& iniName) {
  // The report's number is where the box starts and where the choice is put. The queue does not
  // get it here; HANDLECOPIES() sets it there.
  return preview(queue, initialZoom, iniName, &report.copies);
}

void HANDLECOPIES(PageQueue& queue, int copies) { queue.setCopies(copies); }

// Tells what the shared printer settings report. printPages() repeats the pages itself in either
// case.
int SUPPORTED() { return printer().supportsMultipleCopies() ? CopiesByPrinter : CopiesOneByOne; }

PrintPreviewWindow::PrintPreviewWindow(const PageQueue& queue, int initialZoom, const PreviewTexts& texts,
                                       QWidget* parent)
    : QDialog(parent), queue_(queue), texts_(texts) {
  setObjectName(QStringLiteral("PrintPreview"));
  setWindowTitle(texts.title);
  resize(800, 900);
  rt::fitScreen(this);

  auto* bar = new QToolBar(this);
  auto addAction = [&](const QString& name, const QString& text, auto slot) {
    QAction* a = bar->addAction(text);
    a->setObjectName(name);
    // Tool buttons show no accelerator letter of their own; the "&" of the text still gives the key.
    a->setShortcut(QKeySequence::mnemonic(text));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  addAction(QStringLiteral("Print"), texts.print, [this] { accept(); });
  addAction(QStringLiteral("Close"), texts.close, [this] { reject(); });
  bar->addSeparator();
  first_ = addAction(QStringLiteral("First"), texts.first, [this] { showPage(1); });
  previous_ = addAction(QStringLiteral("Previous"), texts.previous, [this] { showPage(current_ - 1); });
  next_ = addAction(QStringLiteral("Next"), texts.next, [this] { showPage(current_ + 1); });
  last_ = addAction(QStringLiteral("Last"), texts.last, [this] { showPage(queue_.count()); });
  // setShortcuts() replaces the whole list, so the key from the text is passed again beside the
  // new one.
  previous_->setShortcuts({previous_->shortcut(), QKeySequence(Qt::Key_PageUp)});
  next_->setShortcuts({next_->shortcut(), QKeySequence(Qt::Key_PageDown)});
  bar->addSeparator();
  bar->addWidget(new QLabel(texts.pageLabel, bar));
  page_ = new QSpinBox(bar);
  page_->setObjectName(QStringLiteral("Page"));
  page_->setRange(1, queue.count());
  bar->addWidget(page_);
  // Connected after setRange(), which moves the box from 0 to 1 and would otherwise call
  // showPage() before image_ and status_ are made.
  connect(page_, &QSpinBox::valueChanged, this, &PrintPreviewWindow::showPage);
  bar->addWidget(new QLabel(texts.zoomLabel, bar));
  zoomBox_ = new QComboBox(bar);
  zoomBox_->setObjectName(QStringLiteral("Zoom"));
  for (int z : kZooms)
    zoomBox_->addItem(z == 0 ? texts.pageWidth : z < 0 ? texts.wholePage : QStringLiteral("%1%").arg(z), z);
  bar->addWidget(zoomBox_);
  // activated comes from the user's choice alone, so setCurrentIndex() in setZoom() does not lead
  // back here.
  connect(zoomBox_, &QComboBox::activated, this, [this](int index) { setZoom(zoomBox_->itemData(index).toInt()); });
  auto* copiesBox = new QWidget(bar);
  auto* copiesRow = new QHBoxLayout(copiesBox);
  copiesRow->setContentsMargins(6, 0, 0, 0);
  copiesRow->addWidget(new QLabel(texts.copiesLabel, copiesBox));
  copies_ = new QSpinBox(copiesBox);
  copies_->setObjectName(QStringLiteral("Copies"));
  copies_->setRange(1, 999);
  copiesRow->addWidget(copies_);
  // A widget in a tool bar is shown and hidden through the action addWidget() returns, not by its
  // own setVisible().
  copiesShown_ = bar->addWidget(copiesBox);
  copiesShown_->setVisible(false);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("PageView"));
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  image_ = new QLabel(scroll_);
  image_->setObjectName(QStringLiteral("PageImage"));
  scroll_->setWidget(image_);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("PageText"));
  auto* statusBar = new QStatusBar(this);
  statusBar->addWidget(status_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(scroll_, 1);
  layout->addWidget(statusBar);

  // Makes the first drawing, so it has to follow the creation of every widget redraw() and dpi()
  // use.
  setZoom(initialZoom);
  // The keys start on the page, not in the Page box: a text box with the focus flashes its cursor twice a
  // second, and a preview often stays open, unused, for a long time.
  scroll_->setFocusPolicy(Qt::StrongFocus);
  scroll_->setFocus();
}

void PrintPreviewWindow::showPage(int page) {
  // With 12 pages, 0 becomes 1 and 13 becomes 12.
  const int bounded = std::clamp(page, 1, std::max(1, queue_.count()));
  // The page already shown is not rendered again, unless there is no picture yet.
  if (bounded == current_ && !image_->pixmap().isNull()) return;
  current_ = bounded;
  redraw();
}

void PrintPreviewWindow::setZoom(int zoom) {
  zoom_ = zoom;
  const int index = zoomBox_->findData(zoom);
  // A zoom the box does not list, such as 120, is still used; the box then keeps the entry it had.
  if (index >= 0) zoomBox_->setCurrentIndex(index);
  redraw();
}

void PrintPreviewWindow::setCopies(int copies) {
  copies_->setValue(std::max(1, copies));
  copiesShown_->setVisible(true);
}

int PrintPreviewWindow::copies() const { return copies_->value(); }

void PrintPreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only the two fitted zooms depend on the window's size; a percentage needs no new rendering.
  if (zoom_ <= 0) redraw();
}

double PrintPreviewWindow::dpi() const {
  const Page& page = queue_.page(current_ - 1);
  // The width of the vertical scroll bar is left free even while the bar is hidden, so that its
  // appearing does not make a fitted page too wide.
  const QSize view = scroll_->viewport()->size() - QSize(scroll_->verticalScrollBar()->sizeHint().width(), 0);
  const double inchesWide = page.size.w.value() / 1000.0, inchesHigh = page.size.h.value() / 1000.0;
  // A view 765 pixels wide gives a page of 8.5 inches 90 dpi. The floor of 10 keeps the image from
  // shrinking to nothing in a tiny window.
  if (zoom_ == 0) return std::max(10.0, view.width() / inchesWide);
  // The tighter direction decides: 765 by 880 pixels allow a page of 8.5 by 11 inches 90 dpi
  // across but 80 down, so 80 is used.
  if (zoom_ < 0) return std::max(10.0, std::min(view.width() / inchesWide, view.height() / inchesHigh));
  // 150 percent gives 144 dpi.
  return kScreenDpi * zoom_ / 100.0;
}

void PrintPreviewWindow::redraw() {
  // Keeps setValue() below from calling showPage() in the middle of the drawing.
  const QSignalBlocker block(page_);
  page_->setValue(current_);
  first_->setEnabled(current_ > 1);
  previous_->setEnabled(current_ > 1);
  next_->setEnabled(current_ < queue_.count());
  last_->setEnabled(current_ < queue_.count());
  status_->setText(texts_.pageOf.arg(current_).arg(queue_.count()));
  const QImage image = renderPage(queue_.page(current_ - 1), dpi());
  image_->setPixmap(QPixmap::fromImage(image));
  // The scroll area does not size its widget here, so the label must take the image's size itself
  // for the scroll bars to fit the page.
  image_->resize(image.size());
}

}  // namespace rt::report
