#include "reports/ListReport.h"

#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <memory>
#include <optional>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/SongTexts.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "reports/DisplayStrings.h"
#include "reports/ReportCriteria.h"
#include "runtime/ini/IniFile.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/report/Printout.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Date.h"
#include "runtime/values/Text.h"
#include "runtime/view/View.h"

namespace tvp {
namespace {

using rt::report::Printout;
using rt::report::Report;
using rt::report::ReportFont;

const QString kReportIni = QStringLiteral("CPCSRPTS.INI");
const QString kFontSection = QStringLiteral("Fonts");
constexpr int kRecordsPerTick = 25;

// In the texts of message boxes "|" starts a new line.
QString boxText(const QString& text) { return QString(text).replace(QLatin1Char('|'), QLatin1Char('\n')); }

void note(const QString& title, const QString& text) {
  rt::messageBox(title, boxText(text), rt::Icon::Information, rt::ButtonOk, rt::ButtonOk);
}

// The progress window also tells whether the user stopped the run with Esc rather than its Cancel button.
class ReportProgress : public rt::ProgressWindow {
 public:
  ReportProgress(const QString& title, const QString& line) : rt::ProgressWindow(QStringLiteral("Progress"), title, line) {
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("Cancel")))
      connect(cancel, &QPushButton::pressed, this, [this] { escape = false; });
  }
  bool escape = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) escape = true;
    rt::ProgressWindow::keyPressEvent(event);
  }
};

class ListReportRun {
 public:
  explicit ListReportRun(const ListReportMember& m) : m_(m) {}

  // Runs the report with the criteria as they stand and returns the status.
  int run() {
    preview_ = ReportPreviewFlag != 0;
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
    for (rt::Table* t : m_.tables) UseTable(*t);
    {
      ReportProgress progress(preview_ ? ReportDisplayStrings.ProgWinTitlePrvw : ReportDisplayStrings.ProgWinTitlePrnt,
                              ReportDisplayStrings.ProgWinUsrText);
      progress.setPercentSuffix(ReportDisplayStrings.ProgWinPctText);
      for (rt::Table* t : scanOrder()) t->send(QStringLiteral("QUICKSCAN=on"));
      runDate_ = rt::today();
      view_ = std::make_unique<rt::View>(*m_.main, Buffers().of(*m_.main));
      if (m_.joins) m_.joins(*view_);
      view_->setKey(m_.key);
      view_->setFilter(m_.filter);
      progress.job().setup(m_.main->records(), kRecordsPerTick, [this] { return fetch(); }, [this] { work(); });
      progress.setCancelQuestion([this, &progress] { return askCancel(progress); });
      progress.run(rt::Invocation::Called);
      if (progress.job().state() == rt::TickedJob::State::Completed) status_ = 1;
    }
    for (rt::Table* t : scanOrder()) t->send(QStringLiteral("QUICKSCAN=off"));
    preview_ ? endPreview() : endPrint();
    if (out_) {
      out_->close();
      out_->pageQueue().clear();
    }
    out_.reset();
    view_.reset();
    for (rt::Table* t : m_.tables) ReleaseTable(*t);
    return status_;
  }

 private:
  // The main table first.
  std::vector<rt::Table*> scanOrder() const {
    std::vector<rt::Table*> order{m_.main};
    for (rt::Table* t : m_.tables)
      if (t != m_.main) order.push_back(t);
    return order;
  }

  // Reads on to the next record the report takes; the first one opens the report.
  bool fetch() {
    if (!viewOpened_) {
      viewOpened_ = true;
      if (!view_->open()) StandardWarning(36);
    }
    if (!view_->isOpen()) return false;
    while (view_->next()) {
      if (m_.skipRules) {
        if (SkippedSong()) continue;
        MakeSongTitleDisplay();
      }
      if (!out_) openReport();
      return true;
    }
    if (rt::errorCode() != rt::err::NoRecord) StandardWarning(35, QStringLiteral("Tunavist"));
    return false;
  }

