#include "labels/PrintLabel.h"

#include <QPrinter>
#include <memory>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "labels/LabelLayouts.h"
#include "reports/DisplayStrings.h"
#include "reports/ReportOutput.h"
#include "runtime/expr/Bindings.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/view/View.h"

namespace tvp {
namespace {

constexpr int kRecordsPerTick = 25;

void loadTexts() {
  LoadDisplayStrings(QStringLiteral("CPCSRPTS.INI"), QString(), QStringLiteral("Preview"),
                     QStringLiteral("Do you wish to PREVIEW this Report?"));
}

// One label, read again from the table by the number in the buffer, printed in one layout.
class LabelReportRun {
 public:
  explicit LabelReportRun(LabelLayout layout) : layout_(layout) {}

  // The status the run ends with; 0 when the user cancelled at the preview question.
  int run() {
    loadTexts();
    rt::report::printer().setCopyCount(1);
    const DisplayStrings& texts = ReportDisplayStrings;
    const int answer = rt::messageBox(texts.AskPrvwDialogTitle, texts.AskPrvwDialogText, rt::Icon::Exclamation,
                                      rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonYes);
    if (answer != rt::ButtonYes && answer != rt::ButtonNo) return 0;
    wanted_ = LAB().LabelID;
    const int request = rt::RequestCode();
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
    UseTable(Fonts);
    UseTable(Labels);
    output_ = std::make_unique<ReportOutput>(texts, answer == rt::ButtonYes);
    {
      ReportProgress progress(output_->preview() ? texts.ProgWinTitlePrvw : texts.ProgWinTitlePrnt, texts.ProgWinUsrText);
      progress.setPercentSuffix(texts.ProgWinPctText);
      if (cassette()) Labels.send(QStringLiteral("QUICKSCAN=on"));
      names_.bindVariable(QStringLiteral("Report:Save::LAB:LabelID"), wanted_);
      view_ = std::make_unique<rt::View>(Labels, label_);
      view_->setNames(&names_);
      view_->setKey(LabelsRecord::KeyLabelID);
      view_->setFilter(QStringLiteral("LAB:LabelID = Report:Save::LAB:LabelID"));
      progress.job().setup(1, kRecordsPerTick, [this] { return fetch(); }, [this] { output_->printout().print(*detail_); });
      progress.setCancelQuestion([this, &progress] { return output_->askCancel(progress); });
      progress.run(rt::Invocation::Called);
      if (progress.job().state() == rt::TickedJob::State::Completed) output_->setStatus(1);
    }
    if (cassette()) Labels.send(QStringLiteral("QUICKSCAN=off"));
    const int status = output_->finish();
    view_.reset();
    ReleaseTable(Labels);
    ReleaseTable(Fonts);
    rt::RequestCode() = request;
    return status;
  }

 private:
  bool cassette() const { return layout_ != LabelLayout::CD; }

  // A read error ends the run as the end of the records does.
  bool fetch() {
    if (!viewOpened_) {
      viewOpened_ = true;
      if (!view_->open()) StandardWarning(36);
    }
    if (!view_->isOpen()) return false;
    if (view_->next()) {
      if (!output_->opened()) {
        detail_ = &DeclareLabelReport(report_, layout_, label_);
        output_->open(report_);
      }
      return true;
    }
    if (rt::errorCode() != rt::err::NoRecord) StandardWarning(35, QStringLiteral("Labels"));
    return false;
  }

  LabelLayout layout_;
  qint64 wanted_ = 0;
  LabelsRecord label_;
  rt::Bindings names_;
  bool viewOpened_ = false;
  std::unique_ptr<rt::View> view_;
  rt::report::Report report_;
  rt::report::Band* detail_ = nullptr;
  std::unique_ptr<ReportOutput> output_;
};

void printIn(LabelLayout layout) {
  const int status = LabelReportRun(layout).run();
  rt::ResponseCode() = status ? status : int(rt::ResponseCancelled);
}

}  // namespace

void PrintLabel() {
  if (LAB().LabelType.text() == QLatin1String("Cassette")) {
    AppSettings.AltCasFmt ? PrintAltCassetteLabel() : PrintCassetteLabel();
    return;
  }
  printIn(LabelLayout::CD);
}

void PrintCassetteLabel() { printIn(LabelLayout::Cassette); }

void PrintAltCassetteLabel() { printIn(LabelLayout::AltCassette); }

}  // namespace tvp
