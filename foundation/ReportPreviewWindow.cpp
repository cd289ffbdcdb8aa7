/*
 * Runs the modal preview of a page queue and turns the user's choice into a response code. A
 * command that changes the view, whether from a menu, a spin, the zoom popup or a click, alters
 * state_ and then calls display(), which brings the widgets in line with it. The thumbnail grid
 * and the zoomed page exclude each other, so display() destroys one before it shows the other.
 * Menus and toolbar must be built before the first display(), because it writes to their actions
 * and spins. The queue is held by reference and must outlive the dialog.
 */
#include "foundation/ReportPreviewWindow.h"

#include "runtime/ui/Procedure.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "foundation/ChangeReportDisplay.h"
#include "foundation/JumpToReportPage.h"
#include "foundation/ReportPreviewSpin.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/ui/Window.h"

namespace tvp {
namespace {

// Pages are shown at the screen's resolution at 100 %.
constexpr double kScreenDpi = 96;

// Runs a callback on a left press; serves both the thumbnails and the zoomed page. A picture
// smaller than the label stays in its top left corner.
class ClickImage : public QLabel {
 public:
  ClickImage(QWidget* parent, std::function<void()> onClick) : QLabel(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::CrossCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The callback is not tested first: an empty std::function would throw here.
    if (event->button() == Qt::LeftButton) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

// Rounds up, so a page of 815.2 by 1055.1 device pixels counts as 816 by 1056 and no fraction of a
// pixel is lost.
QSize naturalSize(const rt::report::Page& page) {
  return QSize(int(std::ceil(page.size.w.toDevice(kScreenDpi))), int(std::ceil(page.size.h.toDevice(kScreenDpi))));
}

}  // namespace

// One position of the grid: a white frame and the image above it, both given the same rectangle.
// The struct has no destructor, so destroyPlaces() deletes the two widgets itself.
struct ReportPreviewDialog::Place {
  QFrame* box;
  ClickImage* image;
};

// An empty queue counts as cancelled and builds no dialog, since the constructor reads page 0. The
// answer comes from printChosen(), so leaving the window by any way but Print keeps the cancelled
// response set at the start.
int ReportPreviewWindow(const rt::report::PageQueue& pageQueue) {
  int response = rt::ResponseCancelled;
  if (!pageQueue.isEmpty()) {
    ReportPreviewDialog window(pageQueue, QApplication::activeWindow());
    window.exec();
    if (window.printChosen()) response = rt::ResponseCompleted;
  }
  rt::ResponseCode() = response;
  return response;
}

// The queue must hold at least one page, as page(0) is read in the initializer list. The bars and
// status labels come before the build calls that fill or use them, and display() comes last
// because it needs them all.
ReportPreviewDialog::ReportPreviewDialog(const rt::report::PageQueue& pages, QWidget* parent)
    : QDialog(parent), pages_(pages), state_(pages.count(), naturalSize(pages.page(0))) {
  setObjectName(QStringLiteral("ReportPreviewWindow"));
  setWindowTitle(QStringLiteral("Report Preview"));
  setSizeGripEnabled(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* menuBar = new QMenuBar(this);
  layout->setMenuBar(menuBar);
  auto* bar = new QToolBar(this);
  layout->addWidget(bar);
  area_ = new QWidget(this);
  area_->setObjectName(QStringLiteral("Pages"));
  area_->setBackgroundRole(QPalette::Dark);
  area_->setAutoFillBackground(true);
  layout->addWidget(area_, 1);
  auto* status = new QStatusBar(this);
  message_ = new QLabel(status);
  pageText_ = new QLabel(status);
  pageText_->setObjectName(QStringLiteral("PageText"));
  zoomText_ = new QLabel(status);
  zoomText_->setObjectName(QStringLiteral("ZoomText"));
  status->addWidget(message_, 2);
  status->addWidget(pageText_, 1);
  status->addWidget(zoomText_, 1);
  layout->addWidget(status);

  buildMenus();
  buildToolBar(bar);
  setMinimumWidth(dialogUnits(this, 315, 0).width());

  // With a single page the spins stay disabled for good: display() sets their values but never
  // enables them.
  if (!state_.viewEnabled()) {
    viewMenu_->setEnabled(false);
    for (QSpinBox* spin : {pageSpin_, acrossSpin_, downSpin_}) spin->setEnabled(false);
  } else {
    pageSpin_->setToolTip(QStringLiteral("Enter a page number from 1 to %1").arg(state_.total()));
  }
  // Opens at about half the first page's natural size: 816 by 1056 gives 816 / 2 + 40 = 448 wide,
  // unless the minimum width is larger, and 1056 / 2 + 120 = 648 high.
  const QSize natural = naturalSize(pages.page(0));
  resize(std::max(minimumWidth(), natural.width() / 2 + 40), natural.height() / 2 + 120);
  rt::fitScreen(this);
  display();
}

// The places' widgets are children and would go with the window, but not the places that hold them.
ReportPreviewDialog::~ReportPreviewDialog() { destroyPlaces(); }

QAction* ReportPreviewDialog::action(QWidget* menu, const QString& name, const QString& text, const QString& message) {
  auto* a = new QAction(text, this);
  a->setObjectName(name);
  a->setStatusTip(message);
  // Qt shows status tips by itself in a QMainWindow, which this dialog is not, so hovering copies
  // the message into the label.
  connect(a, &QAction::hovered, this, [this, message] { message_->setText(message); });
  menu->addAction(a);
  return a;
}

void ReportPreviewDialog::buildMenus() {
  auto* menuBar = qobject_cast<QMenuBar*>(layout()->menuBar());
  QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
  connect(action(file, QStringLiteral("Print"), QStringLiteral("&Print"), QStringLiteral("Print the report")),
          &QAction::triggered, this, [this] {
            // Set before accept() ends exec(), because the caller reads the flag right after that.
            print_ = true;
            accept();
          });
  connect(action(file, QStringLiteral("Exit"), QStringLiteral("E&xit"), QStringLiteral("Exit without printing the report")),
          &QAction::triggered, this, &QDialog::reject);

  viewMenu_ = menuBar->addMenu(QStringLiteral("&View"));
  viewMenu_->setObjectName(QStringLiteral("View"));
  next_ = action(viewMenu_, QStringLiteral("Next"), QStringLiteral("&Next Page(s)"),
                 QStringLiteral("View the next page or pages of the report"));
  next_->setShortcut(QKeySequence(Qt::Key_PageDown));
  connect(next_, &QAction::triggered, this, [this] {
    state_.next();
    display();
  });
  previous_ = action(viewMenu_, QStringLiteral("Previous"), QStringLiteral("&Previous Page(s)"),
                     QStringLiteral("View the previous page or pages of the report"));
  previous_->setShortcut(QKeySequence(Qt::Key_PageUp));
  connect(previous_, &QAction::triggered, this, [this] {
    state_.previous();
    display();
  });
  connect(action(viewMenu_, QStringLiteral("Jump"), QStringLiteral("&Jump to a page"),
                 QStringLiteral("Jump to a specific page of the report")),
          &QAction::triggered, this, [this] {
            // The returned page needs no check here, since jumpTo() goes through setPage(), which
            // holds it within the bounds.
            state_.jumpTo(JumpToReportPage(state_.current(), state_.total()));
            display();
          });
  connect(action(viewMenu_, QStringLiteral("ChangeDisplay"), QStringLiteral("&Change Display"),
                 QStringLiteral("Change the number of pages displayed")),
          &QAction::triggered, this, [this] {
            int across = state_.across(), down = state_.down();
            ChangeReportDisplay(across, down);
            state_.changeDisplay(across, down);
            display();
          });
  // Keys act only while the View menu is enabled; the actions are added to the window for their shortcuts.
  addActions({next_, previous_});

  QMenu* zoom = menuBar->addMenu(QStringLiteral("&Zoom"));
  zoomItems_ = new QActionGroup(this);
  for (const PreviewZoomEntry& e : kPreviewZooms) {
    QAction* a = zoom->addAction(QString::fromLatin1(e.menu));
    a->setObjectName(QStringLiteral("Zoom ") + QString::fromLatin1(e.popup));
    a->setCheckable(true);
    // display() reads this value back to decide which item carries the check mark.
    a->setData(int(e.zoom));
    zoomItems_->addAction(a);
    connect(a, &QAction::triggered, this, [this, z = e.zoom] {
      state_.setZoom(z);
      display();
    });
  }
}

void ReportPreviewDialog::buildToolBar(QToolBar* bar) {
  auto button = [&](const QString& name, const char* theme, QStyle::StandardPixmap icon, const QString& tip) {
    // The style's standard icon stands in when the icon theme has none of that name.
    QAction* a = bar->addAction(QIcon::fromTheme(QLatin1String(theme), style()->standardIcon(icon)), QString());
    a->setObjectName(name);
    a->setToolTip(tip);
    return a;
  };
  connect(button(QStringLiteral("PrintButton"), "document-print", QStyle::SP_DialogSaveButton, QStringLiteral("Print this report")),
          &QAction::triggered, this, [this] {
            print_ = true;
            accept();
          });
  connect(button(QStringLiteral("ExitButton"), "application-exit", QStyle::SP_DialogCloseButton,
                 QStringLiteral("Exit without printing the report")),
          &QAction::triggered, this, &QDialog::reject);
  connect(button(QStringLiteral("ZoomButton"), "zoom-in", QStyle::SP_FileDialogContentsView,
                 QStringLiteral("Zoom in on a page of the report")),
          &QAction::triggered, this, &ReportPreviewDialog::showZoomPopup);
  bar->addSeparator();

  auto spin = [&](const QString& name, const QString& prompt, int high, const QString& tip) {
    auto* label = new QLabel(prompt, bar);
    auto* s = new ReportPreviewSpin(name, 1, high, bar);
    s->setToolTip(tip);
    // As the spin's buddy, the label passes its & shortcut on: the marked letter moves the focus
    // into the spin.
    label->setBuddy(s);
    bar->addWidget(label);
    bar->addWidget(s);
    return s;
  };
  pageSpin_ = spin(QStringLiteral("Page"), QStringLiteral("&Page:"), state_.total(), QString());
  acrossSpin_ = spin(QStringLiteral("Across"), QStringLiteral("&Across:"), ReportPreviewState::kMaxAcross,
                     QStringLiteral("Select the number of thumbnails in a row"));
  downSpin_ = spin(QStringLiteral("Down"), QStringLiteral("&Down:"), ReportPreviewState::kMaxDown,
                   QStringLiteral("Select the number of thumbnails in a column"));
  // Connected only once all three spins exist, because a change ends in display(), which writes to
  // each of them.
  connect(pageSpin_, &QSpinBox::valueChanged, this, [this](int v) {
    state_.setPage(v);
    display();
  });
  connect(acrossSpin_, &QSpinBox::valueChanged, this, [this](int v) {
    state_.setAcross(v);
    display();
  });
  connect(downSpin_, &QSpinBox::valueChanged, this, [this](int v) {
    state_.setDown(v);
    display();
  });
}

void ReportPreviewDialog::showZoomPopup() {
  QMenu popup(this);
  popup.setObjectName(QStringLiteral("ZoomPopup"));
  // Counts the zoom items only. In "-No Zoom|-|-Page Width" the lone "-" is a separator and takes
  // no number, so No Zoom gets entry 0 and Page Width entry 1; the text must keep the order of
  // kPreviewZooms.
  int entry = 0;
  for (const QString& item : state_.zoomPopup().split(QLatin1Char('|'))) {
    if (item == QLatin1String("-")) {
      popup.addSeparator();
      continue;
    }
    QAction* a = popup.addAction(item.mid(1));
    a->setCheckable(true);
    a->setChecked(item.startsWith(QLatin1Char('+')));
    a->setData(int(kPreviewZooms[entry++].zoom));
  }
  // A dismissed popup returns null and leaves the zoom as it was.
  if (QAction* chosen = popup.exec(QCursor::pos())) {
    state_.setZoom(PreviewZoom(chosen->data().toInt()));
    display();
  }
}

// Setting the counts to 0 makes the next grid display see a different shape and build its places
// anew.
void ReportPreviewDialog::destroyPlaces() {
  for (Place* p : places_) {
    delete p->image;
    delete p->box;
    delete p;
  }
  places_.clear();
  placesAcross_ = placesDown_ = 0;
}

// Deleting the scroll area also deletes the image inside it. The null pointer lets this run again
// without effect and tells display() to create a new one.
void ReportPreviewDialog::destroyZoomedPage() {
  delete zoomed_;
  zoomed_ = nullptr;
}

// Renders a page on first use and keeps it for the life of the dialog, so resizing only scales it
// again. Pages count from 1 here and from 0 in the queue: page 3 is pages_.page(2). The reference
// holds until the next insertion into natural_.
const QImage& ReportPreviewDialog::naturalImage(int page) {
  auto it = natural_.find(page);
  if (it == natural_.end()) it = natural_.insert(page, rt::report::renderPage(pages_.page(page - 1), kScreenDpi));
  return *it;
}

// Rendered afresh at the enlarged resolution instead of scaling the cached image, which keeps the
// page sharp: factor 2 renders at 192 dpi.
QImage ReportPreviewDialog::zoomedImage(int page, double factor) const {
  return rt::report::renderPage(pages_.page(page - 1), kScreenDpi * factor);
}

void ReportPreviewDialog::display() {
  if (state_.zoom() == PreviewZoom::None) {
    destroyZoomedPage();
    // Both numbers are compared, as 2 by 3 and 3 by 2 have six places each but differ in shape.
    // Paging and resizing keep the existing widgets.
    if (placesAcross_ != state_.across() || placesDown_ != state_.down()) {
      destroyPlaces();
      for (int k = 1; k <= state_.across() * state_.down(); ++k) {
        auto* place = new Place;
        place->box = new QFrame(area_);
        place->box->setStyleSheet(QStringLiteral("background: white"));
        place->image = new ClickImage(area_, [this, k] {
          state_.clickThumbnail(k);
          display();
        });
        place->image->setObjectName(QStringLiteral("Thumbnail%1").arg(k));
        places_ << place;
      }
      placesAcross_ = state_.across();
      placesDown_ = state_.down();
    }
    // Computed on each pass, because a resize moves the places without changing their number.
    const ReportPreviewState::Grid grid = state_.grid(area_->size());
    for (int k = 1; k <= places_.size(); ++k) {
      Place* place = places_[k - 1];
      const QRect rect = grid.rects[k - 1];
      place->box->setGeometry(rect);
      place->image->setGeometry(rect);
      const int page = state_.pageAt(k);
      // Places past the last page are hidden, and so are those with no area, for which there is
      // nothing to scale to.
      if (page == 0 || rect.isEmpty()) {
        place->box->hide();
        place->image->hide();
        continue;
      }
      // The page keeps its proportions within the rectangle; the white frame shows where it does
      // not reach.
      place->image->setPixmap(QPixmap::fromImage(
          naturalImage(page).scaled(rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      place->box->show();
      place->image->show();
    }
  } else {
    destroyPlaces();
    if (!zoomed_) {
      zoomed_ = new QScrollArea(area_);
      zoomed_->setObjectName(QStringLiteral("ZoomedPage"));
      zoomed_->setWidget(new ClickImage(zoomed_, [this] {
        state_.clickZoomedPage();
        display();
      }));
      zoomed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    // No layout manages the children of area_, so the scroll area has to follow its size here.
    zoomed_->setGeometry(area_->rect());
    zoomed_->setHorizontalScrollBarPolicy(state_.horizontalScroll() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    zoomed_->show();
    // From the area's own size: its viewport is laid out only once the window shows, after this first runs.
    const int width = zoomed_->contentsRect().width() - zoomed_->verticalScrollBar()->sizeHint().width();
    // The cast holds because the widget is the ClickImage installed above.
    auto* image = static_cast<QLabel*>(zoomed_->widget());
    image->setPixmap(QPixmap::fromImage(zoomedImage(state_.current(), state_.factor(width))));
    // The scroll area does not resize its widget by default, so the label needs the zoomed size
    // for the scroll ranges to fit the page.
    image->resize(state_.zoomedSize(width));
  }
  pageText_->setText(state_.pageText());
  zoomText_->setText(state_.zoomLabel());
  next_->setEnabled(state_.nextEnabled());
  previous_->setEnabled(state_.previousEnabled());
  // setChecked() does not emit triggered, so the zoom handlers stay quiet.
  for (QAction* a : zoomItems_->actions()) a->setChecked(PreviewZoom(a->data().toInt()) == state_.zoom());
  for (auto [spin, value] : {std::pair{pageSpin_, state_.current()}, std::pair{acrossSpin_, state_.across()},
                             std::pair{downSpin_, state_.down()}}) {
    // Without the block, setValue() would emit valueChanged, whose handler changes the state and
    // enters display() again.
    const QSignalBlocker block(spin);
    spin->setValue(value);
  }
}

// The thumbnails and the zoomed page are placed by hand, so each new size needs a full display().
void ReportPreviewDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  display();
}

}  // namespace tvp
