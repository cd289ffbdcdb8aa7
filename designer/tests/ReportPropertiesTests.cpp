// The report properties: a paper format chosen, the unit changed, the orientation handed back, the
// design's font shown as it prints.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "designer/LayoutDesigner.h"
#include "designer/ReportPropertiesDialog.h"
#include "designer/tests/DesignerFixture.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/QtPrompts.h"

using namespace bandlay;

// Choosing a paper also resets the detail area to equal margins on all sides: 20 in millimetres,
// so 210 - 2 * 20 = 170 wide and 257 high, and 800 in thousandths, so 8500 - 2 * 800 = 6900. A
// format without a name leaves the paper size open to editing; a named one fixes it.
TEST(ReportProperties, APaperFormatSetsPaperAndDetailArea) {
  ReportPropertiesModel m{ReportPropertiesRequest{}};
  m.choosePaper({QStringLiteral("A4"), QStringLiteral("Millimeter"), QStringLiteral("Portrait"), 210, 297});
  const ReportPropertiesRequest r = m.result();
  EXPECT_EQ(r.scale, QStringLiteral("M"));
  EXPECT_EQ((std::vector<qint32>{r.detailX, r.detailY, r.detailWidth, r.detailHeight}),
            (std::vector<qint32>{20, 20, 170, 257}));
  EXPECT_FALSE(m.paperEditable);
  m.choosePaper({QString(), QStringLiteral("1/1000 inch"), QStringLiteral("Portrait"), 8500, 11700});
  EXPECT_TRUE(m.paperEditable);
  EXPECT_EQ(m.result().detailWidth, 6900);
}

// The factor is a round 40 thousandths to the millimetre, not the 39.37 used for printing. Going
// there and back is not exact: 8500 / 40 = 212.5 becomes 213, and 213 * 40 gives 8520.
TEST(ReportProperties, UnitChangesConvertByForty) {
  ReportPropertiesModel m{ReportPropertiesRequest{}};
  m.changeUnit(QStringLiteral("Millimeter"));
  EXPECT_EQ(m.values.paperWidth, 213) << "212.5 rounds away from zero";
  EXPECT_EQ(m.values.paperHeight, 293);
  EXPECT_EQ(m.values.detailX, 20);
  // The widest detail area is what the paper leaves to the right of its left edge, so this limit
  // moves with detailX and with the unit.
  EXPECT_EQ(m.limits().width, 213 - 20);
  m.changeUnit(QStringLiteral("1/1000 inch"));
  EXPECT_EQ(m.values.paperWidth, 8520);
}

// The orientation is compared with the word "Portrait", and any other text, such as one in another
// language, gives "L". The second choice shows that a landscape result does not stick.
TEST(ReportProperties, AnUnknownOrientationIsLandscape) {
  ReportPropertiesModel m{ReportPropertiesRequest{}};
  m.choosePaper({QStringLiteral("Brev"), QStringLiteral("Millimeter"), QStringLiteral("Stående"), 210, 297});
  EXPECT_EQ(m.result().orientation, QStringLiteral("L"));
  m.choosePaper({QStringLiteral("Letter"), QStringLiteral("1/1000 inch"), QStringLiteral("Portrait"), 8500, 11000});
  EXPECT_EQ(m.result().orientation, QStringLiteral("P"));
}

namespace {
class ReportFont : public test::DesignerFixture {};
}  // namespace

// The Font button shows the design's font as its texts print: values the design leaves unset as Arial,
// bold, 10 points. OK on what is shown stores nothing new; a style picked with the mouse is stored whole.
TEST_F(ReportFont, TheFontDialogShowsWhatPrintsAndOkAloneStoresNothingNew) {
  // Installs prompts that open real Qt dialogs, as the test works the font dialog with the mouse.
  // The previous ones are kept to be put back at the end.
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  struct Case {
    const char* name;
    qint16 style, size;
    const char* family;  // shown
    const char* shownStyle;
    const char* shownSize;
    const char* pick;  // a style clicked in the dialog, or none
    const char* storedName;
    qint16 storedStyle, storedSize;
  };
  const Case cases[] = {
      {"", 0, 0, "Liberation Sans", "Bold", "10", nullptr, "", 0, 0},
      {"DejaVu Serif", 0, 12, "DejaVu Serif", "Bold", "12", nullptr, "DejaVu Serif", 0, 12},
      {"", 400, 0, "Liberation Sans", "Regular", "10", nullptr, "", 400, 0},
      {"", 0, 0, "Liberation Sans", "Bold", "10", "Regular", "Arial", 400, 10},
  };
  DesignCanvas canvas;
  LayoutDesigner d(canvas);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.style) + (c.pick ? " pick" : ""));
    d.Init(1, {});
    d.ShowAllBands();
    d.FONTNAME = QString::fromLatin1(c.name), d.FONTSTYLE = c.style, d.FONTSIZE = c.size;
    d.Refresh();
    std::string family, style, size;
    // Both handlers are queued before ReportProperties is called, because that call blocks until
    // its dialog closes. The click on Font opens the second dialog inside this handler; the click
    // on OK follows once that dialog is gone.
    rt::test::onNextModal([](QDialog* w) {
      rt::test::click(w, QStringLiteral("Font"));
      rt::test::click(w, QStringLiteral("OK"));
    }, QStringLiteral("ReportProperties"));
    rt::test::onNextModal([&](QDialog* w) {
      auto* fonts = w->findChild<QFontDialog*>();
      // The lists are told apart by position alone, so the count is checked before they are
      // indexed.
      const QList<QListView*> lists = fonts->findChildren<QListView*>();
      ASSERT_EQ(lists.size(), 3);  // family, style, size
      family = lists[0]->currentIndex().data().toString().toStdString();
      style = lists[1]->currentIndex().data().toString().toStdString();
      size = lists[2]->currentIndex().data().toString().toStdString();
      if (c.pick) {
        QListView* styles = lists[1];
        const QModelIndexList at = styles->model()->match(styles->model()->index(0, 0), Qt::DisplayRole,
                                                          QString::fromLatin1(c.pick), 1, Qt::MatchExactly);
        ASSERT_EQ(at.size(), 1);
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // list itself.
        rt::test::clickOn(styles->viewport(), styles->visualRect(at[0]).center());
      }
      rt::test::clickOn(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    ASSERT_TRUE(d.ReportProperties());
    // Nothing pending means that both dialogs really opened; otherwise the texts compared below
    // would be empty.
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
    EXPECT_EQ(family, c.family);
    EXPECT_EQ(style, c.shownStyle);
    EXPECT_EQ(size, c.shownSize);
    EXPECT_EQ(d.FONTNAME.toStdString(), c.storedName);
    EXPECT_EQ(d.FONTSTYLE, c.storedStyle);
    EXPECT_EQ(d.FONTSIZE, c.storedSize);
    EXPECT_EQ(canvas.font(), DesignFont(d.FONTNAME, d.FONTSTYLE, d.FONTSIZE, 0)) << "the canvas draws what prints";
    // The designer object is shared by the cases, so the mark of a change is cleared before the
    // next one starts.
    d.DESIGNCHANGED = 0;
  }
  rt::installPrompts(std::move(previous));
}
