#include "runtime/report/Printout.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStorageInfo>
#include <QTemporaryFile>

#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintOrSave.h"
#include "runtime/ui/PictureFile.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace rt::report {
namespace {

QString keyText(const Value& v) { return clip(v.toText()); }

// A file of its own in the temporary directory, left for the caller to fill and remove; none where the
// directory cannot be written or has less room than a long report's pages may take.
QString spoolFile() {
  const QString dir = QDir::tempPath();  // empty where TMPDIR names no directory
  if (dir.isEmpty() || QStorageInfo(dir).bytesAvailable() < PageQueue::HeldBytes) return QString();
  QTemporaryFile file(dir + QStringLiteral("/tvp-print-XXXXXX.pdf"));
  file.setAutoRemove(false);
  return file.open() ? file.fileName() : QString();
}

}  // namespace

Printout::Printout(Report& report) : report_(report), groupKeys_(report.groups().size()) {
  queue_.setCollate(report.collate);
}

Printout::~Printout() {
  if (!spooled_.isEmpty()) QFile::remove(spooled_);
}

void Printout::printStraight(QPrinter& printer) {
  target_ = &printer;
  // With nowhere to print, the pages are written aside as they end, to be saved when the report closes,
  // rather than all held until then. Where nothing can be written aside the user is asked at once where
  // to save them, and they go there as they end; declined, they go nowhere.
  if (!printerAvailable(printer)) {
    spooled_ = spoolFile();
    if (!spooled_.isEmpty()) {
      printer_ = std::make_unique<PdfFileSink>(spooled_, PdfFileSink::Kind::Aside);
      return;
    }
    saving_ = askPdfFile();
    if (saving_.isEmpty())
      declined_ = true;
    else
      printer_ = std::make_unique<PdfFileSink>(saving_);
    return;
  }
  // A file chosen in the printer dialog is written as every PDF file the user names is.
  if (!printer.outputFileName().isEmpty()) {
    printedTo_ = printer.outputFileName();
    printer_ = std::make_unique<PdfFileSink>(printedTo_);
    return;
  }
  // Straight output leaves the report's copies to the printer, which makes them itself.
  printer.setCopyCount(std::max(1, report_.copies));
  printer.setCollateCopies(report_.collate);
  printer_ = std::make_unique<PrinterSink>(printer);
}

void Printout::print(Band& band) {
  if (band.kind() == Band::Kind::Detail) {
    openGroups();
    flow(band);
    tally();
    return;
  }
  if (band.kind() == Band::Kind::Closing) closeGroups(0);
  flow(band);
}

void Printout::openGroups() {
  const auto& groups = report_.groups();
  std::vector<QString> keys;
  keys.reserve(groups.size());
  for (const auto& g : groups) keys.push_back(g.key ? keyText(g.key()) : QString());
  size_t first = 0;
  while (first < groups.size() && groupKeys_[first] && compareExact(*groupKeys_[first], keys[first]) == 0) ++first;
  if (first == groups.size()) return;
  closeGroups(int(first));
  for (size_t level = first; level < groups.size(); ++level) {
    groupKeys_[level] = keys[level];
    if (groups[level].header) flow(*groups[level].header);
  }
}

void Printout::closeGroups(int fromLevel) {
  const auto& groups = report_.groups();
  for (int level = int(groups.size()) - 1; level >= fromLevel; --level) {
    if (!groupKeys_[size_t(level)]) continue;
    if (groups[size_t(level)].footer) flow(*groups[size_t(level)].footer);
    resetTallies(TallyReset::Group, level);
    groupKeys_[size_t(level)].reset();
  }
}

Mils Printout::heightWithGrowth(const Band& band) {
  grown_.clear();
  Mils h = band.height();
  if (band.absolute) return h;
  for (const Control& c : band.controls()) {
    if (!c.visible || !c.grows || !c.multiLine || c.kind != Control::Kind::Text) continue;
    const Mils needed = wrappedHeight(textOf(c), c.font.value_or(report_.font), c.rect.w);
    if (needed <= c.rect.h) continue;
    grown_[&c] = needed;
    h = std::max(h, c.rect.y + needed);
  }
  return h;
}

// A page footer that reaches up into the printing area ends it: a page's records never print under its
// footer.
MilRect Printout::flowArea() const {
  MilRect area = report_.detailArea;
  const Band* footer = report_.pageFooterBand();
  if (footer && footer->visible && footer->rect.y > area.y && footer->rect.y < area.bottom())
    area.h = footer->rect.y - area.y;
  return area;
}