  void work() {
    if (PassesSelection(m_.orderField())) out_->print(*detail_);
  }

  void openReport() {
    rt::report::printer().setCopyCount(1);
    report_ = std::make_unique<Report>();
    const std::vector<rt::report::Control*> dates = m_.layout(*report_, runDate_);
    for (rt::report::Band& b : report_->bands())
      if (b.kind() == rt::report::Band::Kind::Detail) detail_ = &b;
    if (rt::report::printer().copyCount() != report_->copies) report_->copies = rt::report::printer().copyCount();
    keptCopies_ = report_->copies;
    if (report_->collate) report_->copies = 1;
    for (rt::report::Control* c : dates) {
      QString p = c->picture.trimmed();
      if (p.startsWith(QLatin1Char('@'))) p.remove(0, 1);
      if (p.startsWith(QLatin1Char('D'), Qt::CaseInsensitive)) c->picture = QLatin1Char('@') + DatePicture();
    }
    if (UseCustomFont && m_.customFont) chooseFont();
    out_ = std::make_unique<Printout>(*report_);
    const bool straight = !preview_ && (report_->copies <= 1 || rt::report::SUPPORTED() == 1) && !report_->collate;
    if (straight) out_->printStraight(rt::report::printer());
  }

  void chooseFont() {
    const QString file = MainIniName;
    auto key = [this](const char* what) { return QLatin1String(what) + m_.name; };
    ReportFont f;
    f.face = rt::Ini::get(kFontSection, key("FontName"), QString(), file);
    f.size = double(rt::Ini::getNumber(kFontSection, key("FontSize"), 0, file));
    f.setStyleCode(int(rt::Ini::getNumber(kFontSection, key("FontStyle"), 0, file)));
    QFont font = rt::report::toQFont(f);
    QColor colour = rt::report::colourFromCode(rt::Ini::getNumber(kFontSection, key("FontColor"), 0, file));
    if (!rt::prompts().chooseFont(font, colour)) return;
    ReportFont chosen;
    chosen.face = font.family();
    chosen.size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize();
    chosen.bold = font.bold();
    chosen.italic = font.italic();
    chosen.underline = font.underline();
    chosen.strikeOut = font.strikeOut();
    chosen.colour = colour;
    report_->forEachControl([&](rt::report::Control& c) { c.font = chosen; });
    rt::Ini::put(kFontSection, key("FontName"), chosen.face, file);
    rt::Ini::putNumber(kFontSection, key("FontSize"), qint64(chosen.size + 0.5), file);
    rt::Ini::putNumber(kFontSection, key("FontColor"), rt::report::colourCode(colour), file);
    rt::Ini::putNumber(kFontSection, key("FontStyle"), chosen.styleCode(), file);
  }

  // True stops the run.
  bool askCancel(ReportProgress& progress) {
    const bool byEscape = progress.escape;
    progress.escape = false;
    const DisplayStrings& s = ReportDisplayStrings;
    if (rt::messageBox(s.CancelAreYouSureTitle, boxText(s.CancelAreYouSureText), rt::Icon::Exclamation,
                       rt::ButtonYes | rt::ButtonNo, rt::ButtonNo) != rt::ButtonYes)
      return false;
    progress.job().setRecordsPerTick(1);
    if (preview_ && out_ && !out_->pageQueue().isEmpty()) {
      const int answer = rt::messageBox(s.CancelPrvwPartialTitle, boxText(s.CancelPrvwPartialText), rt::Icon::Exclamation,
                                        rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonNo);
      if (answer == rt::ButtonCancel) return false;
      status_ = answer == rt::ButtonYes ? 1 : 2;
      partial_ = answer == rt::ButtonYes;
    } else {
      status_ = 2;
    }
    stoppedByEscape_ = byEscape;
    return true;
  }

