/*
 * Prints one stored label as a report run over a single record. LabelReportRun::run() asks about
 * the preview, opens the tables and hands itself to the report runner, which works through the
 * overrides: a view that finds the label, the report declared on the record the view fills, and
 * the band that is printed. The outcome reaches the caller in ResponseCode.
 */
#include "labels/PrintLabel.h"

#include <QPrinter>
#include <memory>

#include "foundation/DisplayStrings.h"
#include "foundation/OpenDataFile.h"
#include "foundation/ReadReportView.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "labels/LabelLayouts.h"
#include "runtime/expr/Bindings.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/ReportRun.h"
#include "runtime/ui/Procedure.h"
#include "runtime/view/View.h"

namespace tvp {
namespace {

// One label, read again from the table by the number in the buffer, printed in one layout.
class LabelReportRun : public rt::report::ReportSource {
 public:
  explicit LabelReportRun(LabelLayout layout) : layout_(layout) {}

  // The status the run ends with.
  int run() {
    const rt::report::RunTexts texts = LoadReportTexts();
    rt::report::printer().setCopyCount(1);
    const std::optional<bool> preview = rt::report::askPreview(texts);
    // No answer means the user cancelled. The return comes before the tables are opened and
    // RequestCode is changed, so there is nothing to undo.
    if (!preview) return rt::ResponseCancelled;
    // The number is kept here because start() binds it to the name that the view's filter uses.
    wanted_ = LAB().LabelID;
    const int request = rt::RequestCode();
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
    UseTable(Fonts);
    UseTable(Labels);
    const int status = rt::report::ReportRun(texts, *preview).run(*this);
    ReleaseTable(Labels);
    ReleaseTable(Fonts);
    rt::RequestCode() = request;
    return status;
  }

  std::vector<rt::Table*> readAhead() const override {
    if (layout_ == LabelLayout::CD) return {};
    return {&Labels};
  }

  // Fixed at 1 because the filter asks for one label number. For a label that has been deleted the
  // count is still 1, and it is next() that finds nothing.
  qint64 records() const override { return 1; }

  void start() override {
    // The name bound here must be spelled exactly as in the filter below, or the filter cannot
    // find the number.
    names_.bindVariable(QStringLiteral("Report:Save::LAB:LabelID"), wanted_);
    // The view works on label_, the run's own record, and report() declares the layout on that
    // same record, so what the view reads is what the band prints.
    view_ = std::make_unique<rt::View>(Labels, label_);
    view_->setNames(&names_);
    view_->setKey(LabelsRecord::KeyLabelID);
    view_->setFilter(QStringLiteral("LAB:LabelID = Report:Save::LAB:LabelID"));
  }

  // A read error ends the run as the end of the records does.
  bool next() override { return ReadReportView(*view_, viewOpened_, QStringLiteral("Labels")); }

  void stop() override { view_.reset(); }

  rt::report::Report& report() override {
    // The pointer leads to a band of report_, so report() must have run before print() uses it,
    // and it stays valid as long as the run object does.
    detail_ = &DeclareLabelReport(report_, layout_, label_);
    return report_;
  }

  void print(rt::report::Printout& out) override { out.print(*detail_); }

 private:
  LabelLayout layout_;
  qint64 wanted_ = 0;
  LabelsRecord label_;
  rt::Bindings names_;
  bool viewOpened_ = false;
  // Declared after label_ and names_, which it refers to, so it is destroyed before them.
  std::unique_ptr<rt::View> view_;
  rt::report::Report report_;
  rt::report::Band* detail_ = nullptr;
};

// The status is stored after run() has returned, because run() itself sets ResponseCode to 0 on
// the way.
void printIn(LabelLayout layout) { rt::ResponseCode() = LabelReportRun(layout).run(); }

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
