#pragma once
// A report structure: paper, printing area, default font, and bands that hold controls.
//
// A report procedure declares its bands once and prints them through a Printout:
//
//   Report r;                                       // Letter, portrait, Arial 10
//   r.detailArea = {490, 1708, 7010, 7292};
//   r.font = {"MS Sans Serif", 8};
//   Band& head = r.pageHeader({490, 1000, 7010, 719});
//   head.text({0, 0, 7010, 219}, "Songs by Artist").align = Align::Center;
//   head.box({10, 271, 7000, 450}).fillColour = QColor(192, 192, 192);
//   Band& line = r.detail(344);
//   line.field({21, 21, 2000, 135}, "@s50", [&] { return rt::Value(song.Artist); });
//   r.pageFooter({490, 9000, 7010, 219}).pageNumber({6281, 0, 700, 135}, "@pPage <<<#p");
//
// Positions are thousandths of an inch. Where a band goes is bandOrigin() below.
#include <QPageSize>
#include <QString>
#include <functional>
#include <list>
#include <optional>
#include <vector>

#include "runtime/report/Page.h"
#include "runtime/report/ReportFont.h"
#include "runtime/report/Units.h"
#include "runtime/values/Value.h"

namespace rt::report {

// A running total kept by a text control: summed or counted over every detail band printed, and started
// again with each page, each group of a level, or never.
enum class Tally { None, Sum, Count };
enum class TallyReset { Report, Page, Group };

struct Control {
  enum class Kind { Text, Box, Line, Image, Check };

  Kind kind = Kind::Text;
  int number = 0;               // the control number a designer or binder refers to it by
  QString name;
  MilRect rect;                 // inside its band
  bool visible = true;

  // Text: the fixed text, or what is formatted from `source` through `picture` when a source is set.
  // Image: the picture file name (from `source` when set). Check: the label; `source` gives the tick.
  QString text;
  QString picture;
  std::function<Value()> source;
  bool showsPageNumber = false;
  Align align = Align::Left;
  std::optional<ReportFont> font;  // the report's font when unset
  QColor background;               // invalid: transparent
  bool multiLine = false;
  bool grows = false;              // a multi-line text as high as its text needs; its band grows with it
  bool shrinksToFit = false;       // a one-line text wider than its box prints whole, smaller, on its baseline
  int rotation = 0;

  Tally tally = Tally::None;
  TallyReset tallyReset = TallyReset::Report;
  int tallyGroup = 0;              // the group level whose change resets it

  // Box and line; a box with a text is a framed group and shows the text as its caption.
  QColor lineColour = Qt::black;
  QColor fillColour;
  bool rounded = false;
  Mils lineWidth{10};
};

class Band {
 public:
  enum class Kind { PageForm, PageHeader, PageFooter, Detail, GroupHeader, GroupFooter, Closing };

  Band(Kind kind, MilRect r) : rect(r), kind_(kind) {}

  Kind kind() const { return kind_; }
  MilRect rect;
  bool pageBefore = false;      // starts a new page unless the page has nothing in its printing area yet
  bool pageAfter = false;       // the next band starts a new page
  bool absolute = false;        // placed at its own place in the printing area, without moving the flow on
  int withPrior = 0;            // bands before this one kept on its page
  int withNext = 0;             // bands after this one kept on its page
  bool visible = true;

  // A stored negative height counts as none.
  Mils height() const { return rect.h < Mils(0) ? Mils(0) : rect.h; }

  Control& add(Control control);
  Control& text(MilRect r, const QString& text);
  Control& field(MilRect r, const QString& picture, std::function<Value()> source);
  Control& pageNumber(MilRect r, const QString& picture);
  Control& box(MilRect r);
  Control& line(MilRect r);
  Control& image(MilRect r, const QString& fileName);
  Control& check(MilRect r, const QString& label, std::function<Value()> source);

  std::list<Control>& controls() { return controls_; }
  const std::list<Control>& controls() const { return controls_; }
  Control* control(int number);
  bool remove(int number);

 private:
  Kind kind_;
  std::list<Control> controls_;
};

// Where a band lies on the page, one rule for a report that prints and for a design drawn on screen, in
// whatever unit the positions are: a band's own x and y are measured from its origin. The page form, header
// and footer are measured from the page's corner; a detail band that keeps its place (absolute) from the
// printing area's corner; any other band flows: it is measured from the area's left and from `flow`, the
// end of what flowed before it, and takes the flow on by its own y and its height.
enum class BandPlacing { OnPage, InArea, Flowing };
BandPlacing placingOf(const Band& band);
template <class D>
struct BandOrigin {
  D x, y;
};
template <class D>
BandOrigin<D> bandOrigin(BandPlacing placing, D areaX, D areaY, D flow) {
  switch (placing) {
    case BandPlacing::OnPage: return {D{}, D{}};
    case BandPlacing::InArea: return {areaX, areaY};
    case BandPlacing::Flowing: break;
  }
  return {areaX, flow};
}
template <class D>
D flowPast(D y, D height) {
  return y + height;
}

// The size a picture prints at where its control leaves the size to it: its pixels at the screen's 96 dots
// per inch; none when the name leads to no picture.
MilSize pictureSize(const QString& fileName);

class Report {
 public:
  Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  QPageSize::PageSizeId paper = QPageSize::Letter;
  bool landscape = false;
  MilRect detailArea;           // the printing area; the whole paper until set
  ReportFont font;
  int copies = 1;
  bool collate = false;

  // The paper as placed (width and height swapped when landscape).
  MilSize paperSize() const;
  // Sets the paper and makes the printing area the whole sheet.
  void setPaper(QPageSize::PageSizeId id, bool landscape);
  // A paper of its own size as it lies (a landscape report's paper is wider than high); the printing
  // area stays as it is.
  void setPaperSize(MilSize size) { paperOwnSize_ = size; }

  Band& pageForm(MilRect r);
  Band& pageHeader(MilRect r);
  Band& pageFooter(MilRect r);
  Band& detail(int height);  // a band as wide as the printing area
  Band& detail(MilRect r);
  Band& closing(MilRect r);

  // Group breaks, outermost first. A group's header prints before the first detail band printed for a new
  // value of its key, its footer after the last one (when the key changes, before a closing band, and at
  // the end of the report).
  int addGroup(std::function<Value()> key);
  Band& groupHeader(int level, MilRect r);
  Band& groupFooter(int level, MilRect r);

  struct Group {
    std::function<Value()> key;
    Band* header = nullptr;
    Band* footer = nullptr;
  };
  const std::vector<Group>& groups() const { return groups_; }

  Band* pageFormBand() const { return pageForm_; }
  Band* pageHeaderBand() const { return pageHeader_; }
  Band* pageFooterBand() const { return pageFooter_; }
  std::list<Band>& bands() { return bands_; }

  Control* control(int number);
  void forEachControl(const std::function<void(Control&)>& fn);

 private:
  std::optional<MilSize> paperOwnSize_;
  Band& addBand(Band::Kind kind, MilRect r);

  std::list<Band> bands_;
  Band* pageForm_ = nullptr;
  Band* pageHeader_ = nullptr;
  Band* pageFooter_ = nullptr;
  std::vector<Group> groups_;
};

}  // namespace rt::report