void Printout::flow(Band& band) {
  if (!band.visible) return;
  const BandPlacing placing = placingOf(band);
  const Mils span = flowPast(band.rect.y, heightWithGrowth(band));
  const MilRect area = flowArea();
  const bool flows = placing == BandPlacing::Flowing;
  if (!page_) {
    beginPage();
  } else if (breakPending_ || (pageHasFlow_ && (band.pageBefore || (flows && cursor_ + span > areaBottom())))) {
    // A band that does not fit takes the bands it is kept with along to the new page.
    const bool full = !breakPending_ && !band.pageBefore;
    newPageCarrying(full ? keptWith(band) : 0);
  }
  const BandOrigin<Mils> origin = bandOrigin(placing, area.x, area.y, cursor_);
  if (!flows) {
    placeControls(band, origin.x + band.rect.x, origin.y + band.rect.y, std::nullopt);
  } else {
    const bool cut = cursor_ + span > areaBottom();
    flowed_.push_back({band.withPrior, band.withNext, page_->items.size(), cursor_});
    placeControls(band, origin.x + band.rect.x, origin.y + band.rect.y, cut ? std::optional<MilRect>(area) : std::nullopt);
    cursor_ = cut ? areaBottom() : cursor_ + span;
    pageHasFlow_ = true;
  }
  if (band.pageAfter) breakPending_ = true;
}

// How many of the last bands on the page go to the next page with `band`: those it keeps with it (its
// with-prior count) and those that keep it with them (a with-next count reaching it). One band at least
// stays, so a page is never left without what was flowed onto it.
size_t Printout::keptWith(const Band& band) const {
  const size_t n = flowed_.size();
  size_t carried = std::min<size_t>(size_t(std::max(band.withPrior, 0)), n);
  for (size_t i = 0; i < n; ++i)
    if (flowed_[i].withNext >= int(n - i)) carried = std::max(carried, n - i);
  return carried < n ? carried : 0;
}

void Printout::newPageCarrying(size_t carried) {
  std::vector<Item> moved;
  const Mils end = cursor_;
  Mils top;
  if (carried) {
    const Flowed& first = flowed_[flowed_.size() - carried];
    top = first.top;
    moved.assign(std::make_move_iterator(page_->items.begin() + long(first.firstItem)),
                 std::make_move_iterator(page_->items.end()));
    page_->items.erase(page_->items.begin() + long(first.firstItem), page_->items.end());
  }
  std::vector<Flowed> keep(flowed_.end() - long(carried), flowed_.end());
  closePage();
  beginPage();
  if (!carried) return;
  const Mils shift = cursor_ - top;
  for (Item& item : moved) std::visit([shift](auto& it) { it.rect.y += shift; }, item);
  const size_t base = page_->items.size();
  const size_t firstBefore = keep.front().firstItem;
  for (Flowed& f : keep) {
    f.firstItem = base + (f.firstItem - firstBefore);
    f.top += shift;
  }
  for (Item& item : moved) page_->items.push_back(std::move(item));
  cursor_ = end + shift;
  flowed_ = std::move(keep);
  pageHasFlow_ = true;
}

void Printout::beginPage() {
  ++pageNumber_;
  Page page;
  page.items.reserve(itemsPerPage_);
  page.number = pageNumber_;
  page.size = report_.paperSize();
  page.landscape = report_.landscape;
  page_ = std::move(page);
  cursor_ = report_.detailArea.y;
  flowed_.clear();
  pageHasFlow_ = false;
  breakPending_ = false;
  resetTallies(TallyReset::Page, 0);
  placeFixed(report_.pageFormBand());
  placeFixed(report_.pageHeaderBand());
}

void Printout::endPage() {
  closeGroups(0);
  closePage();
}

void Printout::closePage() {
  if (!page_) return;
  placeFixed(report_.pageFooterBand());
  itemsPerPage_ = std::max(itemsPerPage_, page_->items.size());
  Page page = std::move(*page_);
  page_.reset();
  if (declined_) return;
  if (printer_) {
    printer_->take(std::move(page));
    return;
  }
  queue_.take(std::move(page));
  if (!toldHeld_ && !queue_.spillError().isEmpty()) {
    toldHeld_ = true;
    tellHeldInMemory(queue_.spillError(), queue_.heldBytes());
  }
}

void Printout::placeFixed(const Band* band) {
  if (!band || !band->visible) return;
  const BandOrigin<Mils> origin = bandOrigin(placingOf(*band), report_.detailArea.x, report_.detailArea.y, cursor_);
  placeControls(*band, origin.x + band->rect.x, origin.y + band->rect.y, std::nullopt);
}

void Printout::placeControls(const Band& band, Mils x, Mils y, const std::optional<MilRect>& clip) {
  for (const Control& c : band.controls())
    if (c.visible) place(c, x, y, clip);
}

QString Printout::textOf(const Control& c) {
  if (c.showsPageNumber) return formatted(Value(qint64(pageNumber_)), c);
  if (c.tally != Tally::None) return formatted(Value(totals_[&c]), c);
  if (c.source) return formatted(c.source(), c);
  return c.text;
}

