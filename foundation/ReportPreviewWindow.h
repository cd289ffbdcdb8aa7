#pragma once
// The built-in report preview: the rendered pages of a report as a grid of thumbnails or one page at a
// chosen zoom, and the answer whether to print them.
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>

#include "foundation/ReportPreviewState.h"
#include "runtime/report/Page.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace tvp {

// Shows the pages modally on the caller's logical thread and returns the response: 1 when the user chose
// Print, 2 when the window was left otherwise, and leaves the same answer in the thread's ResponseCode. It
// prints nothing itself. It opens on the thumbnail grid.
int ReportPreviewWindow(const rt::report::PageQueue& pageQueue);

class ReportPreviewDialog : public QDialog {
 public:
  explicit ReportPreviewDialog(const rt::report::PageQueue& pages, QWidget* parent = nullptr);
  ~ReportPreviewDialog() override;

  const ReportPreviewState& state() const { return state_; }
  const rt::report::PageQueue& pages() const { return pages_; }
  bool printChosen() const { return print_; }

  // Brings the window in line with the state: the thumbnail places or the zoomed page, texts, checks, spins.
  void display();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Place;
  QAction* action(QWidget* menu, const QString& name, const QString& text, const QString& message);
  void buildMenus();
  void buildToolBar(QToolBar* bar);
  void destroyPlaces();
  void destroyZoomedPage();
  void showZoomPopup();
  const QImage& naturalImage(int page);
  QImage zoomedImage(int page, double factor) const;

  const rt::report::PageQueue& pages_;
  ReportPreviewState state_;
  bool print_ = false;
  QWidget* area_ = nullptr;
  QList<Place*> places_;
  int placesAcross_ = 0;
  int placesDown_ = 0;
  QScrollArea* zoomed_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* pageText_ = nullptr;
  QLabel* zoomText_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QAction* next_ = nullptr;
  QAction* previous_ = nullptr;
  QActionGroup* zoomItems_ = nullptr;
  QSpinBox* pageSpin_ = nullptr;
  QSpinBox* acrossSpin_ = nullptr;
  QSpinBox* downSpin_ = nullptr;
  QHash<int, QImage> natural_;
};

}  // namespace tvp
