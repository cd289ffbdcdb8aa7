#pragma once
// A report being printed: bands placed on pages, with page and group bands added where they belong.
//
//   Printout out(report);                  // open the report; pages collect in out.pageQueue()
//   out.print(detail);                     // for each record
//   out.print(closingBand);                // optional, once
//   out.endPage();                         // finish the last page
//   writePdf(out.pageQueue(), path);       // or PRINTPREVIEW / HANDLECOPIES, or ReportPreviewWindow
//
// A band that does not fit below what the page holds starts a new page; a band taller than the whole
// printing area is placed on a page of its own and cut at the area's bottom, so every page takes at least
// one band and a report of n bands never has more than n pages.
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/report/Page.h"
#include "runtime/report/Report.h"
#include "runtime/values/Picture.h"

class QPrinter;

namespace rt::report {

class PaintedSink;

class Printout {
 public:
  explicit Printout(Report& report);
  ~Printout();
  Printout(const Printout&) = delete;
  Printout& operator=(const Printout&) = delete;

  // Pages go straight to the printer as they end instead of into the page queue; the printer is given the
  // report's copies and collation; into the file chosen in the printer dialog, made whole before it takes
  // the name. With no printer to print on they go as they end into a PDF file kept aside, which close()
  // offers to save; where the temporary directory cannot take it, the user is asked for the file at once and
  // they go into it.
  void printStraight(QPrinter& printer);

  // Places a band. A detail band first closes the groups whose key changed (their footers) and opens the
  // new ones (their headers); a closing band first closes every open group.
  void print(Band& band);
  // Ends the output so far: the footers of open groups, then the page footer. The next band starts a new
  // page (and opens its groups again).
  void endPage();

  // The number of the page being filled, or of the last one ended; 0 before the first band.
  int pageNumber() const { return pageNumber_; }
  bool pageOpen() const { return page_.has_value(); }

  PageQueue& pageQueue() { return queue_; }

  // The queued pages are printed when the report closes (after HANDLECOPIES set their copies).
  void sendQueuedPagesOnClose() { sendQueue_ = true; }

  // Closes open groups and ends the page, then completes straight printing or sends the queued pages when
  // asked to; with no printer the user may save them as a PDF file instead. Returns false when the pages
  // were neither printed nor saved.
  bool close();
  // Closes the report dropping what was not yet printed: the queued pages, or the file being written (kept
  // aside, or under a name the user gave before the pages were made, which keeps what it held). Pages gone
  // straight to a printer, or into the file chosen in the printer dialog, stay printed, the last one completed.
  void drop();

 private:
  void openGroups();
  void closeGroups(int fromLevel);
  void flow(Band& band);
  void beginPage();
  void closePage();
  void placeFixed(const Band* band);
  void placeControls(const Band& band, Mils x, Mils y, const std::optional<MilRect>& clip);
  void place(const Control& c, Mils x, Mils y, const std::optional<MilRect>& clip);
  QString textOf(const Control& c);
  // The value written through the control's picture, which is read once for as long as the control keeps it.
  QString formatted(const Value& value, const Control& c);
  struct ReadPicture {
    QString text;
    Picture picture;
  };
  std::unordered_map<const Control*, ReadPicture> pictures_;
  // The band's height with its growing texts, which are noted in grown_ for their placing.
  Mils heightWithGrowth(const Band& band);
  std::map<const Control*, Mils> grown_;
  void tally();
  void resetTallies(TallyReset reset, int level);
  // The part of the printing area the flowing bands fill.
  MilRect flowArea() const;
  Mils areaBottom() const { return flowArea().bottom(); }

  Report& report_;
  PageQueue queue_;
  std::unique_ptr<PaintedSink> printer_;
  QPrinter* target_ = nullptr;
  QString spooled_;
  QString saving_;          // the PDF file the user chose before the pages were made
  QString printedTo_;       // the file chosen in the printer dialog
  bool declined_ = false;   // the user would not save them: they go nowhere
  bool toldHeld_ = false;
  std::optional<Page> page_;
  // The most items a page held so far: room made for them at once on the next page.
  size_t itemsPerPage_ = 0;
  int pageNumber_ = 0;
  Mils cursor_;
  // The bands flowed onto the page so far: what they keep with them, where their items start and their top.
  struct Flowed {
    int withPrior = 0, withNext = 0;
    size_t firstItem = 0;
    Mils top;
  };
  std::vector<Flowed> flowed_;
  size_t keptWith(const Band& band) const;
  void newPageCarrying(size_t carried);
  bool pageHasFlow_ = false;
  bool breakPending_ = false;
  bool sendQueue_ = false;
  bool closed_ = false;
  std::vector<std::optional<QString>> groupKeys_;
  std::unordered_map<const Control*, double> totals_;
};

}  // namespace rt::report