  void endPreview() {
    const DisplayStrings& s = ReportDisplayStrings;
    if ((status_ == 1 && !stoppedByEscape_) || partial_) {
      if (out_) out_->endPage();
      if (!out_ || out_->pageQueue().isEmpty()) {
        note(s.NothingToPrvwTitle, s.NothingToPrvwText);
        return;
      }
      report_->copies = keptCopies_;
      const int answer = rt::report::PRINTPREVIEW(out_->pageQueue(), 100, kReportIni);
      rt::ResponseCode() = answer;
      if (answer == 1) {
        QPrinter& printer = rt::report::printer();
        const int remembered = printer.copyCount();
        printer.setCopyCount(report_->copies);
        rt::report::HANDLECOPIES(out_->pageQueue(), report_->copies);
        out_->sendQueuedPagesOnClose();
        printer.setCopyCount(remembered);
      }
      status_ = answer;
    } else if (!out_) {
      note(s.NothingToPrvwTitle, s.NothingToPrvwText);
    }
  }

  void endPrint() {
    const DisplayStrings& s = ReportDisplayStrings;
    if (stoppedByEscape_) {
      if (out_) out_->pageQueue().clear();
    } else if (out_ && ((report_->copies > 1 && rt::report::SUPPORTED() != 1) || report_->collate)) {
      out_->endPage();
      if (out_->pageQueue().isEmpty()) {
        note(s.NothingToPrntTitle, s.NothingToPrntText);
        return;
      }
      QPrinter& printer = rt::report::printer();
      const int kept = printer.copyCount();
      printer.setCopyCount(report_->copies);
      rt::report::HANDLECOPIES(out_->pageQueue(), report_->collate ? kept : report_->copies);
      out_->sendQueuedPagesOnClose();
    } else if (!out_) {
      note(s.NothingToPrntTitle, s.NothingToPrntText);
    }
  }

  const ListReportMember& m_;
  bool preview_ = false;
  int status_ = 0;
  bool partial_ = false;
  bool stoppedByEscape_ = false;
  bool viewOpened_ = false;
  int keptCopies_ = 1;
  int runDate_ = 0;
  std::unique_ptr<rt::View> view_;
  std::unique_ptr<Report> report_;
  rt::report::Band* detail_ = nullptr;
  std::unique_ptr<Printout> out_;
};

void loadTexts() {
  LoadDisplayStrings(kReportIni, QString(), QStringLiteral("Preview"), QStringLiteral("Do you wish to PREVIEW this Report?"));
}

void returnWith(int status) { rt::ResponseCode() = status ? status : int(rt::ResponseCancelled); }

}  // namespace

bool PassesSelection(const rt::Value& orderField) {
  if (rt::clip(SelectedOrAll) != QLatin1String("Selected")) return true;
  const QString start = rt::fold(rt::clip(ReportSelection));
  return rt::fold(orderField.toText()).startsWith(start);
}

bool SkippedSong() {
  const TunavistRecord& tun = TUN();
  return tun.Artist.text().contains(QLatin1String("(*)")) || tun.Title.text().contains(QLatin1String("(Skips)")) ||
         tun.Skips != 0 ||
         tun.DoNotPlay != 0;
}

void RunStandardReport(const ListReportMember& member) {
  loadTexts();
  rt::report::printer().setCopyCount(1);
  rt::RequestCode() = rt::RequestSelect;
  ReportCriteria(member.noun);
  const int status = rt::ResponseCode();
  rt::ResponseCode() = rt::ResponseCancelled;
  if (status != rt::ResponseCompleted) return returnWith(rt::ResponseCancelled);
  if (rt::clip(ReportStyle) == QLatin1String("Brief") && member.brief) {
    RunBriefReport(*member.brief);
    return returnWith(rt::ResponseCancelled);
  }
  returnWith(ListReportRun(member).run());
}

void RunBriefReport(const ListReportMember& member) {
  loadTexts();
  returnWith(ListReportRun(member).run());
}

}  // namespace tvp
