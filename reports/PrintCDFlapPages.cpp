/*
 * Prints an album as a framed square page: a heading fitted to the width, the songs, then the file
 * number. PrintCDFlapPages decides between a range and the album in hand, and between preview and
 * printer; printAlbum then picks one of two heading bands and one of two song bands. The fields
 * read shared texts at print time, so these are set before the band that shows them is printed.
 */
#include "reports/PrintCDFlapPages.h"

#include <array>

#include "catalogue/FileNumberRange.h"
#include "foundation/Settings.h"
#include "foundation/SongTexts.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "reports/AlbumPageRun.h"
#include "runtime/report/ReportFont.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

using rt::report::Align;
using rt::report::Band;
using rt::report::Control;
using rt::report::Printout;
using rt::report::Report;
using rt::report::ReportFont;

// In thousandths of an inch: the side of the frame, and the widest a fitted heading may measure,
// just inside it.
constexpr int kSquare = 4750;
constexpr int kWidest = 4699;

// Red in the low byte; maroon, navy and blue come twice.
constexpr std::array<qint64, 15> kColours = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                                             0x800080, 0x808000, 0xFF0000, 0x000080, 0x0000FF,
                                             0x00FF00, 0x800000, 0xFF0000, 0xFF00FF, 0xFFFF00};

ReportFont headingFont(int size) { return ReportFont(QStringLiteral("Arial"), size, true); }

class FlapPages : public AlbumPages {
 public:
  FlapPages() {
    r_.font = ReportFont(QStringLiteral("Arial"), 9);
    r_.detailArea = {500, 500, kSquare, 9500};
    Band& frame = r_.pageForm({500, 500, kSquare, kSquare});
    frame.line({0, 0, kSquare, 0});
    frame.line({0, kSquare, kSquare, 0});
    frame.line({0, 0, 0, kSquare});
    frame.line({kSquare, 0, 0, kSquare});

    // Both bands show the same heading text and printAlbum prints one of them per album; the sizes
    // given here are replaced by the fitted one.
    headingA_ = headingBand(0, 410, 24);
    headingB_ = headingBand(10, 406, 16);

    withArtist_ = &r_.detail(146);
    songStart(*withArtist_);
    withArtist_->field({260, 0, 1927, 0}, QStringLiteral("@s200"), [this] { return rt::Value(artistLine_); });
    withArtist_->field({2198, 0, 2188, 0}, QStringLiteral("@s200"), [this] { return rt::Value(titleLine_); });
    time(*withArtist_);

    withoutArtist_ = &r_.detail(156);
    songStart(*withoutArtist_);
    withoutArtist_->field({271, 0, 4104, 0}, QStringLiteral("@s200"), [this] { return rt::Value(titleLine_); });
    time(*withoutArtist_);

    Band& fileNumber = r_.detail(333);
    fileNumberText_ = &fileNumber.field({21, 0, 4708, 0}, QStringLiteral("@s20"),
                                        [] { return rt::Value(ALB().FileNumber.text()); });
    fileNumberText_->font = ReportFont(QStringLiteral("Arial"), 22, true);
    fileNumber_ = &fileNumber;
  }

  Report& report() override { return r_; }

  void printAlbum(Printout& out) override {
    // The colour goes by the record's position and not by a count within the run, unlike the
    // binder pages.
    const QColor colour = FlapColour(ALB().position().row());
    // Measured in headingFont, the font the heading bands are built with, so the width tested is
    // that of the face printed.
    const FlapHeadingFit fit = FitFlapHeading(AlbumHeading(ALB().Artist.text()), [](const QString& text, int size) {
      return rt::report::textWidth(text, headingFont(size)).value();
    });
    heading_ = fit.text;
    const Heading& h = fit.secondBand ? headingB_ : headingA_;
    h.text->font->size = fit.size;
    h.text->font->colour = colour;
    fileNumberText_->font->colour = colour;
    out.print(*h.band);

    ForEachAlbumSong([&] {
      const TunavistRecord& tun = TUN();
      SetFormattedTime(tun.Time, true);
      const QString title = MakeSongTitleDisplay();
      // A song by the album's own artist drops the artist column, which gives the title a width of
      // 4104 instead of 2188 and a leader length of 200 instead of 100.
      if (tun.Artist == ALB().Artist) {
        titleLine_ = Leader(title, 200);
        out.print(*withoutArtist_);
      } else {
        artistLine_ = Leader(FormatArtistName(tun.Artist.text()), 100);
        titleLine_ = Leader(title, 100);
        out.print(*withArtist_);
      }
    });
    out.print(*fileNumber_);
  }

