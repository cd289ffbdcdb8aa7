/*
 * Exercises the report wizard at two levels: the calls that lay a report's columns out anew, and
 * the dialog in which the user picks them. The layout tests build a choice directly with chosen(),
 * and Fixture::print takes it through the set-up calls and prints one record, so the checks read
 * the finished page. The dialog tests script the modal window before URBROWSE opens it, then check
 * the returned choice and what is kept under the report's name. Both groups rely on the same
 * constant columns and fields.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "runtime/report/Printout.h"
#include "runtime/report/ReportWizard.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

using namespace rt::report;
using rt::Value;

namespace {

// Three columns of a report and a field that no column shows.
const ReportColumnQueue kColumns = {
    {"Artist", 1, "X:Artist", 0}, {"Title", 2, "X:Title", 0}, {"Rating", 3, "X:Rating", -1}};
// X:Rating is also in kColumns; the dialog must offer it once, so three columns and two fields
// make four entries, not five.
const ReportFieldQueue kFields = {{"Notes", "X:Notes", 1}, {"Rating", "X:Rating", 0}};
const ReportOrderQueue kOrders = {{"By Title", "UPPER(X:Title)"}, {"By Rating", "X:Rating"}};

// The report the columns belong to: a header whose "Rating" heading sits where the wizard puts its own.
struct Fixture {
  Report report;
  Band* detail = nullptr;
  rt::Bindings names;
  QString notes = QStringLiteral("loud");

  Fixture() {
    report.font = ReportFont(QStringLiteral("Arial"), 8);
    report.detailArea = {500, 1000, 4000, 8000};
    Band& head = report.pageHeader({500, 400, 4000, 500});
    head.text({0, 0, 4000, 200}, "Songs");
    head.text({3500, 320, 400, 160}, "Rating");
    detail = &report.detail({0, 0, 4000, 177});
    const char* values[] = {"Abba", "Waterloo", "5"};
    // The numbers 1 to 3 tie each value to its entry in kColumns, so "Abba" prints under Artist.
    // The rectangles are empty because the wizard places the fields.
    for (int i = 0; i < 3; ++i)
      detail->field({0, 0, 0, 0}, "@s50", [v = QString::fromLatin1(values[i])] { return Value(v); }).number = i + 1;
    // No control of the report shows X:Notes, so its value can only be reached through this
    // binding.
    names.bindVariable("X:Notes", notes);
  }

  // The set-up a report does once it is opened, then one record printed.
  Page print(ReportWizardState& state, qint32& closing) {
    // Read before the set-up calls, which can change the width; afterwards the original could no
    // longer be compared or restored.
    const int saved = ReportWidth(report);
    URINIT(state, report, names);
    ReportColumnQueue controls;
    for (const TQRPTFIELD& c : kColumns) URINITCONTROL(controls, c.NAME, closing, state);
    URPOST(controls, state);
    // Needed only when the chosen columns changed the width, as 60, 60 and 30 do in the fitting
    // test, which expects 4000 again afterwards.
    if (ReportWidth(report) != saved) URADJUST(state, 2, saved);
    Printout out(report);
    out.print(*detail);
    // Printed after the record so that the count stands below it; without a closing band the
    // pointer is null and nothing is added.
    if (Band* b = ReportWizardBand(report, closing)) out.print(*b);
    out.endPage();
    return out.pageQueue().pages().at(0);
  }
};

// Stands in for the dialog: the columns are added in the order given, which is their order from
// left to right on the page.
ReportWizardState chosen(std::vector<std::pair<QString, int>> columns, bool count = false) {
  ReportWizardState state;
  state.items = ReportWizardItems(kColumns, kFields);
  for (const auto& [name, width] : columns) state.choice.add(name, width);
  state.choice.countRecords = count;
  return state;
}

TEST(ReportWizardLayout, ChosenColumnsStandSideBySideUnderTheirHeadingsAndTheOthersAreHidden) {
  Fixture f;
  ReportWizardState state = chosen({{"X:Notes", 10}, {"X:Artist", 10}});
  // Starts at -1 so that the 0 expected below proves the set-up wrote it.
  qint32 closing = -1;
  const Page page = f.print(state, closing);

  EXPECT_EQ(page.texts(), (QStringList{"Songs", "Notes", "Artist", "loud", "Abba"}))
      << "the report's own heading on the heading row gives way; Title and Rating are not printed";
  EXPECT_EQ(closing, 0);
  const TextItem* heading = page.find("Artist").at(0);
  const TextItem* value = page.find("Abba").at(0);
  EXPECT_EQ(heading->rect.x, value->rect.x);
  EXPECT_LT(page.find("loud").at(0)->rect.right(), value->rect.x);
}

TEST(ReportWizardLayout, ColumnsWiderThanTheReportAreFittedIntoItAndSoIsTheClosingRule) {
  Fixture f;
  ReportWizardState state = chosen({{"X:Artist", 60}, {"X:Title", 60}, {"X:Rating", 30}}, true);
  qint32 closing = 0;
  const Page page = f.print(state, closing);

  EXPECT_EQ(ReportWidth(f.report), 4000);
  const TextItem* artist = page.find("Abba").at(0);
  const TextItem* rating = page.find("5").at(0);
  EXPECT_LT(artist->rect.right(), page.find("Waterloo").at(0)->rect.x);
  // The detail area starts at 500 and is 4000 wide, so nothing may pass 4500.
  EXPECT_LE(rating->rect.right().value(), 500 + 4000);
  EXPECT_EQ(rating->align, Align::Right) << "a number column";
  EXPECT_EQ(page.find("Rating").at(0)->rect.x, rating->rect.x);
  std::vector<MilRect> rules;
  for (const Item& item : page.items)
    if (const auto* l = std::get_if<LineItem>(&item)) rules.push_back(l->rect);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].x.value(), 500);
  EXPECT_EQ(rules[0].right().value(), 500 + 4000) << "the rule above the count spans the report, not the columns";
}

TEST(ReportWizardLayout, TheClosingBandCountsTheRecordsOnlyWhenAskedFor) {
  Fixture f;
  ReportWizardState state = chosen({{"X:Title", 10}}, true);
  qint32 closing = 0;
  const Page page = f.print(state, closing);
  EXPECT_NE(closing, 0);
  // Skips the first two texts, the title "Songs" and the column heading "Title".
  EXPECT_EQ(page.texts().mid(2), (QStringList{"Waterloo", "Records printed:", "        1"}));
}

class ReportWizardDialog : public ::testing::Test {
 protected:
  void SetUp() override { REPWIZINIT("RptWiz.tps"); }
  // Runs before the fixture's members are destroyed, so the file name is reset while the sandbox
  // still exists.
  void TearDown() override { REPWIZINIT(QString()); }
  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
};

TEST_F(ReportWizardDialog, OkWantsAColumnAndTheButtonsFollowTheChosenColumn) {
  ReportColumnQueue columns = kColumns;
  ReportFieldQueue fields = kFields;
  ReportWizardState state;
  // Filled beforehand so that the empty order expected later shows that URBROWSE cleared it.
  QString order = "stale";
  // The single answer is for the message that the first OK brings up with no column chosen.
  prompts.answer(rt::ButtonOk);
  // Must be set before URBROWSE, which returns only once the dialog has closed.
  rt::test::onNextModal(
      [](QDialog* d) {
        rt::test::click(d, "OK");  // nothing chosen yet
        auto* available = d->findChild<QListWidget*>("Available");
        EXPECT_EQ(available->count(), 4) << "Artist, Notes, Rating, Title";
        for (int i = 0; i < available->count(); ++i) available->item(i)->setSelected(true);
        rt::test::click(d, "Add");
        auto* chosen = d->findChild<QTreeWidget*>("Chosen");
        ASSERT_EQ(chosen->topLevelItemCount(), 4);
        chosen->setCurrentItem(chosen->topLevelItem(0));
        EXPECT_FALSE(d->findChild<QPushButton*>("Up")->isEnabled());
        EXPECT_TRUE(d->findChild<QPushButton*>("Down")->isEnabled());
        rt::test::click(d, "Remove");
        // Removing Artist leaves Notes, Rating and Title, so index 2 is now the last row: Down is
        // disabled and the width 7 goes to Title.
        chosen->setCurrentItem(chosen->topLevelItem(2));
        EXPECT_FALSE(d->findChild<QPushButton*>("Down")->isEnabled());
        rt::test::type(d, "Width", "7");
        EXPECT_EQ(chosen->topLevelItem(2)->text(1), "7");
        rt::test::click(d, "OK");
      },
      "ReportWizard");
  ASSERT_EQ(URBROWSE(columns, "Songs", fields, order, kOrders, state), 1);
  EXPECT_EQ(prompts.captions(), QStringList{"Report Wizard"});
  EXPECT_TRUE(order.isEmpty()) << "the report's own order";
  EXPECT_EQ(state.choice.columns(),
            (std::vector<ReportWizardColumn>{{"X:Notes", 30}, {"X:Rating", 9}, {"X:Title", 7}}));
  const auto kept = LoadReportWizardChoice("Songs");
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, state.choice);
}

TEST_F(ReportWizardDialog, AKeptChoiceLosesWhatTheReportNoLongerOffers) {
  ReportWizardChoice old;
  old.add("X:Artist", 12);
  old.add("X:Gone", 5);
  // Neither this order nor X:Gone is in the lists passed to URBROWSE, so both must go while
  // X:Artist keeps its width of 12.
  old.orderName = "By Colour";
  old.countRecords = true;
  ASSERT_TRUE(SaveReportWizardChoice("Songs", old));
  ReportColumnQueue columns = kColumns;
  ReportFieldQueue fields = kFields;
  ReportWizardState state;
  QString order;
  // One valid column is left, so OK closes the dialog at once and no prompt needs an answer.
  rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "OK"); }, "ReportWizard");
  ASSERT_EQ(URBROWSE(columns, "Songs", fields, order, kOrders, state), 1);
  EXPECT_EQ(state.choice.columns(), (std::vector<ReportWizardColumn>{{"X:Artist", 12}}));
  EXPECT_TRUE(state.choice.orderName.isEmpty());
  EXPECT_TRUE(state.choice.countRecords);
  EXPECT_FALSE(LoadReportWizardChoice("Albums")) << "each report keeps its own";
}

}  // namespace
