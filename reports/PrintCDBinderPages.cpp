/*
 * Starts a landscape page for an album and prints its heading and file number, then a line for
 * each song. The constructor lays out the two bands, whose fields call back for their text when
 * printed, so printAlbum must fill the shared texts and the formatted time before it prints a
 * band. RunAlbumPages is given the pages object and the range, and its result ends up in
 * ResponseCode.
 */
#include "reports/PrintCDBinderPages.h"

#include <array>

#include "foundation/SongTexts.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "reports/AlbumPageRun.h"
#include "runtime/report/ReportFont.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

using rt::report::Band;
using rt::report::Control;
using rt::report::Printout;
using rt::report::Report;
using rt::report::ReportFont;

// The heading rule is drawn at 625 in a band 604 high, so it falls 21 into the first song band;
// text that starts at 31 clears it by 10.
constexpr int kSongY = 31;

// Red in the low byte.
constexpr std::array<qint64, 15> kColours = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                                             0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
                                             0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

class BinderPages : public AlbumPages {
 public:
  BinderPages() {
    r_.setPaper(QPageSize::Letter, true);
    r_.font = ReportFont(QStringLiteral("Arial"), 12, true);
    r_.detailArea = {500, 500, 10500, 8000};

    Band& head = r_.detail(604);
    head.pageBefore = true;
    // The heading's size goes by its length, which does not make every heading fit: one that is still too
    // wide is set smaller rather than cut short against the file number.
    heading_ = &head.field({31, 0, 6656, 0}, QStringLiteral("@s80"), [this] { return rt::Value(headingText_); });
    // A starting font: printAlbum replaces its colour and size for each album.
    heading_->font = ReportFont(QStringLiteral("Arial"), 36, true);
    heading_->shrinksToFit = true;
    Control& fileNumber =
        head.field({6729, 0, 2802, 0}, QStringLiteral("@s20"), [] { return rt::Value(ALB().FileNumber.text()); });
    fileNumber.font = ReportFont(QStringLiteral("Arial"), 36, true);
    fileNumber.shrinksToFit = true;
    head.line({0, 625, 9999, 0});
    headingBand_ = &head;

    // The songs stand clear of the rule, which lies below the heading band.
    Band& song = r_.detail(208);
    song.field({21, kSongY, 150, 0}, QStringLiteral("@n2"), [] { return rt::Value(int(TUN().TrackNumber)); });
    song.text({188, kSongY, 100, 0}, QStringLiteral("."));
    // The columns meet edge to edge (323 + 3552 = 3875, 3875 + 5198 = 9073), so widening one means
    // moving its neighbours.
    song.field({323, kSongY, 3552, 0}, QStringLiteral("@s100"), [this] { return rt::Value(artistLine_); });
    song.field({3875, kSongY, 5198, 0}, QStringLiteral("@s100"), [this] { return rt::Value(titleLine_); });
    song.field({9073, kSongY, 448, 0}, QStringLiteral("@s6"), [] { return rt::Value(FormattedTime()); });
    songBand_ = &song;
  }

  Report& report() override { return r_; }

  void printAlbum(Printout& out) override {
    // Counted up before the colour is chosen, so the first album is number 1, as BinderColour
    // expects.
    ++nth_;
    headingText_ = AlbumHeading(FormatArtistName(ALB().Artist.text()));
    heading_->font->colour = BinderColour(nth_);
    heading_->font->size = BinderHeadingSize(headingText_);
    out.print(*headingBand_);
    ForEachAlbumSong([&] {
      SetFormattedTime(TUN().Time, true);
      titleLine_ = Leader(MakeSongTitleDisplay(), 100);
      artistLine_ = Leader(FormatArtistName(TUN().Artist.text()), 100);
      out.print(*songBand_);
    });
  }

 private:
  Report r_;
  Band *headingBand_, *songBand_;
  Control* heading_;
  QString headingText_, artistLine_, titleLine_;
  int nth_ = 0;
};

}  // namespace

// The division drops the remainder: 36 to 41 characters give 39 - 6 = 33 points, 42 give 32, and
// 80, the length of the heading's picture, give 26.
int BinderHeadingSize(const QString& heading) {
  const int length = int(rt::clip(heading).size());
  return length <= 35 ? 36 : 39 - length / 6;
}

// nth must be at least 1, since 0 would make the index negative; 1 and 16 both give index 0.
QColor BinderColour(int nth) { return rt::report::colourFromCode(kColours[size_t((nth - 1) % 15)]); }

void PrintCDBinderPages() {
  BinderPages pages;
  const int status = RunAlbumPages(pages, AlbumSelection::Range, true);
  rt::ResponseCode() = status ? status : int(rt::ResponseCancelled);
}

}  // namespace tvp
