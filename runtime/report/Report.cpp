/*
 * Builds the structure of a report, its bands and the controls in them, and works out paper and
 * picture sizes in thousandths of an inch. Declaring calls append to lists and hand back
 * references for the caller to adjust; nothing is drawn here. A Printout later walks the same
 * bands, asks placingOf where each one goes and calls the controls' sources as it places them.
 */
#include "runtime/report/Report.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPageLayout>

#include "runtime/ui/PictureFile.h"

namespace rt::report {
namespace {

Control make(Control::Kind kind, MilRect r) {
  Control c;
  c.kind = kind;
  c.rect = r;
  return c;
}

}  // namespace

Control& Band::add(Control control) {
  controls_.push_back(std::move(control));
  return controls_.back();
}

Control& Band::text(MilRect r, const QString& text) {
  Control c = make(Control::Kind::Text, r);
  c.text = text;
  return add(std::move(c));
}

// The source is kept, not called: it runs each time the control is placed or tallied, so whatever
// it captures must outlive the printing.
Control& Band::field(MilRect r, const QString& picture, std::function<Value()> source) {
  Control c = make(Control::Kind::Text, r);
  c.picture = picture;
  c.source = std::move(source);
  return add(std::move(c));
}

Control& Band::pageNumber(MilRect r, const QString& picture) {
  Control c = make(Control::Kind::Text, r);
  c.picture = picture;
  c.showsPageNumber = true;
  return add(std::move(c));
}

Control& Band::box(MilRect r) { return add(make(Control::Kind::Box, r)); }

Control& Band::line(MilRect r) { return add(make(Control::Kind::Line, r)); }

Control& Band::image(MilRect r, const QString& fileName) {
  Control c = make(Control::Kind::Image, r);
  c.text = fileName;
  return add(std::move(c));
}

Control& Band::check(MilRect r, const QString& label, std::function<Value()> source) {
  Control c = make(Control::Kind::Check, r);
  c.text = label;
  c.source = std::move(source);
  return add(std::move(c));
}

// Finds the first match in the order added. Controls start with number 0, so asking for 0 finds
// the first one left unnumbered.
Control* Band::control(int number) {
  for (Control& c : controls_)
    if (c.number == number) return &c;
  return nullptr;
}

bool Band::remove(int number) {
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    if (it->number == number) {
      // The erased control's iterator is dead, so the loop must end here; references to other
      // controls stay valid.
      controls_.erase(it);
      return true;
    }
  }
  return false;
}

MilSize pictureSize(const QString& fileName) {
  const QSize px = loadPicture(fileName).size();
  // At 96 dots per inch, 96 pixels give 1000 mils and 50 give 521 (520.83 rounded).
  auto mils = [](int v) { return Mils(int(std::lround(std::max(v, 0) * 1000.0 / 96.0))); };
  return {mils(px.width()), mils(px.height())};
}

BandPlacing placingOf(const Band& band) {
  switch (band.kind()) {
    case Band::Kind::PageForm:
    case Band::Kind::PageHeader:
    case Band::Kind::PageFooter: return BandPlacing::OnPage;
    default: return band.absolute ? BandPlacing::InArea : BandPlacing::Flowing;
  }
}

Report::Report() { setPaper(QPageSize::Letter, false); }

MilSize Report::paperSize() const {
  if (paperOwnSize_) {
    MilSize s = *paperOwnSize_;
    // An own size already wider than high is left alone, so 11000 by 8500 is not turned back to
    // portrait.
    if (landscape && s.h > s.w) std::swap(s.w, s.h);
    return s;
  }
  const QSizeF inches = QPageSize(paper).size(QPageSize::Inch);
  const Mils w(int(std::lround(inches.width() * 1000))), h(int(std::lround(inches.height() * 1000)));
  return landscape ? MilSize{h, w} : MilSize{w, h};
}

void Report::setPaper(QPageSize::PageSizeId id, bool isLandscape) {
  paper = id;
  // Must come before paperSize() below, which would otherwise still answer the old own size.
  paperOwnSize_.reset();
  landscape = isLandscape;
  const MilSize size = paperSize();
  detailArea = MilRect(Mils(0), Mils(0), size.w, size.h);
}

Band& Report::addBand(Band::Kind kind, MilRect r) {
  // A list keeps its elements in place, so the band pointers held by the report and its groups
  // survive later additions.
  bands_.emplace_back(kind, r);
  return bands_.back();
}

Band& Report::pageForm(MilRect r) { return *(pageForm_ = &addBand(Band::Kind::PageForm, r)); }
Band& Report::pageHeader(MilRect r) { return *(pageHeader_ = &addBand(Band::Kind::PageHeader, r)); }
Band& Report::pageFooter(MilRect r) { return *(pageFooter_ = &addBand(Band::Kind::PageFooter, r)); }
Band& Report::detail(int height) { return addBand(Band::Kind::Detail, MilRect(0, 0, 0, height)); }
Band& Report::detail(MilRect r) { return addBand(Band::Kind::Detail, r); }
Band& Report::closing(MilRect r) { return addBand(Band::Kind::Closing, r); }

// The returned index is the group's level. Add all groups before constructing a Printout, which
// sizes its key table from them once.
int Report::addGroup(std::function<Value()> key) {
  groups_.push_back(Group{std::move(key)});
  return int(groups_.size()) - 1;
}

Band& Report::groupHeader(int level, MilRect r) {
  // A level that addGroup never returned makes at() throw std::out_of_range.
  return *(groups_.at(size_t(level)).header = &addBand(Band::Kind::GroupHeader, r));
}

Band& Report::groupFooter(int level, MilRect r) {
  return *(groups_.at(size_t(level)).footer = &addBand(Band::Kind::GroupFooter, r));
}

Control* Report::control(int number) {
  for (Band& band : bands_)
    if (Control* c = band.control(number)) return c;
  return nullptr;
}

// Visits hidden bands and controls too, so their tallies also count.
void Report::forEachControl(const std::function<void(Control&)>& fn) {
  for (Band& band : bands_)
    for (Control& c : band.controls()) fn(c);
}

}  // namespace rt::report
