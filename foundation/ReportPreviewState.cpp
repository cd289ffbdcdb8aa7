/*
 * Keeps the state of a report preview: the current page, the zoom and the number of thumbnails
 * across and down. With PreviewZoom::None, grid() lays out several pages and next() moves by a
 * whole grid; with another zoom one page is shown, sized by zoomedSize(), and next() moves by one.
 * Clicking a thumbnail leaves the grid, and setting the number across or down returns to it. The
 * labels and the popup are derived from the same state.
 */
#include "foundation/ReportPreviewState.h"

#include <algorithm>

namespace tvp {

const PreviewZoomEntry kPreviewZooms[7] = {
    {PreviewZoom::None, "No &Zoom", "No Zoom", "No Zoom", 0},
    {PreviewZoom::PageWidth, "Page &Width", "Page Width", "Zoom (Page Width)", 0},
    {PreviewZoom::Percent50, "&50 Percent", "50%", "Zoom (50%)", 0.5},
    {PreviewZoom::Percent75, "&75 Percent", "75%", "Zoom (75%)", 0.75},
    {PreviewZoom::Percent100, "&100 Percent", "100%", "Zoom (100%)", 1.0},
    {PreviewZoom::Percent200, "&200 Percent", "200%", "Zoom (200%)", 2.0},
    {PreviewZoom::Percent300, "&300 Percent", "300%", "Zoom (300%)", 3.0},
};

namespace {

// The search result is dereferenced unchecked, so every zoom in use needs a row in kPreviewZooms.
const PreviewZoomEntry& entry(PreviewZoom zoom) {
  return *std::find_if(std::begin(kPreviewZooms), std::end(kPreviewZooms),
                       [zoom](const PreviewZoomEntry& e) { return e.zoom == zoom; });
}

}  // namespace

// At least one page keeps the range 1 to total_ valid for clamping; a page without width counts as
// square.
ReportPreviewState::ReportPreviewState(int totalPages, QSize naturalPage)
    : total_(std::max(1, totalPages)),
      natural_(naturalPage),
      aspect_(naturalPage.width() > 0 ? double(naturalPage.height()) / naturalPage.width() : 1.0) {}

bool ReportPreviewState::previousEnabled() const { return viewEnabled() && current_ > 1; }

bool ReportPreviewState::nextEnabled() const { return viewEnabled() && current_ + step() <= total_; }

int ReportPreviewState::places() const { return zoom_ == PreviewZoom::None ? across_ * down_ : 0; }

// Places count from 1: with current_ at 5, place 2 is page 6, or 0 when the report has only 5
// pages.
int ReportPreviewState::pageAt(int place) const {
  const int page = current_ + place - 1;
  return place >= 1 && page <= total_ ? page : 0;
}

QString ReportPreviewState::pageText() const {
  const int shown = zoom_ == PreviewZoom::None ? places() : 1;
  if (shown == 1 || current_ == total_) return QStringLiteral("Page %1 of %2").arg(current_).arg(total_);
  return QStringLiteral("Pages %1-%2 of %3").arg(current_).arg(std::min(current_ + shown - 1, total_)).arg(total_);
}

QString ReportPreviewState::zoomLabel() const { return QString::fromLatin1(entry(zoom_).label); }

ReportPreviewState::Grid ReportPreviewState::grid(QSize window) const {
  // One pixel at each edge and three between places: two across take 1 + 3 + 1 = 5.
  const int hGaps = across_ * 3 - 1, vGaps = down_ * 3 - 1;
  int width = (window.width() - hGaps) / across_;
  int height = (window.height() - 18 - vGaps) / down_;
  const double cellRatio = width > 0 ? double(height) / width : 0;
  // The tighter side decides, so the page keeps its shape: aspect 1.5 in a 300 by 300 cell gives
  // 200 by 300.
  if (aspect_ > cellRatio)
    width = int(height / aspect_);
  else
    height = int(width * aspect_);
  Grid g;
  g.place = QSize(std::max(width, 0), std::max(height, 0));
  for (int k = 1; k <= across_ * down_; ++k) {
    const int row = (k - 1) / across_, column = (k - 1) % across_;
    g.rects << QRect(1 + column * (g.place.width() + 3), 1 + row * (g.place.height() + 3), g.place.width(),
                     g.place.height());
  }
  return g;
}

double ReportPreviewState::factor(int windowWidth) const {
  if (zoom_ == PreviewZoom::PageWidth) return natural_.width() > 0 ? double(windowWidth) / natural_.width() : 1.0;
  // The factor of None is 0, so zoomedSize() is empty in that mode.
  return entry(zoom_).factor;
}

QSize ReportPreviewState::zoomedSize(int windowWidth) const {
  const double f = factor(windowWidth);
  return QSize(int(natural_.width() * f), int(natural_.height() * f));
}

QString ReportPreviewState::zoomPopup() const {
  QStringList items;
  for (const PreviewZoomEntry& e : kPreviewZooms) {
    // "+" marks the current zoom and "-" the others; a bare "-" follows No Zoom as an item of its
    // own.
    items << (e.zoom == zoom_ ? QStringLiteral("+") : QStringLiteral("-")) + QString::fromLatin1(e.popup);
    if (e.zoom == PreviewZoom::None) items << QStringLiteral("-");
  }
  return items.join(QLatin1Char('|'));
}

void ReportPreviewState::next() {
  if (zoom_ == PreviewZoom::None) {
    // With four places and 6 pages, page 5 stays, since 9 is past the end.
    if (current_ + places() <= total_) current_ += places();
  } else {
    current_ = std::min(current_ + 1, total_);
  }
}

void ReportPreviewState::previous() { current_ = std::max(1, current_ - step()); }

void ReportPreviewState::setPage(int page) { current_ = std::clamp(page, 1, total_); }

void ReportPreviewState::setAcross(int across) {
  across_ = std::clamp(across, 1, kMaxAcross);
  zoom_ = PreviewZoom::None;
}

void ReportPreviewState::setDown(int down) {
  down_ = std::clamp(down, 1, kMaxDown);
  zoom_ = PreviewZoom::None;
}

// Unlike setAcross() and setDown(), this leaves the zoom as it is.
void ReportPreviewState::changeDisplay(int across, int down) {
  across_ = std::clamp(across, 1, kMaxAcross);
  down_ = std::clamp(down, 1, kMaxDown);
}

void ReportPreviewState::clickThumbnail(int place) {
  const int page = pageAt(place);
  if (page == 0 || zoom_ != PreviewZoom::None) return;
  current_ = page;
  zoom_ = PreviewZoom::PageWidth;
}

}  // namespace tvp