QString Printout::formatted(const Value& value, const Control& c) {
  if (isBlank(c.picture)) return formatPicture(value, c.picture);
  ReadPicture& read = pictures_[&c];
  if (read.text != c.picture) read = {c.picture, Picture(c.picture)};
  return read.picture.format(value);
}

void Printout::place(const Control& c, Mils x, Mils y, const std::optional<MilRect>& clip) {
  MilRect r = c.rect.translated(x, y);
  auto& items = page_->items;
  switch (c.kind) {
    case Control::Kind::Text: {
      TextItem t;
      t.rect = r;
      if (const auto g = grown_.find(&c); g != grown_.end()) t.rect.h = g->second;
      t.font = c.font.value_or(report_.font);
      t.text = textOf(c);
      t.align = c.align;
      t.multiLine = c.multiLine;
      t.rotation = c.rotation;
      t.background = c.background;
      t.clip = clip;
      if (c.shrinksToFit && !c.multiLine) {
        // Set smaller on the line's own baseline, so that it still reads with its neighbours.
        const Mils designed = ascent(t.font);
        t.font.size = fittingSize(t.text, t.font, t.rect.w);
        t.rect.y += designed - ascent(t.font);
      }
      // Only whole lines print: the page holds the part of the text they show.
      if (t.multiLine) t.text.truncate(t.lines().shown);
      items.emplace_back(std::move(t));
      break;
    }
    case Control::Kind::Box:
      items.emplace_back(BoxItem{r, c.lineColour, c.fillColour, c.rounded, c.lineWidth, clip});
      if (!c.text.isEmpty()) {
        TextItem caption;
        caption.font = c.font.value_or(report_.font);
        caption.rect = {r.x + Mils(100), r.y, textWidth(c.text, caption.font) + Mils(100), lineHeight(caption.font)};
        caption.text = c.text;
        caption.background = Qt::white;
        caption.clip = clip;
        items.emplace_back(std::move(caption));
      }
      break;
    case Control::Kind::Line:
      items.emplace_back(LineItem{r, c.lineColour, c.lineWidth, clip});
      break;
    case Control::Kind::Image: {
      const QString name = rt::clip(c.source ? c.source().toText() : c.text);
      if (name.isEmpty()) break;
      const QString path = Paths::dataFile(name);
      if (r.w <= Mils(0) || r.h <= Mils(0)) {
        const MilSize natural = pictureSize(path);
        if (r.w <= Mils(0)) r.w = natural.w;
        if (r.h <= Mils(0)) r.h = natural.h;
      }
      items.emplace_back(ImageItem{r, path, clip});
      break;
    }
    case Control::Kind::Check:
      items.emplace_back(CheckItem{r, c.source && c.source().truth(), c.text, c.font.value_or(report_.font), clip});
      break;
  }
}

void Printout::tally() {
  report_.forEachControl([this](Control& c) {
    if (c.tally == Tally::Sum)
      totals_[&c] += c.source ? c.source().toReal() : 0.0;
    else if (c.tally == Tally::Count)
      totals_[&c] += 1;
  });
}

void Printout::resetTallies(TallyReset reset, int level) {
  for (auto& [control, total] : totals_)
    if (control->tallyReset == reset && (reset != TallyReset::Group || control->tallyGroup == level)) total = 0;
}

bool Printout::close() {
  if (closed_) return true;
  closed_ = true;
  endPage();
  if (declined_) return false;
  // A run that made no page leaves the file the user chose as it was.
  if ((!saving_.isEmpty() || !printedTo_.isEmpty()) && printer_->pages() == 0) {
    printer_->discard();
    return true;
  }
  bool ok = true;
  if (printer_) ok = printer_->finish();
  if (!spooled_.isEmpty()) {
    if (printer_->pages() > 0)
      ok = saveSpooledPdf(spooled_, ok, static_cast<PdfFileSink&>(*printer_).reason());
    else
      QFile::remove(spooled_);
  }
  if (!saving_.isEmpty()) tellSavingPdf(saving_, ok, static_cast<PdfFileSink&>(*printer_).reason());
  if (!printedTo_.isEmpty() && !ok) tellNotSavedPdf(printedTo_, static_cast<PdfFileSink&>(*printer_).reason());
  if (sendQueue_ && !queue_.isEmpty()) ok = printOrSaveAsPdf(queue_, target_ ? *target_ : printer()) && ok;
  return ok;
}

void Printout::drop() {
  queue_.clear();
  sendQueue_ = false;
  // Pages gone to the printer, or into the file chosen in the printer dialog, stay printed: the file is made
  // whole with them.
  if (printer_ && spooled_.isEmpty() && saving_.isEmpty()) {
    close();
    return;
  }
  closed_ = true;
  page_.reset();
  if (printer_) printer_->discard();
  if (!spooled_.isEmpty()) QFile::remove(spooled_);
}

}  // namespace rt::report
