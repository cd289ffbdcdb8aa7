#pragma once
// What the built-in report preview shows and how its commands move it: the current page, the thumbnail
// grid, the zoom, the page and zoom texts, and the layout arithmetic of the grid. The preview window is a
// thin view over this.
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace tvp {

enum class PreviewZoom { None, PageWidth, Percent50, Percent75, Percent100, Percent200, Percent300 };

class ReportPreviewState {
 public:
  static constexpr int kMaxAcross = 10;
  static constexpr int kMaxDown = 10;

  // naturalPage: the first page's natural size in window units.
  ReportPreviewState(int totalPages, QSize naturalPage);

  int total() const { return total_; }
  int current() const { return current_; }
  int across() const { return across_; }
  int down() const { return down_; }
  PreviewZoom zoom() const { return zoom_; }
  double aspect() const { return aspect_; }

  // The View menu, the spins and the page keys work only when there is more than one page.
  bool viewEnabled() const { return total_ > 1; }
  bool previousEnabled() const;
  bool nextEnabled() const;

  // Thumbnail places on screen: across x down without zoom, none when a page is zoomed.
  int places() const;
  // The page a place (1-based) shows, 0 when the place is past the last page and hidden.
  int pageAt(int place) const;
  QString pageText() const;
  QString zoomLabel() const;

  struct Grid {
    QSize place;                // every place has this size
    QList<QRect> rects;         // place k at rects[k - 1]
  };
  Grid grid(QSize window) const;
  // The zoom factor for the window's width, and whether the zoomed page scrolls sideways.
  double factor(int windowWidth) const;
  bool horizontalScroll() const { return zoom_ != PreviewZoom::PageWidth; }
  QSize zoomedSize(int windowWidth) const;

  // The zoom popup: "-No Zoom|-|-Page Width|-50%|..." with "+" in front of the current zoom.
  QString zoomPopup() const;

  void next();
  void previous();
  // Values outside the bounds are set to the bound they passed.
  void setPage(int page);
  void setAcross(int across);
  void setDown(int down);
  void changeDisplay(int across, int down);
  void jumpTo(int page) { setPage(page); }
  void setZoom(PreviewZoom zoom) { zoom_ = zoom; }
  void clickThumbnail(int place);
  void clickZoomedPage() { zoom_ = PreviewZoom::None; }

 private:
  int step() const { return zoom_ == PreviewZoom::None ? across_ * down_ : 1; }

  int total_;
  QSize natural_;
  double aspect_;
  int current_ = 1;
  int across_ = 1;
  int down_ = 1;
  PreviewZoom zoom_ = PreviewZoom::None;
};

// The zooms in menu order with their popup entries and status labels.
struct PreviewZoomEntry {
  PreviewZoom zoom;
  const char* menu;
  const char* popup;
  const char* label;
  double factor;  // 0 for page width
};
extern const PreviewZoomEntry kPreviewZooms[7];

}  // namespace tvp