 private:
  struct Heading {
    Band* band;
    Control* text;
  };

  // Each album starts a page with its heading, centred over a rule.
  Heading headingBand(int y, int rule, int size) {
    Band& b = r_.detail(427);
    b.pageBefore = true;
    Control& text = b.field({0, y, 4740, 0}, QStringLiteral("@s80"), [this] { return rt::Value(heading_); });
    text.align = Align::Center;
    text.font = headingFont(size);
    b.line({0, rule, kSquare, 0});
    return {&b, &text};
  }

  static void songStart(Band& b) {
    b.field({31, 0, 130, 0}, QStringLiteral("@n2"), [] { return rt::Value(int(TUN().TrackNumber)); });
    b.text({167, 0, 80, 0}, QStringLiteral("."));
  }

  static void time(Band& b) {
    b.field({4375, 0, 385, 0}, QStringLiteral("@s6"), [] { return rt::Value(FormattedTime()); });
  }

  Report r_;
  Heading headingA_, headingB_;
  Band *withArtist_, *withoutArtist_, *fileNumber_;
  Control* fileNumberText_;
  QString heading_, artistLine_, titleLine_;
};

}  // namespace

// Starts at 30 points and steps down one at a time until the text measures 4699 or less. If 5
// points is still too wide, the loop measures once more at 4 and stops, so a size below 5 means
// that nothing fitted.
FlapHeadingFit FitFlapHeading(const QString& heading, const std::function<int(const QString&, int)>& widthAt) {
  const QString measured = rt::trimmed(heading);
  int size = 30;
  int width = widthAt(measured, size);
  while (width > kWidest && size >= 5) width = widthAt(measured, --size);
  FlapHeadingFit fit;
  // A width of 100 or less, such as that of an empty heading, does not count as a fit and goes on
  // to the length rule below.
  if (width <= 4700 && size >= 5 && width > 100) {
    fit.size = size;
    fit.text = heading;
    while (fit.text.startsWith(QLatin1Char(' '))) fit.text.remove(0, 1);
    return fit;
  }
  fit.text = heading;
  const int length = int(rt::clip(heading).size());
  // Below 30 characters the defaults stand: first band, 24 points.
  if (length < 30) return fit;
  fit.secondBand = true;
  // 30 characters give n = 1 and 18 points; 42 give n = 3 and 14 points.
  const int n = length / 6 - 4;
  fit.size = n >= 1 && n <= 7 ? 20 - 2 * n : 20;
  return fit;
}

// position must not be negative; 0 and 15 both give the first colour.
QColor FlapColour(qint64 position) { return rt::report::colourFromCode(kColours[size_t(position % 15)]); }

void PrintCDFlapPages() {
  const QString start = rt::clip(StartingFileNumber()), end = rt::clip(EndingFileNumber());
  // A range needs at least one number filled in and a start other than -1. Otherwise the album in
  // the buffer is meant, and an AlbumID of 0 there means that none is loaded.
  const bool range = !(rt::isBlank(start) && rt::isBlank(end)) && rt::Value(start).toReal() != -1;
  if (!range && ALB().AlbumID == 0) {
    rt::messageBox(QStringLiteral("Error"), QStringLiteral("A file number is required to select an album."),
                   rt::Icon::None, rt::ButtonOk, rt::ButtonOk);
    rt::ResponseCode() = rt::ResponseCancelled;
    return;
  }
  // Both ends were clipped above, so blanks after a number do not make them differ. Two blank ends
  // are equal too, so the album in hand goes straight to the printer unless ForcePreview is set; a
  // start of -1 with a blank end is previewed.
  const bool preview = start != end || AppSettings.ForcePreview != 0;
  FlapPages pages;
  const int status = RunAlbumPages(pages, range ? AlbumSelection::Range : AlbumSelection::CurrentAlbum, preview);
  rt::ResponseCode() = status ? status : int(rt::ResponseCancelled);
}

}  // namespace tvp
