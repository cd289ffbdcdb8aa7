/*
 * Turns a ListLayout into the bands and controls of a report, and supplies the pieces from which
 * report members are declared. ListOf fills in a member, and Placed wraps a layout as the function
 * that member calls when its report is laid out. That function calls Place, which adds each
 * heading and column through AddColumn, and ColumnReader links a bound column to the value it
 * reads at print time.
 */
#include "reports/ListLayout.h"

#include <utility>

#include "foundation/DateTexts.h"
#include "foundation/Settings.h"
#include "foundation/SongTexts.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

using rt::report::Band;
using rt::report::Control;
using rt::report::ReportFont;

constexpr int kLine = 156;
// Width of a heading that gives none, such as those of the songs-by-album layout.
constexpr int kHeadingWidth = 1400;
const QColor kHeadingGrey(192, 192, 192);

}  // namespace

// The source name is compared once, when the column is made; the returned function then reads a
// fresh value at each call.
std::function<rt::Value()> ColumnReader(const QString& source) {
  if (source == QLatin1String("SongTitleDisplay")) return [] { return rt::Value(MakeSongTitleDisplay()); };
  if (source == QLatin1String("FormattedTime"))
    return [] {
      // Has to come first: it works out the text for the current song that FormattedTime() then
      // hands back.
      SetFormattedTime(0, true);
      return rt::Value(FormattedTime());
    };
  if (source == QLatin1String("Year"))
    return [] {
      const int year = StoredYear(TUN().ReleaseDate);
      return rt::Value(year ? QString::number(year) : QStringLiteral(" --"));
    };
  if (source == QLatin1String("UDKPrompt")) return [] { return rt::Value(rt::clip(AppSettings.UDKPrompt)); };
  if (source == QLatin1String("NotesLabel")) return [] { return rt::Value(rt::clip(AppSettings.NotesLabel)); };
  return [f = FieldNamed(source)] { return f.value(); };
}

Control& AddColumn(Band& band, const ListColumn& c, int defaultWidth) {
  // Without a height of its own a control gets one line, cut to what is left of the band: at y 21
  // in a band of 167 it is 146 high, at y 10 in one of 177 the full 156. With no room left it
  // still gets 156.
  const int room = band.rect.h.value() - c.y;
  const int height = c.height ? c.height : (room > 0 && room < kLine ? room : kLine);
  const rt::report::MilRect at{c.x, c.y, c.width ? c.width : defaultWidth, height};
  Control& control = c.picture ? band.field(at, QString::fromLatin1(c.picture), ColumnReader(QString::fromLatin1(c.source)))
                               : band.text(at, QString::fromLatin1(c.source));
  control.align = c.align;
  if (c.font) control.font = c.font;
  return control;
}

std::vector<Control*> Place(rt::report::Report& r, int runDate, const ListLayout& l) {
  r.font = l.font;
  r.detailArea = l.body;
  Band& head = r.pageHeader(l.header);
  rt::report::MilRect titleAt = l.titleRect;
  if (titleAt.w.value() == 0) titleAt = {0, 0, l.header.w.value(), 219};
  Control& title = head.text(titleAt, l.title);
  title.align = l.titleAlign;
  if (l.titleFont) {
    title.font = l.titleFont;
  } else {
    // Bold is set on a copy, so the report's own font stays as the layout gave it.
    ReportFont bold = l.font;
    bold.bold = true;
    title.font = bold;
  }
  Control& grey = head.box(l.box);
  grey.fillColour = kHeadingGrey;
  grey.lineColour = QColor();
  for (int x : l.rules) head.line({x, l.box.y.value(), 0, l.box.h.value()});
  // Gathers headings first, then detail columns. The title, box, rules, run date and page number
  // stay out of it.
  std::vector<Control*> columns;
  // A heading is read whole: one wider than its column (a caption the user named) is set smaller.
  for (const ListColumn& c : l.headings) {
    columns.push_back(&AddColumn(head, c, kHeadingWidth));
    columns.back()->shrinksToFit = true;
  }

  Band& line = r.detail(l.detailHeight);
  for (const ListColumn& c : l.columns) columns.push_back(&AddColumn(line, c));

  Band& foot = r.pageFooter(l.footer);
  Band& dates = l.datesInHeader ? head : foot;
  if (l.runDateX >= 0)
    dates.field({l.runDateX, l.runDateY, 2500, kLine}, QStringLiteral("@d4"), [runDate] { return rt::Value(runDate); });
  dates.pageNumber({l.pageNumberX, l.pageNumberY, 700, kLine}, QStringLiteral("@pPage <<<#p")).font =
      ReportFont(QStringLiteral("Arial"), 8);
  return columns;
}

// Only the main table is listed; a report that joins others or reads their buffers has to extend
// `tables` itself.
ListReportMember ListOf(const char* name, rt::Table& table, int key, const char* orderField, ListReportMember::Layout layout) {
  ListReportMember m;
  m.name = QString::fromLatin1(name);
  m.tables = {&table};
  m.main = &table;
  m.key = key;
  if (orderField) m.orderField = ColumnReader(QString::fromLatin1(orderField));
  m.layout = std::move(layout);
  return m;
}

ListReportMember::Layout Placed(ListLayout layout, QString (*title)()) {
  // The title goes into a copy made at each layout, so the captured layout stays unchanged and the
  // next opening can get another title.
  return [layout = std::move(layout), title](rt::report::Report& r, int runDate) {
    if (!title) return Place(r, runDate, layout);
    ListLayout l = layout;
    l.title = title();
    return Place(r, runDate, l);
  };
}

}  // namespace tvp
