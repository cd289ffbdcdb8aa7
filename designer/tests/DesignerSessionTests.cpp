// A design made, saved, reopened and deleted as a user does it through the designer window's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QComboBox>
#include <QToolButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>

#include "designer/Bandlay.h"
#include "designer/ControlsAndFieldsWindow.h"
#include "designer/DesignCanvasView.h"
#include "designer/DesignerSession.h"
#include "designer/DesignerTables.h"
#include "designer/tests/DesignerBuilder.h"
#include "designer/ReportDesignerWindow.h"
#include "runtime/ini/IniFile.h"
#include "runtime/report/ReportFont.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/FailAfter.h"
#include "runtime/testsupport/LateFrames.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/UserInput.h"

using namespace bandlay;
using namespace bandlay::test;

namespace {

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    setRptDes1Name(QStringLiteral("rptdes1.tps"));
    setLayoutfileName(QStringLiteral("r_layout.tps"));
    SETRPTDESFILENAMES();
    DesignerSession::UseTables();
    UseDesignerTable(R_StdDes);
    // A report type "Songs" with one detail band, and two of its fields.
    R_TypesRecord t(R_Types);
    t.TypeNumber = 1, t.TypeName = "Songs", t.StandardDesign = 0;
    ASSERT_TRUE(R_Types.add(t));
    BonTypesRecord b(BonTypes);
    b.TypeNumber = 1, b.DetailNumber = 1, b.DetailName = "Song";
    ASSERT_TRUE(BonTypes.add(b));
    addField({.number = 11, .user = "Artist", .name = "TUN:Artist", .bands = 8, .picture = "@s40"});
    addField({.number = 12, .user = "Page", .name = "Pagenumber", .bands = 4, .picture = "@n3"});
    setSelectReportDialog([](DesignChoice& c) {
      c.type = 1, c.typeName = QStringLiteral("Songs");
      return true;
    });
    setSaveOpenDesignDialog([this](bool save, DesignChoice& c) {
      if (save) {
        addDesign(7, c.type, "Chart");
        c.design = 7, c.designName = QStringLiteral("Chart");
      } else {
        c.type = 1, c.typeName = QStringLiteral("Songs"), c.design = 7, c.designName = QStringLiteral("Chart");
      }
      return !cancelDialog;
    });
  }
  void TearDown() override {
    setSelectReportDialog(nullptr);
    setSaveOpenDesignDialog(nullptr);
    ReleaseDesignerTable(R_StdDes);
    DesignerSession::ReleaseTables();
    for (rt::Table* t : {&R_Types, &BonTypes, &AllFields, &FonTypes, &R_Pformats, &R_Design, &Contents, &R_StdDes})
      t->close();
  }
  std::vector<LayoutRecord> stored(qint32 design) { return ReadDesignRecords(Contents, design); }
  // A further detail band of the report type "Songs".
  static void addDetailBand(int number, const char* name) {
    BonTypesRecord b(BonTypes);
    b.TypeNumber = 1, b.DetailNumber = quint8(number), b.DetailName = name;
    ASSERT_TRUE(BonTypes.add(b));
  }
  // Empty songs designs of these numbers and names, for the real Open Design dialog (the scripted one put away).
  static void addEmptyDesigns(std::initializer_list<std::pair<int, const char*>> designs) {
    for (auto [number, name] : designs) {
      addDesign(number, 1, name);
      ASSERT_TRUE(WriteDesignRecords(Contents, number, MakeRun(DesignLayout{})));
    }
    setSaveOpenDesignDialog(nullptr);
  }
  // Centre of a band on the canvas.
  QPoint inBand(qint32 slot) { return inBand(session, slot); }
  // The window shown with a new design, and the controls window that starts with it.
  static ControlsAndFieldsWindow* newDesign(ReportDesignerWindow& w) {
    w.show();
    rt::test::trigger(&w, QStringLiteral("DesignerItemNewLayout"));
    return ControlsAndFieldsWindow::running();
  }
  // A text placed in the first detail band with the controls window's String tool, and selected; null when
  // none was.
  static LayoutControl* placeText(ReportDesignerWindow& w, ControlsAndFieldsWindow* controls) {
    DesignCanvasView* view = w.canvasView();
    const QPoint band = inBand(w.session(), SlotFirstDetail);
    rt::test::click(controls, QStringLiteral("Tool4"));
    rt::test::clickOn(view, view->toWidget(band.x(), band.y()).toPoint());
    LayoutDesigner& d = *w.session().designer();
    return d.IsControlSelected() ? d.selectedControl() : nullptr;
  }
  static QPoint inBand(DesignerSession& in, qint32 slot) {
    const ControlGeometry& g = *in.designer()->band(slot)->CTRL;
    return {g.WINXPOS + 100, g.WINYPOS + g.WINHEIGHT / 2};
  }

  rt::test::Sandbox sandbox;
  DesignCanvas canvas;
  DesignerSession session{canvas};
  bool cancelDialog = false;
};

}  // namespace

TEST_F(Session, ADesignMadeSavedReopenedAndDeleted) {
  rt::test::ScriptedPrompts prompts;
  session.New();
  ASSERT_EQ(session.state(), DesignerSession::State::NewDesign);
  EXPECT_EQ(session.caption(), QStringLiteral("Report Designer (Songs / Not saved)"));

  // A field dropped on the detail band, a box and a text placed with the tools.
  const QPoint detail = inBand(4);
  session.DropField(11, detail.x(), detail.y());
  LayoutDesigner& d = *session.designer();
  ASSERT_TRUE(d.IsControlSelected());
  EXPECT_EQ(d.selectedControl()->FIELDNAME, QStringLiteral("TUN:Artist"));
  EXPECT_EQ(d.selectedControl()->FONTNAME, QStringLiteral("Arial"));
  const QPoint header = inBand(2);
  ASSERT_TRUE(session.PlaceTool(1, header.x(), header.y()));
  ASSERT_TRUE(session.PlaceTool(4, header.x() + 1500, header.y()));
  EXPECT_EQ(d.selectedControl()->PICTURE, QStringLiteral("XxXxXxXxXxXxXxXxXxXx"));

  // The field allowed only on detail bands refuses the page header.
  prompts.answer(rt::ButtonOk);
  session.DropField(11, header.x(), header.y());
  EXPECT_EQ(prompts.shown().back().text, QStringLiteral("You can not place this field on the page header"));
  EXPECT_EQ(d.band(2)->BANDCONTROLS.size(), 2u);

  // The text selected again, moved by keys, saved as a new design.
  const ControlGeometry& text = *d.band(2)->BANDCONTROLS.back()->CTRL;
  CanvasEvent click;
  click.type = CanvasEvent::LeftPress, click.x = text.WINXPOS + text.WINWIDTH / 2, click.y = text.WINYPOS + 5;
  d.HandleEvent(click);
  ASSERT_TRUE(d.IsControlSelected());
  CanvasEvent right;
  right.type = CanvasEvent::Key, right.key = Qt::Key_Right;
  d.HandleEvent(right);
  // ... and made wider by its right-hand handle.
  const ControlGeometry& g = *d.selectedControl()->CTRL;
  const int edgeX = g.WINXPOS + g.WINWIDTH - 10, edgeY = g.WINYPOS + g.WINHEIGHT / 2, before = g.WINWIDTH;
  auto mouse = [&](CanvasEvent::Type type, int x, int y) {
    CanvasEvent e;
    e.type = type, e.x = x, e.y = y;
    d.HandleEvent(e);
  };
  mouse(CanvasEvent::LeftPress, edgeX, edgeY);
  ASSERT_EQ(d.ISDRAGGING, DragRight);
  mouse(CanvasEvent::MouseMove, edgeX + 500, edgeY);
  mouse(CanvasEvent::MouseUp, edgeX + 500, edgeY);
  EXPECT_NEAR(d.selectedControl()->CTRL->WIDTH, before + 500, 6);
  ASSERT_TRUE(session.SaveAs());
  EXPECT_EQ(session.state(), DesignerSession::State::StoredDesign);
  EXPECT_FALSE(d.IsChanged());
  const auto saved = stored(7);
  ASSERT_EQ(saved.size(), 1u + 4u + 3u);  // report, four bands, three controls

  // Reopened: every record as it was saved.
  session.Open();
  EXPECT_EQ(session.caption(), QStringLiteral("Report Designer (Songs / Chart)"));
  ASSERT_TRUE(session.designer()->SaveDesign(7));
  EXPECT_EQ(stored(7), saved);

  // Deleted with its records and its type's standard-design mark.
  R_TypesRecord t(R_Types);
  t.TypeNumber = 1;
  ASSERT_TRUE(R_Types.get(t, R_TypesRecord::TypeNumberKey));
  t.StandardDesign = 7;
  ASSERT_TRUE(R_Types.put(t));
  prompts.answer(rt::ButtonYes);
  session.Delete();
  EXPECT_EQ(session.state(), DesignerSession::State::NoDesign);
  EXPECT_TRUE(stored(7).empty());
  R_DesignRecord gone(R_Design);
  gone.DesignNumber = 7;
  EXPECT_FALSE(R_Design.get(gone, R_DesignRecord::DesignNumberKey));
  ASSERT_TRUE(R_Types.get(t, R_TypesRecord::TypeNumberKey));
  EXPECT_EQ(t.StandardDesign, 0);
  EXPECT_TRUE(prompts.done());
}

TEST_F(Session, AFailedSaveKeepsTheStoredDesignAndTheChanges) {
  rt::test::ScriptedPrompts prompts;
  session.New();
  ASSERT_TRUE(session.SaveAs());
  const auto before = stored(7);
  const QPoint header = inBand(2);
  session.PlaceTool(1, header.x(), header.y());
  // The layout file is busy with another transaction while we save.
  {
    rt::WriteTransaction busy({&R_Types});
    ASSERT_TRUE(busy.begun());
    prompts.answer(rt::ButtonOk);
    EXPECT_FALSE(session.Save());
  }
  EXPECT_TRUE(session.designer()->IsChanged());
  EXPECT_EQ(stored(7), before);
  EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Layout not saved"));
  // The close question's Yes saves; while the save fails the window stays open.
  prompts.answer(rt::ButtonYes).answer(rt::ButtonOk);
  {
    rt::WriteTransaction busy({&R_Types});
    ASSERT_TRUE(busy.begun());
    EXPECT_FALSE(session.MayClose());
  }
  EXPECT_EQ(stored(7), before);
  EXPECT_TRUE(prompts.done());
}

namespace {
LayoutControlRecord fieldRecord(quint8 slot, const char* picture) {
  LayoutControlRecord c;
  c.slot = slot, c.userFieldName = "Artist", c.fieldName = "TUN:Artist", c.text = picture;
  c.justification = "L", c.width = c.height = -1;
  return c;
}
DesignLayout songsLayout() {
  DesignLayout d;
  d.report.paperWidth = 8500, d.report.paperHeight = 11000;
  d.report.detailX = 800, d.report.detailY = 1000, d.report.detailWidth = 6900, d.report.detailHeight = 9000;
  DesignBand b;
  b.type = BandDetail;
  b.band.slot = SlotFirstDetail, b.band.width = b.band.height = -1, b.band.name = "Song";
  d.bands.push_back(b);
  return d;
}
}  // namespace

// What another program, damage or a foreign exchange file can leave in a design: each opens at once and in
// bounds, with at most one message, and saving it again writes back every record it came with.
TEST_F(Session, HostileStoredDesignsOpenInBoundsAndKeepTheirRecords) {
  const struct Case {
    const char* what;
    std::function<void(DesignLayout&)> make;
    int messages;
    std::function<void(LayoutDesigner&, const std::vector<rt::test::ScriptedPrompts::Shown>&)> check;
  } cases[] = {
      {"a field picture a billion characters wide",
       [](DesignLayout& d) { d.bands[0].controls.push_back({KindField, fieldRecord(4, "@s999999999")}); }, 0,
       [this](LayoutDesigner& d, const auto&) {
         const LayoutControl& c = *d.band(4)->BANDCONTROLS.at(0);
         EXPECT_EQ(c.PICTURE, QStringLiteral("@s65535")) << "clamped to the widest text picture";
         EXPECT_LE(canvas.item(c.CTRL->CTRLNO)->text.size(), SampleLength);
       }},
      {"geometry at the ends of its range",
       [](DesignLayout& d) {
         d.report.paperWidth = INT_MAX, d.report.detailY = INT_MIN;
         d.bands[0].band.y = INT_MAX, d.bands[0].band.height = INT_MAX;
         LayoutControlRecord c = fieldRecord(4, "@s20");
         c.x = INT_MIN, c.y = INT_MAX, c.width = INT_MAX, c.height = INT_MIN;
         d.bands[0].controls.push_back({KindField, c});
       },
       0,
       [](LayoutDesigner& d, const auto&) {
         EXPECT_EQ(d.PAPERCTRL->WIDTH, 100000) << "a hundred inches at most";
         EXPECT_EQ(d.DETAILAREA->YPOS, 0);
         const LayoutBand& b = *d.band(4);
         EXPECT_LE(b.CTRL->YPOS + b.CTRL->HEIGHT, d.DETAILAREA->HEIGHT) << "a stacked band within the detail area";
         const ControlGeometry& c = *b.BANDCONTROLS.at(0)->CTRL;
         EXPECT_EQ(c.XPOS, 0);
         EXPECT_EQ(c.YPOS, 100000);
         EXPECT_EQ(c.WIDTH, 100000);
         EXPECT_EQ(c.HEIGHT, -1) << "a negative height stays the default one";
         EXPECT_GT(c.WINYPOS, b.CTRL->WINYPOS) << "placed below its band's top, not wrapped round";
       }},
      {"five thousand controls in a band the report type does not have",
       [](DesignLayout& d) {
         DesignBand missing;
         missing.band.slot = 9, missing.band.name = "Gone";
         for (int i = 0; i < 5000; ++i) missing.controls.push_back({KindString, fieldRecord(9, "text")});
         missing.controls[0].record.userFieldName = "First";
         d.bands.push_back(missing);
       },
       2,
       [](LayoutDesigner& d, const auto& shown) {
         EXPECT_EQ(d.keptRecords.size(), 5001u);
         EXPECT_TRUE(shown.at(0).text.startsWith(QStringLiteral("bandnumber not found: 9"))) << shown.at(0).text.toStdString();
         EXPECT_TRUE(shown.at(1).text.startsWith(QStringLiteral("controls bandnumber not found: 9")));
         EXPECT_TRUE(shown.at(1).text.contains(QStringLiteral("The same for 4999 more:\r9: Artist\r")))
             << shown.at(1).text.toStdString();
       }},
      {"records of a kind and a type no reader knows",
       [](DesignLayout& d) {
         d.kept.push_back({'C', 9, encode(fieldRecord(4, "odd"))});
         d.kept.push_back({'X', 0, QByteArray(TheDataSize, 'x')});
       },
       0, [](LayoutDesigner& d, const auto&) { EXPECT_EQ(d.keptRecords.size(), 2u); }},
  };
  addDesign(7, 1, "Chart");
  for (const Case& c : cases) {
    DesignLayout design = songsLayout();
    c.make(design);
    const std::vector<LayoutRecord> run = MakeRun(design);
    ASSERT_TRUE(WriteDesignRecords(Contents, 7, run));
    rt::test::ScriptedPrompts prompts;
    for (int i = 0; i < c.messages; ++i) prompts.answer(rt::ButtonOk);
    {
      rt::test::FailAfter guard(60, QString::fromLatin1(c.what));
      session.Open();
    }
    ASSERT_TRUE(session.designer()) << c.what;
    EXPECT_EQ(int(prompts.shown().size()), c.messages) << c.what;
    c.check(*session.designer(), prompts.shown());
    session.designer()->DESIGNCHANGED = 1;
    ASSERT_TRUE(session.Save()) << c.what;
    EXPECT_EQ(stored(7).size(), run.size()) << c.what << ": no record is lost by saving";
  }
}

// A design made in millimetres reopens as it was saved, and its default-size controls keep their
// natural size in either unit; its texts come back as typed.
TEST_F(Session, ADesignReopensAsSavedInBothUnits) {
  rt::test::ScriptedPrompts prompts;
  session.New();
  LayoutDesigner& d = *session.designer();
  d.SetScale(QStringLiteral("M"));
  const QPoint detail = inBand(4);
  session.DropField(11, detail.x(), detail.y());
  const QPoint header = inBand(2);
  ASSERT_TRUE(session.PlaceTool(4, header.x(), header.y()));
  const QString typed = QStringLiteral("   Total \u20ac\nsecond line\n");
  d.selectedControl()->PICTURE = typed;
  ASSERT_TRUE(session.SaveAs());
  auto fieldHeight = [this] { return session.designer()->band(4)->BANDCONTROLS.at(0)->CTRL->WINHEIGHT; };
  const int drawn = fieldHeight(), band = session.designer()->band(4)->CTRL->WINHEIGHT;
  EXPECT_LT(drawn, 10) << "a line of text is a few millimetres high";

  session.Open();
  EXPECT_EQ(fieldHeight(), drawn);
  EXPECT_EQ(session.designer()->band(4)->CTRL->WINHEIGHT, band);
  EXPECT_EQ(session.designer()->band(2)->BANDCONTROLS.back()->PICTURE, typed);

  session.designer()->SetScale(QStringLiteral("1"));
  EXPECT_NEAR(fieldHeight(), drawn * 1000 / 25.4, 60) << "the natural height in thousandths, not 4 thousandths";
  EXPECT_EQ(session.designer()->band(4)->BANDCONTROLS.at(0)->CTRL->HEIGHT, -1);
  session.designer()->DESIGNCHANGED = 0;
}

// A new design's page header and footer lie outside its detail area, before and after a paper change.
TEST_F(Session, NewDesignsStartWithBandsThatDoNotOverlap) {
  rt::test::ScriptedPrompts prompts;
  session.New();
  LayoutDesigner& d = *session.designer();
  auto separate = [&d](const char* when) {
    const int top = d.DETAILAREA->YPOS, bottom = d.DETAILAREA->YPOS + d.DETAILAREA->HEIGHT;
    const ControlGeometry &header = *d.band(SlotPageHeader)->CTRL, &footer = *d.band(SlotPageFooter)->CTRL;
    EXPECT_LE(header.YPOS + header.WINHEIGHT, top + 1) << when;
    EXPECT_GE(footer.YPOS, bottom) << when;
    EXPECT_LE(footer.YPOS + footer.WINHEIGHT, d.PAPERCTRL->HEIGHT) << when;
  };
  separate("a new design");
  setReportPropertiesDialog([](ReportPropertiesRequest& r) {  // A4 chosen: millimetres, margins of 20
    r.scale = QStringLiteral("M"), r.paperWidth = 210, r.paperHeight = 297;
    r.detailX = 20, r.detailY = 20, r.detailWidth = 170, r.detailHeight = 257;
    return true;
  });
  d.ReportProperties();
  setReportPropertiesDialog(nullptr);
  separate("after choosing A4");
  d.DESIGNCHANGED = 0;
}

// The window over the session: commands follow the document and the selection; a design drawn.
TEST_F(Session, TheWindowEnablesWhatTheDocumentAllows) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.show();
  auto enabled = [&](const char* key) { return w.command(QString::fromLatin1(key))->isEnabled(); };
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer"));
  EXPECT_FALSE(enabled("DesignerItemSaveLayout"));
  EXPECT_TRUE(enabled("DesignerItemImportLayout"));
  auto tool = [&](const char* key) { return w.findChild<QAction*>(QStringLiteral("Tool") + QLatin1String(key)); };
  ASSERT_TRUE(tool("DesignerItemAlignLeft"));
  EXPECT_FALSE(tool("DesignerItemAlignLeft")->isEnabled()) << "toolbar buttons follow their commands";
  EXPECT_TRUE(tool("DesignerItemOpenLayout")->isEnabled());
  EXPECT_FALSE(tool("DesignerItemFormView")->isEnabled()) << "no view to switch to without a design";
  EXPECT_FALSE(tool("DesignerItemBandView")->isEnabled());
  auto* bar = w.findChild<QToolBar*>();
  EXPECT_TRUE(rt::test::waitUntil([bar] { return bar->width() >= bar->sizeHint().width(); }))
      << "every toolbar button shows at the opening size, none behind an overflow arrow";
  rt::test::trigger(&w, QStringLiteral("DesignerItemNewLayout"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer (Songs / Not saved)"));
  EXPECT_FALSE(enabled("DesignerItemSaveLayout"));
  EXPECT_TRUE(enabled("DesignerItemSaveLayoutAs"));
  EXPECT_FALSE(enabled("DesignerItemInsBand")) << "every band is there";
  EXPECT_FALSE(enabled("DesignerItemScaleInch"));
  EXPECT_TRUE(enabled("DesignerItemScaleMM"));

  // A tool used on the detail band, then the control deleted by its menu command.
  const QPoint detail = inBand(w.session(), 4);
  ControlsAndFieldsWindow* controls = ControlsAndFieldsWindow::running();
  ASSERT_TRUE(controls) << "New starts the controls and fields window";
  controls->setTool(1);
  QTest::mouseClick(w.canvasView(), Qt::LeftButton, {}, w.canvasView()->toWidget(detail.x(), detail.y()).toPoint());
  EXPECT_TRUE(enabled("DesignerItemDelControl"));
  EXPECT_FALSE(enabled("DesignerItemAlignLeft")) << "nothing tagged";
  rt::test::trigger(&w, QStringLiteral("DesignerItemSaveLayoutAs"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer (Songs / Chart)"));
  EXPECT_TRUE(enabled("DesignerItemSaveLayout"));
  EXPECT_FALSE(enabled("DesignerItemImportLayout"));

  // Closing a changed design asks; Cancel keeps the window.
  rt::test::trigger(&w, QStringLiteral("DesignerItemDelControl"));
  prompts.answer(rt::ButtonCancel);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  prompts.answer(rt::ButtonNo);
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(prompts.done());
}

TEST_F(Session, AFieldDroppedFromTheControlsWindowTakesTheKeys) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  ControlsAndFieldsWindow* controls = newDesign(w);
  ASSERT_TRUE(controls);
  auto* fields = controls->findChild<QWidget*>(QStringLiteral("Fields"));
  controls->activateWindow();
  fields->setFocus();
  ASSERT_TRUE(rt::test::waitUntil([fields] { return QApplication::focusWidget() == fields; }));

  QMimeData data;
  data.setData(QString::fromLatin1(FieldDragMime), "11");
  const QPoint detail = inBand(w.session(), 4);
  const QPointF at = w.canvasView()->toWidget(detail.x(), detail.y());
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(w.canvasView(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(w.canvasView(), &drop);
  LayoutDesigner& d = *w.session().designer();
  ASSERT_TRUE(d.IsControlSelected());
  EXPECT_TRUE(rt::test::waitUntil([&w] { return QApplication::focusWidget() == w.canvasView(); }))
      << "the focus is back on the designer";
  const int x = d.selectedControl()->CTRL->XPOS;
  if (QApplication::focusWidget()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(d.selectedControl()->CTRL->XPOS, x + d.GetStep()) << "the arrow key moved the placed field";
  d.DESIGNCHANGED = 0;
}

TEST_F(Session, ScreenshotShowsADesign) {
  ReportDesignerWindow w;
  w.resize(1000, 800);
  w.show();
  rt::test::trigger(&w, QStringLiteral("DesignerItemNewLayout"));
  DesignerSession& s = w.session();
  const QPoint header = inBand(s, 2), detail = inBand(s, 4);
  s.PlaceTool(4, header.x() + 200, header.y() - 60);
  s.DropField(11, detail.x() + 100, detail.y() - 60);
  s.PlaceTool(1, detail.x() + 3000, detail.y() - 60);
  s.PlaceTool(2, detail.x() + 200, detail.y() + 120);
  QCoreApplication::processEvents();
  const QImage shot = w.grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QStringLiteral(TVP_BIN_DIR "/../designer.png")));
  w.session().designer()->DESIGNCHANGED = 0;
}

TEST_F(Session, ASecondStartBringsTheRunningDesignerForward) {
  THEREPORTDESIGNER();
  ReportDesignerWindow* first = ReportDesignerWindow::running();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  THEREPORTDESIGNER();
  int open = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<ReportDesignerWindow*>(w) && w->isVisible()) ++open;
  EXPECT_EQ(open, 1);
  EXPECT_EQ(ReportDesignerWindow::running(), first);
  first->close();
  EXPECT_TRUE(rt::test::waitUntil([] { return ReportDesignerWindow::running() == nullptr; }));
}

// Open Design shows the design that is open, however many the type has, and clicks choose what opens.
TEST_F(Session, OpenDesignStartsAtTheDesignThatIsOpen) {
  ASSERT_NO_FATAL_FAILURE(addEmptyDesigns({{3, "TwoLineThou"}, {5, "TwoLineMM"}, {6, "Wide"}}));
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.show();
  std::string highlighted;
  // The real dialog: the highlighted design is noted, then a click on `pick` and one on OK.
  auto openPicking = [&](const QString& pick) {
    highlighted.clear();
    rt::test::onNextModal(
        [&](QDialog* d) {
          auto* designs = d->findChild<QListWidget*>(QStringLiteral("Designs"));
          highlighted = designs->currentItem() ? designs->currentItem()->text().toStdString() : std::string();
          const QList<QListWidgetItem*> found = designs->findItems(pick, Qt::MatchExactly);
          ASSERT_EQ(found.size(), 1);
          rt::test::clickOn(designs->viewport(), designs->visualItemRect(found[0]).center());
          rt::test::click(d, QStringLiteral("OK"));
        },
        QStringLiteral("SaveOpenDesignDialog"));
    rt::test::trigger(&w, QStringLiteral("DesignerItemOpenLayout"));
  };
  openPicking(QStringLiteral("TwoLineMM"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer (Songs / TwoLineMM)"));
  openPicking(QStringLiteral("Wide"));
  EXPECT_EQ(highlighted, "TwoLineMM");
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer (Songs / Wide)"));
  openPicking(QStringLiteral("TwoLineThou"));
  EXPECT_EQ(highlighted, "Wide");
  EXPECT_EQ(w.session().design().design, 3);
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

// The keys of the designs list in Open Design, pressed as it shows, with no design open and with one: Down
// and Up move the highlight by one design, Home and End to the first and last, Enter opens the one highlighted.
TEST_F(Session, OpenDesignTakesTheListsKeysAsItShows) {
  ASSERT_NO_FATAL_FAILURE(addEmptyDesigns({{3, "First"}, {5, "Second"}, {6, "Third"}}));
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.show();
  const struct {
    const char* what;
    std::vector<int> keys;
    const char* highlighted;  // after the keys but Enter
    const char* opened;
  } cases[] = {
      {"Down with no design open", {Qt::Key_Down}, "Second", "Second"},
      {"Down from the design open", {Qt::Key_Down}, "Third", "Third"},
      {"Up", {Qt::Key_Up}, "Second", "Second"},
      {"Home, then Down", {Qt::Key_Home, Qt::Key_Down}, "Second", "Second"},
      {"End", {Qt::Key_End}, "Third", "Third"},
      {"Home", {Qt::Key_Home}, "First", "First"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string highlighted;
    rt::test::onNextModal(
        [&](QDialog* d) {
          for (int key : c.keys) rt::test::press(d, key);
          auto* designs = d->findChild<QListWidget*>(QStringLiteral("Designs"));
          highlighted = designs->currentItem() ? designs->currentItem()->text().toStdString() : std::string();
          rt::test::press(d, Qt::Key_Return);
        },
        QStringLiteral("SaveOpenDesignDialog"));
    rt::test::trigger(&w, QStringLiteral("DesignerItemOpenLayout"));
    EXPECT_EQ(highlighted, c.highlighted);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer (Songs / %1)").arg(QLatin1String(c.opened)));
  }
  EXPECT_TRUE(prompts.done());
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

// Open Design names the design highlighted: a report type without designs names none, and Enter on it
// says so without a name; back on a type with designs, Enter opens the one named.
TEST_F(Session, OpenDesignNamesOnlyADesignOfTheTypeChosen) {
  addDesign(3, 1, "S1");
  ASSERT_TRUE(WriteDesignRecords(Contents, 3, MakeRun(DesignLayout{})));
  addReportType(2, "Covers");
  setSaveOpenDesignDialog(nullptr);
  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonOk);
  ReportDesignerWindow w;
  w.show();
  rt::test::onNextModal(
      [](QDialog* d) {
        auto* types = d->findChild<QListWidget*>(QStringLiteral("ReportTypes"));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("DesignName"));
        auto chooseType = [types](const QString& type) {
          const QList<QListWidgetItem*> found = types->findItems(type, Qt::MatchExactly);
          ASSERT_EQ(found.size(), 1);
          rt::test::clickOn(types->viewport(), types->visualItemRect(found[0]).center());
        };
        EXPECT_EQ(name->text().toStdString(), "S1");
        chooseType(QStringLiteral("Covers"));
        EXPECT_EQ(name->text().toStdString(), "") << "Covers has no design to name";
        rt::test::press(d, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        chooseType(QStringLiteral("Songs"));
        EXPECT_EQ(name->text().toStdString(), "S1");
        rt::test::press(d, Qt::Key_Return);
      },
      QStringLiteral("SaveOpenDesignDialog"));
  rt::test::trigger(&w, QStringLiteral("DesignerItemOpenLayout"));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Open Existing Design"));
  EXPECT_EQ(prompts.shown()[0].text.toStdString(), "\nThis design does not exist.  Please select an existing design");
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer (Songs / S1)"));
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

// A design of a hundred thousand controls opens under a progress window while the screen keeps answering,
// within a deadline and a memory cap.
TEST_F(Session, AHundredThousandControlsOpenWhileTheWindowKeepsAnswering) {
  constexpr int kControls = 100000;
  DesignLayout design;
  design.report.paperWidth = 8500, design.report.paperHeight = 11000;
  design.report.detailX = 500, design.report.detailY = 1000, design.report.detailWidth = 7500;
  design.report.detailHeight = 9000;
  DesignBand detail;
  detail.type = BandDetail;
  detail.band.slot = SlotFirstDetail, detail.band.width = -1, detail.band.height = -1;
  for (int i = 0; i < kControls; ++i) {
    DesignBand::Control c;
    c.kind = KindString;
    c.record.slot = SlotFirstDetail;
    c.record.x = (i % 50) * 150, c.record.y = (i / 50 % 40) * 200, c.record.width = c.record.height = -1;
    c.record.text = QStringLiteral("T%1").arg(i);
    detail.controls.push_back(c);
  }
  design.bands.push_back(detail);
  R_DesignRecord r(R_Design);
  r.DesignNumber = 9, r.TypeNumber = 1, r.DesignName = "Huge";
  ASSERT_TRUE(R_Design.add(r));
  ASSERT_TRUE(WriteDesignRecords(Contents, 9, MakeRun(design)));
  setSaveOpenDesignDialog([](bool, DesignChoice& c) {
    c.type = 1, c.typeName = QStringLiteral("Songs"), c.design = 9, c.designName = QStringLiteral("Huge");
    return true;
  });
  EXPECT_TRUE(rt::test::completesWithin(120, [this] {
    // Nothing is drawn in the child: drawing would wait for the drawing threads of a parent that has drawn
    // before, which a child process does not have. The windows still open and the event loop turns.
    struct NoPainting : QObject {
      bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest;
      }
    } noPainting;
    qApp->installEventFilter(&noPainting);
    bool progressShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("LoadDesign") && top->isVisible()) progressShown = true;
    });
    watch.start(10);
    session.Open();
    watch.stop();
    const LayoutDesigner* d = session.designer();
    const size_t loaded = d ? d->band(SlotFirstDetail)->BANDCONTROLS.size() : 0;
    std::fprintf(stderr, "%zu controls, progress %s\n", loaded, progressShown ? "shown" : "not shown");
    return loaded == size_t(kControls) && progressShown;
  }));
}

// The designer window keeps its whole frame on the screen once a design sizes it: opened low on the screen
// and framed already, or framed by the window manager only after the design came, as on a busy machine.
TEST_F(Session, TheWindowKeepsItsFrameOnTheScreenWhenADesignSizesIt) {
  rt::test::ScriptedPrompts prompts;
  // No narrower than the offscreen platform's own frame, which it keeps on the screen by itself.
  const QMargins frame(2, 20, 2, 5);
  for (const bool framedFirst : {true, false}) {
    SCOPED_TRACE(framedFirst ? "framed before the design" : "framed after the design");
    rt::test::LateFrames windowManager(frame);
    ReportDesignerWindow w;
    w.show();
    const QRect screen = w.screen()->availableGeometry();
    const QPoint low = screen.topLeft() + QPoint(60, 95);
    if (framedFirst) windowManager.frame(&w, low);
    else w.move(low);
    rt::test::trigger(&w, QStringLiteral("DesignerItemNewLayout"));
    if (!framedFirst) windowManager.frame(&w, w.geometry().topLeft());
    const QRect framed = w.geometry().marginsAdded(frame);
    EXPECT_TRUE(screen.contains(framed)) << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height()
                                       << " on a screen " << screen.width() << "x" << screen.height();
    EXPECT_GT(w.height(), screen.height() / 2) << "sized to the paper";
    w.session().designer()->DESIGNCHANGED = 0;
  }
}

// The font a control is given in its properties, by the menu or by a double click on it, shows in the
// controls window at once.
TEST_F(Session, TheControlsWindowShowsTheFontThePropertiesGive) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  ControlsAndFieldsWindow* controls = newDesign(w);
  ASSERT_TRUE(controls);
  const QPoint detail = inBand(w.session(), 4);
  const QPoint at = w.canvasView()->toWidget(detail.x() + 20, detail.y()).toPoint();
  controls->setTool(1);
  rt::test::clickOn(w.canvasView(), at);
  ASSERT_TRUE(w.session().designer()->IsControlSelected());
  struct Case {
    const char* how;
    bool byMenu;
    qint16 style, size;
    bool bold, italic, underline;
  } cases[] = {{"menu", true, 4796, 16, true, true, false}, {"double click", false, 8192, 24, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    setControlPropertiesDialog([&c](ControlPropertiesRequest& r) {
      r.fontName = QStringLiteral("Arial"), r.fontStyle = c.style, r.fontSize = c.size;
      return true;
    });
    if (c.byMenu)
      rt::test::trigger(&w, QStringLiteral("DesignerItemControlProp"));
    else
      rt::test::doubleClickOn(w.canvasView(), at);
    EXPECT_EQ(controls->findChild<QComboBox*>(QStringLiteral("Fonts"))->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(controls->findChild<QComboBox*>(QStringLiteral("Sizes"))->currentText(), QString::number(c.size));
    EXPECT_EQ(controls->findChild<QToolButton*>(QStringLiteral("Bold"))->isChecked(), c.bold);
    EXPECT_EQ(controls->findChild<QToolButton*>(QStringLiteral("Italic"))->isChecked(), c.italic);
    EXPECT_EQ(controls->findChild<QToolButton*>(QStringLiteral("Underline"))->isChecked(), c.underline);
  }
  setControlPropertiesDialog(nullptr);
  w.session().designer()->DESIGNCHANGED = 0;
}

namespace {
// A design of the Songs type whose controls hold formats of their own, at the edges the controls window
// meets: a field with every value set; a text with italic and underline; a field aligned by default, with a
// face this system lacks whose name is longer than the window's list shows, a size left to the report's
// and a struck-out bold style; a text whose font is wholly the report's.
constexpr qint32 kFormatsDesign = 9;
const QString kLongFace = QStringLiteral("A Face This System Lacks, Named Beyond Forty Characters");
DesignLayout formatsLayout() {
  DesignLayout d = songsLayout();
  auto add = [&d](int kind, int x, const char* text, const QString& face, qint16 style, qint16 size, qint32 colour,
                  const char* justification) {
    LayoutControlRecord c = kind == KindField ? fieldRecord(SlotFirstDetail, text) : LayoutControlRecord{};
    c.slot = SlotFirstDetail, c.x = x, c.y = 40, c.width = 1600, c.height = 200, c.text = QString::fromLatin1(text);
    c.fontName = face, c.fontStyle = style, c.fontSize = size, c.fontColour = colour;
    c.justification = QString::fromLatin1(justification);
    d.bands[0].controls.push_back({kind, c});
  };
  add(KindField, 100, "@s50", QStringLiteral("Arial"), 700, 10, 255, "R");
  add(KindString, 1900, "ENDGROUP", QStringLiteral("DejaVu Serif"), 4096 + 8192, 14, 0, "C");
  add(KindField, 3700, "@n-12`2", kLongFace, 700 + 16384, 0, 0, "D");
  add(KindString, 5500, "Total", QString(), 0, 0, 0, "L");
  return d;
}
// The stored control records of a design, in the order of their x.
std::vector<LayoutControlRecord> storedControls(qint32 design) {
  std::vector<LayoutControlRecord> out;
  for (const LayoutRecord& r : ReadDesignRecords(Contents, design))
    if (r.type == 'C') out.push_back(decodeControl(r.data));
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
  return out;
}
}  // namespace

// The controls window shows the format of the control selected, whenever it is shown: reopened from the
// tool bar while a control is selected, after another control was selected while it was closed, and
// nothing at all while no control is selected, a new design's included. Each of its elements then changes
// the part of the format it stands for and nothing else of the control; where the control leaves its font
// to the report's, the font values shown ("Arial", 10, 400) are stored with the change.
TEST_F(Session, TheControlsWindowShowsTheSelectedControlsOwnFormatAndChangesOnlyWhatIsUsed) {
  const DesignLayout design = formatsLayout();
  addDesign(kFormatsDesign, 1, "Formats");
  setSaveOpenDesignDialog([](bool, DesignChoice& c) {
    c.type = 1, c.typeName = QStringLiteral("Songs"), c.design = kFormatsDesign, c.designName = QStringLiteral("Formats");
    return true;
  });
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  w.show();
  auto open = [&] {
    ASSERT_TRUE(WriteDesignRecords(Contents, kFormatsDesign, MakeRun(design)));
    rt::test::trigger(&w, QStringLiteral("DesignerItemOpenLayout"));
    ASSERT_EQ(w.session().design().design, kFormatsDesign);
  };
  // A click on the control that stands at x in the detail band.
  auto select = [&w](int x) {
    LayoutDesigner& d = *w.session().designer();
    for (const auto& c : d.band(SlotFirstDetail)->BANDCONTROLS)
      if (c->CTRL->XPOS == x) {
        const ControlGeometry& g = *c->CTRL;
        rt::test::clickOn(w.canvasView(), w.canvasView()->toWidget(g.WINXPOS + 50, g.WINYPOS + 50).toPoint());
        ASSERT_TRUE(d.IsControlSelected());
        ASSERT_EQ(d.selectedControl()->CTRL->XPOS, x);
        return;
      }
    FAIL() << "no control at " << x;
  };
  auto controls = [] { return ControlsAndFieldsWindow::running(); };
  auto closeAndReopen = [&] {
    rt::test::click(controls(), QStringLiteral("Close"));
    ASSERT_FALSE(controls());
    rt::test::trigger(&w, QStringLiteral("ControlsAndFields"));
    ASSERT_TRUE(controls());
  };
  struct Shown {
    std::string face, size;
    bool bold, italic, underline;
    int alignment;  // 1..3, 0 none checked
    std::string text;
    bool editable;
  };
  auto shown = [&]() -> Shown {
    ControlsAndFieldsWindow* c = controls();
    Shown s{};
    s.face = c->findChild<QComboBox*>(QStringLiteral("Fonts"))->currentText().toStdString();
    s.size = c->findChild<QComboBox*>(QStringLiteral("Sizes"))->currentText().toStdString();
    s.bold = c->findChild<QToolButton*>(QStringLiteral("Bold"))->isChecked();
    s.italic = c->findChild<QToolButton*>(QStringLiteral("Italic"))->isChecked();
    s.underline = c->findChild<QToolButton*>(QStringLiteral("Underline"))->isChecked();
    for (int i = 1; i <= 3; ++i)
      if (c->findChild<QToolButton*>(QStringLiteral("Align%1").arg(i))->isChecked()) s.alignment = i;
    s.text = c->findChild<QLineEdit*>(QStringLiteral("Text"))->text().toStdString();
    s.editable = c->findChild<QLineEdit*>(QStringLiteral("Text"))->isEnabled();
    return s;
  };
  auto expectShown = [&](const Shown& e, const char* when) {
    SCOPED_TRACE(when);
    const Shown s = shown();
    EXPECT_EQ(s.face, e.face);
    EXPECT_EQ(s.size, e.size);
    EXPECT_EQ(s.bold, e.bold);
    EXPECT_EQ(s.italic, e.italic);
    EXPECT_EQ(s.underline, e.underline);
    EXPECT_EQ(s.alignment, e.alignment);
    EXPECT_EQ(s.text, e.text);
    EXPECT_EQ(s.editable, e.editable);
    const bool any = !e.face.empty();
    for (const char* element : {"Fonts", "Sizes", "Bold", "Italic", "Underline", "FontColour", "Align1"})
      EXPECT_EQ(controls()->findChild<QWidget*>(QString::fromLatin1(element))->isEnabled(), any) << element;
  };
  const Shown nothing{"", "", false, false, false, 0, "", false};
  const Shown field{"Arial", "10", true, false, false, 3, "@s50", true};
  const Shown text{"DejaVu Serif", "14", false, true, true, 2, "ENDGROUP", true};

  open();
  expectShown(nothing, "a design opened, nothing selected");
  select(100);
  expectShown(field, "the field selected");
  closeAndReopen();
  expectShown(field, "reopened from the tool bar");
  rt::test::click(controls(), QStringLiteral("Close"));
  select(1900);
  rt::test::trigger(&w, QStringLiteral("ControlsAndFields"));
  expectShown(text, "another control selected while it was closed");
  const Shown defaults{kLongFace.left(40).toStdString(), "10", true, false, false, 0, "@n-12`2", true};
  const Shown reports{"Arial", "10", false, false, false, 1, "Total", true};
  select(3700);
  expectShown(defaults, "a default alignment, a face this system lacks and a size left to the report's");
  select(5500);
  expectShown(reports, "a font wholly the report's");
  // Tab walks the selection on to the next control: the window follows it.
  rt::test::press(&w, Qt::Key_Tab);
  ASSERT_TRUE(w.session().designer()->IsControlSelected());
  const std::map<int, const Shown*> byPlace = {{100, &field}, {1900, &text}, {3700, &defaults}, {5500, &reports}};
  const int reached = w.session().designer()->selectedControl()->CTRL->XPOS;
  ASSERT_NE(reached, 5500);
  expectShown(*byPlace.at(reached), "the control Tab reached");
  const ControlGeometry& paper = *w.session().designer()->PAPERCTRL;
  rt::test::clickOn(w.canvasView(), w.canvasView()->toWidget(paper.WINXPOS + 20, paper.WINYPOS + 20).toPoint());
  ASSERT_FALSE(w.session().designer()->IsControlSelected());
  expectShown(nothing, "the paper selected");
  select(100);
  rt::test::trigger(&w, QStringLiteral("DesignerItemNewLayout"));
  expectShown(nothing, "a new design");
  closeAndReopen();
  expectShown(nothing, "a new design, reopened");
  w.session().designer()->DESIGNCHANGED = 0;

  // Each element used on a control selected before the window was closed and reopened.
  const QColor green(0, 128, 0);
  const struct Case {
    const char* what;
    int control;  // its x
    std::function<void(QWidget*)> use;
    std::function<void(LayoutControlRecord&)> change;
  } cases[] = {
      {"Bold off", 100, [](QWidget* c) { rt::test::click(c, QStringLiteral("Bold")); },
       [](LayoutControlRecord& r) { r.fontStyle = 400; }},
      {"Italic on", 100, [](QWidget* c) { rt::test::click(c, QStringLiteral("Italic")); },
       [](LayoutControlRecord& r) { r.fontStyle = 700 + 4096; }},
      {"Underline off", 1900, [](QWidget* c) { rt::test::click(c, QStringLiteral("Underline")); },
       [](LayoutControlRecord& r) { r.fontStyle = 4096; }},
      {"a size", 100, [](QWidget* c) { rt::test::choose(c, QStringLiteral("Sizes"), QStringLiteral("14")); },
       [](LayoutControlRecord& r) { r.fontSize = 14; }},
      {"a face", 100, [](QWidget* c) { rt::test::choose(c, QStringLiteral("Fonts"), QStringLiteral("DejaVu Sans")); },
       [](LayoutControlRecord& r) { r.fontName = QStringLiteral("DejaVu Sans"); }},
      {"a colour", 100, [](QWidget* c) { rt::test::click(c, QStringLiteral("FontColour")); },
       [&green](LayoutControlRecord& r) { r.fontColour = qint32(rt::report::colourCode(green)); }},
      {"an alignment", 100, [](QWidget* c) { rt::test::click(c, QStringLiteral("Align2")); },
       [](LayoutControlRecord& r) { r.justification = QStringLiteral("C"); }},
      {"a picture", 100, [](QWidget* c) { rt::test::type(c, QStringLiteral("Text"), QStringLiteral("@s20")); },
       [](LayoutControlRecord& r) { r.text = QStringLiteral("@s20"); }},
      {"a text", 1900, [](QWidget* c) { rt::test::type(c, QStringLiteral("Text"), QStringLiteral("END")); },
       [](LayoutControlRecord& r) { r.text = QStringLiteral("END"); }},
      // The face, picture and default alignment stay whole; the size left to the report's takes the 10 shown.
      {"Bold off where the font leaves values to the report", 3700,
       [](QWidget* c) { rt::test::click(c, QStringLiteral("Bold")); },
       [](LayoutControlRecord& r) { r.fontStyle = 400 + 16384, r.fontSize = 10; }},
      // Wholly the report's font: the shown "Arial", 10 and 400 are stored with the italic.
      {"Italic where the font is the report's", 5500, [](QWidget* c) { rt::test::click(c, QStringLiteral("Italic")); },
       [](LayoutControlRecord& r) { r.fontName = QStringLiteral("Arial"), r.fontSize = 10, r.fontStyle = 4096; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    const std::vector<LayoutControlRecord> before = storedControls(kFormatsDesign);
    select(c.control);
    closeAndReopen();
    if (c.what == std::string("a colour")) prompts.answerColour(green);
    c.use(controls());
    rt::test::trigger(&w, QStringLiteral("DesignerItemSaveLayout"));
    std::vector<LayoutControlRecord> expected = before;
    for (LayoutControlRecord& r : expected)
      if (r.x == c.control) c.change(r);
    const std::vector<LayoutControlRecord> after = storedControls(kFormatsDesign);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].fontName.toStdString(), expected[i].fontName.toStdString()) << i;
      EXPECT_EQ(after[i].fontStyle, expected[i].fontStyle) << i;
      EXPECT_EQ(after[i].fontSize, expected[i].fontSize) << i;
      EXPECT_EQ(after[i].fontColour, expected[i].fontColour) << i;
      EXPECT_EQ(after[i].justification.toStdString(), expected[i].justification.toStdString()) << i;
      EXPECT_EQ(after[i].text.toStdString(), expected[i].text.toStdString()) << i;
      EXPECT_TRUE(after[i] == expected[i]) << i;
    }
  }
  EXPECT_TRUE(prompts.done());
}

namespace {
// A design of the Songs type with one field whose font is its own: URW Gothic, 16 points, italic.
constexpr qint32 kGothicDesign = 11;
DesignLayout gothicLayout() {
  DesignLayout d = songsLayout();
  LayoutControlRecord c = fieldRecord(SlotFirstDetail, "@s20");
  c.x = 100, c.y = 40, c.width = 1600, c.height = 200;
  c.fontName = QStringLiteral("URW Gothic"), c.fontStyle = 4096, c.fontSize = 16;
  d.bands[0].controls.push_back({KindField, c});
  return d;
}
}  // namespace

// The font given in a control's properties shows in the controls window as the properties close, however
// they were opened, so that the window's next change starts from it: Bold after a new face stores that face
// with the italic and the bold.
TEST_F(Session, TheControlsWindowFollowsThePropertiesHoweverTheyWereOpened) {
  addDesign(kGothicDesign, 1, "Gothic");
  setSaveOpenDesignDialog([](bool, DesignChoice& c) {
    c.type = 1, c.typeName = QStringLiteral("Songs"), c.design = kGothicDesign, c.designName = QStringLiteral("Gothic");
    return true;
  });
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  w.show();
  DesignCanvasView* view = w.canvasView();
  QPoint at;
  const struct Way {
    const char* how;
    std::function<void()> open;
    const char* face;
  } ways[] = {
      {"Enter", [&] { rt::test::press(view, Qt::Key_Return); }, "DejaVu Serif"},
      {"Enter on the keypad", [&] { rt::test::press(view, Qt::Key_Enter, Qt::KeypadModifier); }, "DejaVu Sans"},
      {"a double click", [&] { rt::test::doubleClickOn(view, at); }, "Liberation Serif"},
      {"the menu", [&] { rt::test::chooseMenu(&w, {"Controls", "Control properties"}); }, "Liberation Mono"},
      {"the tool bar", [&] { rt::test::trigger(&w, QStringLiteral("ToolDesignerItemControlProp")); }, "DejaVu Sans Mono"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    ASSERT_TRUE(WriteDesignRecords(Contents, kGothicDesign, MakeRun(gothicLayout())));
    rt::test::trigger(&w, QStringLiteral("DesignerItemOpenLayout"));
    LayoutDesigner& d = *w.session().designer();
    const ControlGeometry& g = *d.band(SlotFirstDetail)->BANDCONTROLS.front()->CTRL;
    at = view->toWidget(g.WINXPOS + 50, g.WINYPOS + 50).toPoint();
    rt::test::clickOn(view, at);
    ASSERT_TRUE(d.IsControlSelected());
    ControlsAndFieldsWindow* controls = ControlsAndFieldsWindow::running();
    ASSERT_TRUE(controls);
    auto face = [controls] { return controls->findChild<QComboBox*>(QStringLiteral("Fonts"))->currentText(); };
    auto toggled = [controls](const char* name) { return controls->findChild<QToolButton*>(QString::fromLatin1(name))->isChecked(); };
    EXPECT_EQ(face(), QStringLiteral("URW Gothic"));

    QFont chosen{QString::fromLatin1(way.face)};
    chosen.setPointSize(16);
    chosen.setItalic(true);
    prompts.answerFont(chosen);
    rt::test::onNextModal([](QDialog* properties) {
      rt::test::click(properties, QStringLiteral("Font"));
      rt::test::click(properties, QStringLiteral("OK"));
    });
    way.open();
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
    EXPECT_EQ(face(), QString::fromLatin1(way.face));
    EXPECT_EQ(controls->findChild<QComboBox*>(QStringLiteral("Sizes"))->currentText(), QStringLiteral("16"));
    EXPECT_TRUE(toggled("Italic"));
    EXPECT_FALSE(toggled("Bold"));

    rt::test::click(controls, QStringLiteral("Bold"));
    rt::test::trigger(&w, QStringLiteral("DesignerItemSaveLayout"));
    const std::vector<LayoutControlRecord> stored = storedControls(kGothicDesign);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].fontName.trimmed(), QString::fromLatin1(way.face));
    EXPECT_EQ(stored[0].fontStyle, 700 + 4096);
    EXPECT_EQ(stored[0].fontSize, 16);
  }
  EXPECT_TRUE(prompts.done());
}

// The controls window gives the keys back to the canvas once a face or size list closes, with a choice or
// without one (Escape, or a click on the canvas while it is open), and once a tool is chosen, by a click or by
// its key: the arrow keys then move the selected control and leave its font alone, and Escape ends the placing
// of the tool chosen, so that the next click places nothing.
TEST_F(Session, TheControlsWindowGivesTheKeysBackToTheCanvas) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  ControlsAndFieldsWindow* controls = newDesign(w);
  ASSERT_TRUE(controls);
  DesignCanvasView* view = w.canvasView();
  LayoutDesigner& d = *w.session().designer();
  const QPoint band = inBand(w.session(), SlotFirstDetail);
  ASSERT_TRUE(placeText(w, controls));
  LayoutControl& text = *d.selectedControl();
  const QString face = text.FONTNAME;
  const qint16 size = text.FONTSIZE;
  const int step = d.GetStep();
  auto textAt = [&] { return view->toWidget(text.CTRL->WINXPOS + 100, text.CTRL->WINYPOS + text.CTRL->WINHEIGHT / 2).toPoint(); };
  // A key as the user types it: to the window that is active, on whatever control has its keys.
  auto typed = [](int key) { rt::test::press(QApplication::activeWindow(), key); };
  auto canvasHasTheKeys = [view] { return rt::test::waitUntil([view] { return QApplication::focusWidget() == view; }, 1000); };
  // The arrow keys move the text and nothing else of it; Escape with nothing to end leaves it so.
  auto arrowsMoveTheText = [&] {
    const int x = text.CTRL->XPOS, y = text.CTRL->YPOS;
    for (int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Escape}) typed(key);
    EXPECT_EQ(text.CTRL->XPOS, x + step);
    EXPECT_EQ(text.CTRL->YPOS, y);
    EXPECT_EQ(text.FONTNAME, face);
    EXPECT_EQ(text.FONTSIZE, size);
    EXPECT_TRUE(d.IsControlSelected());
  };

  for (const char* name : {"Fonts", "Sizes"})
    for (const bool escape : {true, false}) {
      SCOPED_TRACE(std::string(name) + (escape ? " closed by Escape" : " closed by a click on the canvas"));
      auto* list = controls->findChild<QComboBox*>(QString::fromLatin1(name));
      rt::test::clickOn(list);
      QWidget* open = list->view()->window();
      ASSERT_TRUE(rt::test::waitUntil([open] { return QApplication::activePopupWidget() == open; }));
      if (escape) {
        rt::test::press(open, Qt::Key_Escape);
      } else {
        // The open list holds the pointer: the window system gives it the click on the canvas beside it.
        const QWidget* shown = view->parentWidget();
        const QPoint global = shown->mapToGlobal(shown->rect().bottomRight() - QPoint(20, 20));
        ASSERT_FALSE(open->geometry().contains(global));
        QTest::mouseClick(open->windowHandle(), Qt::LeftButton, {}, open->mapFromGlobal(global));
      }
      ASSERT_TRUE(rt::test::waitUntil([open] { return !open->isVisible(); }));
      EXPECT_TRUE(canvasHasTheKeys());
      arrowsMoveTheText();
    }

  for (const int tool : {1, 2})
    for (const bool byKey : {false, true}) {
      SCOPED_TRACE(std::string(tool == 1 ? "Box" : "Line") + (byKey ? " chosen by its key" : " chosen by a click"));
      rt::test::clickOn(view, textAt());
      ASSERT_EQ(d.selectedControl(), &text);
      const QString button = QStringLiteral("Tool%1").arg(tool);
      if (byKey) {
        rt::test::activate(controls);
        controls->findChild<QToolButton*>(button)->setFocus(Qt::TabFocusReason);  // where Tab brings the keys
        rt::test::press(controls, Qt::Key_Space);
      } else {
        rt::test::click(controls, button);
      }
      ASSERT_EQ(controls->tool(), tool);
      EXPECT_TRUE(canvasHasTheKeys());
      typed(Qt::Key_Escape);
      EXPECT_EQ(controls->tool(), 0) << "Escape ended the placing";
      auto shown = [controls](const QString& name) { return controls->findChild<QToolButton*>(name)->isChecked(); };
      EXPECT_TRUE(shown(QStringLiteral("Tool0")) && !shown(button)) << "the window shows the arrow again";
      EXPECT_TRUE(shown(QStringLiteral("Align1"))) << "and the text's alignment still";
      arrowsMoveTheText();
      const size_t placed = d.band(SlotFirstDetail)->BANDCONTROLS.size();
      rt::test::clickOn(view, view->toWidget(band.x() + 3000, band.y()).toPoint());
      EXPECT_EQ(d.band(SlotFirstDetail)->BANDCONTROLS.size(), placed) << "the click placed nothing";
      EXPECT_TRUE(d.IsBandSelected());
    }

  rt::test::trigger(&w, QStringLiteral("DesignerItemSaveLayoutAs"));
  const std::vector<LayoutControlRecord> saved = storedControls(w.session().design().design);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].fontName, face);
  EXPECT_EQ(saved[0].fontSize, size);
  EXPECT_TRUE(prompts.done());
}

// The pointer resting on the controls window's face or size list, or on the tool bar's step, while the wheel
// turns, without a click: the selected text (Arial 12) keeps its face and size, the lists go on showing them,
// the design stays as saved and the canvas keeps the keys.
TEST_F(Session, TheWheelOverTheDesignersListsChangesNothing) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  ControlsAndFieldsWindow* controls = newDesign(w);
  ASSERT_TRUE(controls);
  LayoutDesigner& d = *w.session().designer();
  ASSERT_TRUE(placeText(w, controls));
  rt::test::choose(controls, QStringLiteral("Sizes"), QStringLiteral("12"));
  const LayoutControl& text = *d.selectedControl();
  ASSERT_EQ(text.FONTSIZE, 12);
  rt::test::trigger(&w, QStringLiteral("DesignerItemSaveLayoutAs"));
  ASSERT_FALSE(d.IsChanged());
  const LayoutControlRecord saved = text.toRecord(SlotFirstDetail);
  ASSERT_EQ(FormatOf(text).fontName, QStringLiteral("Arial"));
  const int step = d.GetStep();
  auto* stepBox = w.findChild<QSpinBox*>(QStringLiteral("Step"));
  ASSERT_TRUE(stepBox);
  const int stepShown = stepBox->value();

  for (QWidget* list : std::initializer_list<QWidget*>{controls->findChild<QComboBox*>(QStringLiteral("Fonts")),
                                                       controls->findChild<QComboBox*>(QStringLiteral("Sizes")), stepBox})
    for (const int notches : {-2, 2}) {
      SCOPED_TRACE(list->objectName().toStdString() + (notches < 0 ? ", two notches down" : ", two notches up"));
      rt::test::wheel(list, notches);
      EXPECT_TRUE(text.toRecord(SlotFirstDetail) == saved)
          << "the text as saved, byte for byte; it is " << text.FONTNAME.toStdString() << " " << text.FONTSIZE;
      EXPECT_FALSE(d.IsChanged());
      EXPECT_EQ(d.GetStep(), step);
      EXPECT_EQ(stepBox->value(), stepShown);
      EXPECT_EQ(controls->findChild<QComboBox*>(QStringLiteral("Fonts"))->currentText().toStdString(), "Arial");
      EXPECT_EQ(controls->findChild<QComboBox*>(QStringLiteral("Sizes"))->currentText().toStdString(), "12");
      EXPECT_EQ(QApplication::focusWidget(), w.canvasView()) << "the canvas keeps the keys";
    }
  EXPECT_TRUE(prompts.done());
}

// Escape on the canvas ends placing a control or a drag, and in the designer nothing else: with a control
// selected, after a change, in the step field or with no design open, the designer stays open and asks
// nothing.
TEST_F(Session, EscapeEndsPlacingOrADragAndNeverClosesTheDesigner) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  w.show();
  rt::test::press(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible()) << "no design";
  ASSERT_TRUE(newDesign(w));
  DesignCanvasView* view = w.canvasView();
  LayoutDesigner& d = *w.session().designer();
  const QPoint detail = inBand(w.session(), SlotFirstDetail);
  ControlsAndFieldsWindow::running()->setTool(1);
  rt::test::clickOn(view, view->toWidget(detail.x() + 20, detail.y()).toPoint());
  ASSERT_TRUE(d.IsControlSelected());
  const ControlGeometry& box = *d.selectedControl()->CTRL;
  const QPoint inside = view->toWidget(box.WINXPOS + box.WINWIDTH / 2, box.WINYPOS + box.WINHEIGHT / 2).toPoint();
  auto leftMouse = [view](QEvent::Type type, QPoint p) {
    QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(view, &e);
  };
  const int x = box.XPOS;
  const struct Case {
    const char* what;
    std::function<void()> before;
    QWidget* keys;
    std::function<void()> after;
  } cases[] = {
      {"a control selected", [] {}, view, [&] { EXPECT_TRUE(d.IsControlSelected()); }},
      {"a control moved", [&] { rt::test::press(view, Qt::Key_Right); }, view,
       [&] { EXPECT_TRUE(d.IsChanged()); }},
      {"placing a control", [&] { rt::test::trigger(&w, QStringLiteral("DesignerItemInsControl")); }, view,
       [&] {
         EXPECT_EQ(d.ISINSERTING, 0);
         EXPECT_EQ(d.canvas().cursor(), CanvasCursor::Normal);
       }},
      {"a drag", [&] {
         leftMouse(QEvent::MouseButtonPress, inside);
         leftMouse(QEvent::MouseMove, inside + QPoint(40, 30));
         ASSERT_TRUE(d.ISDRAGGING & DragVisible);
       }, view,
       [&] {
         EXPECT_EQ(d.ISDRAGGING, 0);
         leftMouse(QEvent::MouseButtonRelease, inside + QPoint(40, 30));
         EXPECT_EQ(d.selectedControl()->CTRL->XPOS, x + d.GetStep()) << "the drag ended where it was";
       }},
      {"the step field", [] {}, w.findChild<QSpinBox*>(QStringLiteral("Step")), [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    c.keys->setFocus();
    rt::test::press(c.keys, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ReportDesignerWindow::running(), &w);
    c.after();
  }
  EXPECT_TRUE(prompts.done());
  d.DESIGNCHANGED = 0;
}

namespace {
// The left button pressed at `from` on the canvas, moved to `to` in steps and released there, as a user
// drags a handle (points in canvas units).
void dragOnCanvas(DesignCanvasView* view, QPoint from, QPoint to) {
  auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const QPointF p = view->toWidget(at.x(), at.y());
    QMouseEvent e(type, p, view->mapToGlobal(p), Qt::LeftButton, held, {});
    QApplication::sendEvent(view, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int step = 1; step <= 8; ++step) send(QEvent::MouseMove, from + (to - from) * step / 8, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}
// The middle of a handle of what is selected (its bottom one, or its right one).
QPoint handle(const LayoutDesigner& d, SizingHandles::Region r) {
  const ControlGeometry& g = *d.SELECTEDTAG->region(r);
  return {g.WINXPOS + g.WINWIDTH / 2, g.WINYPOS + g.WINHEIGHT / 2};
}
QPoint middleOf(const ControlGeometry& g) { return {g.WINXPOS + g.WINWIDTH / 2, g.WINYPOS + g.WINHEIGHT / 2}; }
// A point inside an item clear of its handles, where a click selects it.
QPoint insideOf(const ControlGeometry& g) { return {g.WINXPOS + g.WINWIDTH / 3, g.WINYPOS + g.WINHEIGHT / 2}; }
int bottomOf(const ControlGeometry& g) { return g.WINYPOS + g.WINHEIGHT; }
}  // namespace

// A field made tall, by its bottom handle or in its properties, lies within its band on the canvas: a
// detail band of a fixed height grows to hold it and the band below moves down; a page header holds it
// down to the detail area, where its room ends, and no further.
TEST_F(Session, ATallFieldStaysWithinItsBand) {
  addDetailBand(2, "Total");
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  ASSERT_TRUE(newDesign(w));
  DesignCanvasView* view = w.canvasView();
  LayoutDesigner& d = *w.session().designer();
  d.band(SlotFirstDetail)->CTRL->HEIGHT = 300;  // a height of its own, as the band properties give it
  d.Refresh();
  auto placeBox = [&](qint32 slot) -> LayoutControl& {
    ControlsAndFieldsWindow::running()->setTool(1);
    const QPoint at = inBand(w.session(), slot);
    rt::test::clickOn(view, view->toWidget(at.x(), d.band(slot)->CTRL->WINYPOS + 10).toPoint());
    EXPECT_TRUE(d.IsControlSelected());
    return *d.selectedControl();
  };
  const ControlGeometry &rows = *d.band(SlotFirstDetail)->CTRL, &totals = *d.band(SlotFirstDetail + 1)->CTRL;

  LayoutControl& dragged = placeBox(SlotFirstDetail);
  dragOnCanvas(view, handle(d, SizingHandles::S), handle(d, SizingHandles::S) + QPoint(0, 1500));
  EXPECT_GT(dragged.CTRL->HEIGHT, 1000) << "the drag made it tall";
  EXPECT_LE(bottomOf(*dragged.CTRL), bottomOf(rows)) << "the band holds it";
  EXPECT_GE(totals.WINYPOS, bottomOf(*dragged.CTRL)) << "the band below starts under it";
  EXPECT_EQ(rows.HEIGHT, 300) << "the band keeps the height it was given";

  LayoutControl& given = placeBox(SlotFirstDetail + 1);
  setControlPropertiesDialog([](ControlPropertiesRequest& r) {
    r.height = 4000;
    return true;
  });
  QTest::mouseDClick(view, Qt::LeftButton, {}, view->toWidget(middleOf(*given.CTRL).x(), middleOf(*given.CTRL).y()).toPoint());
  setControlPropertiesDialog(nullptr);
  EXPECT_EQ(given.CTRL->HEIGHT, 4000);
  EXPECT_LE(bottomOf(*given.CTRL), bottomOf(totals));

  LayoutControl& header = placeBox(SlotPageHeader);
  dragOnCanvas(view, handle(d, SizingHandles::S), handle(d, SizingHandles::S) + QPoint(0, 1500));
  EXPECT_LE(header.CTRL->WINYPOS + header.CTRL->HEIGHT, d.DETAILAREA->YPOS) << "not into the detail area";
  EXPECT_LE(bottomOf(*header.CTRL), bottomOf(*d.band(SlotPageHeader)->CTRL) + d.canvas().tolerance()) << "on the grid";
  EXPECT_TRUE(prompts.done());
  d.DESIGNCHANGED = 0;
}

// A band dragged by its handles past the paper's edge stops at its room: a stacked detail band at the
// detail area's height, any band at the paper's right edge, the page footer at the paper's bottom. A design
// stored with a band larger than the page opens with the band within it.
TEST_F(Session, BandsAreDraggedNoLargerThanThePage) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  ASSERT_TRUE(newDesign(w));
  DesignCanvasView* view = w.canvasView();
  LayoutDesigner& d = *w.session().designer();
  auto selectBand = [&](qint32 slot) {  // a click on the band, where the window would be scrolled to it
    const QPoint at = insideOf(*d.band(slot)->CTRL);
    dragOnCanvas(view, at, at);
    ASSERT_TRUE(d.IsBandSelected());
    ASSERT_EQ(d.CURRENTBAND, slot);
  };
  const ControlGeometry& rows = *d.band(SlotFirstDetail)->CTRL;
  selectBand(SlotFirstDetail);
  dragOnCanvas(view, handle(d, SizingHandles::S), handle(d, SizingHandles::S) + QPoint(0, 20000));
  EXPECT_GT(rows.HEIGHT, 5000) << "the drag made it high";
  EXPECT_LE(rows.YPOS + rows.HEIGHT, d.DETAILAREA->HEIGHT);
  EXPECT_LE(bottomOf(rows), d.DETAILAREA->YPOS + d.DETAILAREA->HEIGHT);
  dragOnCanvas(view, handle(d, SizingHandles::E), handle(d, SizingHandles::E) + QPoint(5000, 0));
  EXPECT_LE(rows.WINXPOS + rows.WINWIDTH, d.PAPERCTRL->WIDTH);

  const ControlGeometry& footer = *d.band(SlotPageFooter)->CTRL;
  selectBand(SlotPageFooter);
  dragOnCanvas(view, handle(d, SizingHandles::S), handle(d, SizingHandles::S) + QPoint(0, 5000));
  EXPECT_GT(footer.HEIGHT, 200);
  EXPECT_LE(footer.YPOS + footer.HEIGHT, d.PAPERCTRL->HEIGHT);
  dragOnCanvas(view, middleOf(footer), middleOf(footer) + QPoint(0, 5000));
  EXPECT_LE(footer.YPOS + footer.HEIGHT, d.PAPERCTRL->HEIGHT) << "moved down no further than the paper's edge";

  // Stored so by another program: a detail band 50 inches high.
  ASSERT_TRUE(w.session().Save());
  const qint32 design = w.session().design().design;
  std::vector<LayoutRecord> run = stored(design);
  for (LayoutRecord& r : run)
    if (r.type == 'B' && quint8(r.data[0]) == SlotFirstDetail) {
      LayoutBandRecord b = decodeBand(r.data);
      b.height = 50000;
      r.data = encode(b);
    }
  ASSERT_TRUE(WriteDesignRecords(Contents, design, run));
  rt::test::trigger(&w, QStringLiteral("DesignerItemOpenLayout"));
  LayoutDesigner& opened = *w.session().designer();
  const ControlGeometry& high = *opened.band(SlotFirstDetail)->CTRL;
  EXPECT_EQ(high.HEIGHT, opened.DETAILAREA->HEIGHT - high.YPOS);
  EXPECT_TRUE(prompts.done());
}

// Each handle of each kind of band, and of a control, dragged a little way and far past the paper: the edges
// it drags follow the pointer and stop at the edge of the room (the paper; the detail area for a page header
// above it and for a stacked detail band; for the page footer, up where the page header and the detail band
// end; a control its band's), and the other edges stay where they were. Saved, the design holds the places
// the canvas shows.
TEST_F(Session, ADraggedHandleMovesItsOwnEdgesAndStopsAtTheRoom) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  ASSERT_TRUE(newDesign(w));
  DesignCanvasView* view = w.canvasView();
  LayoutDesigner& d = *w.session().designer();
  ASSERT_EQ(d.PAPERCTRL->WIDTH, 8500);
  ASSERT_EQ(d.PAPERCTRL->HEIGHT, 11700);
  ASSERT_EQ(d.DETAILAREA->XPOS, 800);
  ASSERT_EQ(d.DETAILAREA->YPOS, 1000);
  ASSERT_EQ(d.DETAILAREA->HEIGHT, 9700);
  LayoutBand& detail = *d.band(SlotFirstDetail);
  LayoutControl* box = nullptr;  // placed in the page footer for its own cases
  auto bandFrame = [&d](qint32 slot) { return [&d, slot]() -> ControlGeometry& { return *d.band(slot)->CTRL; }; };
  const struct Item {
    const char* what;
    std::function<ControlGeometry&()> geometry;
    std::function<void()> prepare;
    BandPlace at;   // where each drag starts, from the origin of the room
    struct {
      int width, height, top = 0;  // top: the highest the item's top goes
    } room;
  } items[] = {
      {"page header", bandFrame(SlotPageHeader), [] {}, {800, 400, 6000, 200}, {8500, 1000}},
      {"page footer", bandFrame(SlotPageFooter), [] {}, {800, 10700, 6900, 200}, {8500, 11700, 1000 + 200}},
      {"stacked detail band", bandFrame(SlotFirstDetail), [&] { detail.ABSOLUTE = 0; }, {400, 300, 3000, 400}, {7700, 9700}},
      {"detail band of fixed position", bandFrame(SlotFirstDetail), [&] { detail.ABSOLUTE = 1; }, {400, 2000, 3000, 400},
       {7700, 10700}},
      {"box in the page footer", [&]() -> ControlGeometry& { return *box->CTRL; },
       [&] {
         ControlGeometry& footer = *d.band(SlotPageFooter)->CTRL;
         footer.XPOS = 800, footer.YPOS = 10700, footer.WIDTH = 6900, footer.HEIGHT = 200;
         d.Refresh();
         ASSERT_TRUE(w.session().PlaceTool(1, footer.WINXPOS + 1500, footer.WINYPOS + 50));
         box = d.selectedControl();
       },
       {1000, 400, 1000, 150}, {7700, 1000}},
      {"page form", bandFrame(SlotPageForm), [&] { rt::test::trigger(&w, QStringLiteral("DesignerItemFormView")); },
       {800, 800, 6900, 10100}, {8500, 11700}},
  };
  using R = SizingHandles::Region;
  const struct Grip {
    const char* name;
    R region;
    int dx, dy;
  } grips[] = {{"NW", R::NW, -1, -1}, {"N", R::N, 0, -1}, {"NE", R::NE, 1, -1}, {"E", R::E, 1, 0},
               {"SE", R::SE, 1, 1},   {"S", R::S, 0, 1},   {"SW", R::SW, -1, 1}, {"W", R::W, -1, 0},
               {"moved down right", R::Box, 1, 1}, {"moved up left", R::Box, -1, -1}};
  constexpr int kNear = 300, kFar = 20000, kPixel = 11;
  struct Edges {
    int left, top, right, bottom;
  };
  for (const Item& item : items) {
    item.prepare();
    ASSERT_FALSE(HasFatalFailure());
    for (const Grip& grip : grips)
      for (const int distance : {kNear, kFar}) {
        SCOPED_TRACE(std::string(item.what) + ", " + grip.name + (distance == kFar ? " past the paper" : " a little way"));
        ControlGeometry& g = item.geometry();
        g.XPOS = item.at.x, g.YPOS = item.at.y, g.WIDTH = item.at.width, g.HEIGHT = item.at.height;
        d.Refresh();
        const QPoint inside = insideOf(g);
        dragOnCanvas(view, inside, inside);  // a click selects it
        const LayoutBand* band = d.IsBandSelected() ? d.band(d.CURRENTBAND) : nullptr;
        ASSERT_EQ(d.IsControlSelected() ? d.selectedControl()->CTRL.get() : band ? band->CTRL.get() : nullptr, &g);
        const QPoint from = grip.region == R::Box ? inside : handle(d, grip.region);
        dragOnCanvas(view, from, from + QPoint(grip.dx, grip.dy) * distance);

        const Edges was{item.at.x, item.at.y, item.at.x + item.at.width, item.at.y + item.at.height};
        Edges want = was;
        if (grip.region == R::Box && distance == kFar) {
          if (grip.dx) want.left = grip.dx > 0 ? item.room.width - item.at.width : 0;
          if (grip.dy) want.top = grip.dy > 0 ? item.room.height - item.at.height : item.room.top;
          want.right = want.left + item.at.width, want.bottom = want.top + item.at.height;
        } else if (grip.region == R::Box) {
          want = {was.left + grip.dx * kNear, was.top + grip.dy * kNear, was.right + grip.dx * kNear,
                  was.bottom + grip.dy * kNear};
        } else {
          auto dragged = [distance](int edge, int toward, int bound) {
            return distance == kFar ? bound : edge + toward * kNear;
          };
          if (grip.dx < 0) want.left = dragged(was.left, -1, 0);
          if (grip.dx > 0) want.right = dragged(was.right, 1, item.room.width);
          if (grip.dy < 0) want.top = dragged(was.top, -1, item.room.top);
          if (grip.dy > 0) want.bottom = dragged(was.bottom, 1, item.room.height);
        }
        const Edges got{g.XPOS, g.YPOS, g.XPOS + g.WIDTH, g.YPOS + g.HEIGHT};
        EXPECT_NEAR(got.left, want.left, kPixel);
        EXPECT_NEAR(got.top, want.top, kPixel);
        EXPECT_NEAR(got.right, want.right, kPixel);
        EXPECT_NEAR(got.bottom, want.bottom, kPixel);
        EXPECT_GE(got.left, 0);
        EXPECT_GE(got.top, item.room.top);
        EXPECT_LE(got.right, item.room.width);
        EXPECT_LE(got.bottom, item.room.height);
      }
  }

  rt::test::trigger(&w, QStringLiteral("DesignerItemSaveLayoutAs"));
  ASSERT_EQ(w.session().state(), DesignerSession::State::StoredDesign);
  auto holds = [](const auto& record, const ControlGeometry& g) {
    EXPECT_EQ(record.x, g.XPOS);
    EXPECT_EQ(record.y, g.YPOS);
    EXPECT_EQ(record.width, g.WIDTH);
    EXPECT_EQ(record.height, g.HEIGHT);
  };
  for (const LayoutRecord& r : stored(w.session().design().design)) {
    if (r.type == 'B') {
      const LayoutBandRecord b = decodeBand(r.data);
      SCOPED_TRACE(b.name.toStdString());
      holds(b, *d.band(b.slot)->CTRL);
    } else if (r.type == 'C') {
      holds(decodeControl(r.data), *box->CTRL);
    }
  }
  EXPECT_TRUE(prompts.done());
}

// The page footer's top dragged up into the detail area, by its top handles or by its outline, stops where the
// page header and the detail bands of one record end, its bottom staying where it was; so it stays as those
// bands grow, saved and opened again. A footer stored reaching up over the records opens so too.
TEST_F(Session, APageFooterDraggedUpStopsBelowThePageHeaderAndTheDetailBands) {
  addDetailBand(2, "Title header");
  addDetailBand(3, "Title footer");
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  w.resize(1000, 700);
  ASSERT_TRUE(newDesign(w));
  DesignCanvasView* view = w.canvasView();
  LayoutDesigner& d = *w.session().designer();
  const QPoint detail = inBand(w.session(), SlotFirstDetail);
  w.session().DropField(11, detail.x(), detail.y());
  ASSERT_TRUE(d.IsControlSelected());
  const ControlGeometry& footer = *d.band(SlotPageFooter)->CTRL;
  const ControlGeometry& lastDetail = *d.band(SlotFirstDetail + 2)->CTRL;
  const int tolerance = 11;  // a pixel of the window's grid
  auto recordsEnd = [&] { return bottomOf(lastDetail); };
  ASSERT_GT(recordsEnd(), d.DETAILAREA->YPOS + 600) << "three detail bands, one holding a field";
  ASSERT_GE(d.DETAILAREA->YPOS, bottomOf(*d.band(SlotPageHeader)->CTRL));

  using R = SizingHandles::Region;
  for (const R grip : {R::N, R::NW, R::NE, R::Box}) {
    SCOPED_TRACE(grip == R::Box ? "moved by its outline" : "dragged by a top handle");
    ControlGeometry& g = *d.band(SlotPageFooter)->CTRL;
    g.XPOS = 800, g.YPOS = 10700, g.WIDTH = 6900, g.HEIGHT = 200;
    d.Refresh();
    const QPoint inside = insideOf(footer);
    dragOnCanvas(view, inside, inside);
    ASSERT_TRUE(d.IsBandSelected());
    ASSERT_EQ(d.CURRENTBAND, SlotPageFooter);
    const QPoint from = grip == R::Box ? inside : handle(d, grip);
    dragOnCanvas(view, from, QPoint(from.x(), 0));
    EXPECT_NEAR(footer.YPOS, recordsEnd(), tolerance);
    EXPECT_GE(footer.WINYPOS, recordsEnd() - tolerance) << "over no detail band";
    EXPECT_NEAR(footer.YPOS + footer.HEIGHT, grip == R::Box ? recordsEnd() + 200 : 10900, tolerance);
  }
  // The detail band made higher by its bottom handle: the footer goes down with the bands above it.
  const ControlGeometry& rows = *d.band(SlotFirstDetail)->CTRL;
  const QPoint inRows(rows.WINXPOS + rows.WINWIDTH * 9 / 10, rows.WINYPOS + rows.WINHEIGHT / 2);  // beside the field
  dragOnCanvas(view, inRows, inRows);
  ASSERT_TRUE(d.IsBandSelected());
  dragOnCanvas(view, handle(d, R::S), handle(d, R::S) + QPoint(0, 1000));
  EXPECT_NEAR(footer.YPOS, recordsEnd(), tolerance);
  const qint32 top = footer.YPOS, height = footer.HEIGHT;

  ASSERT_TRUE(w.session().SaveAs());
  rt::test::trigger(&w, QStringLiteral("DesignerItemOpenLayout"));
  LayoutDesigner& opened = *w.session().designer();
  EXPECT_EQ(opened.band(SlotPageFooter)->CTRL->YPOS, top);
  EXPECT_EQ(opened.band(SlotPageFooter)->CTRL->HEIGHT, height);

  // Stored so by an earlier version: the footer's top dragged up to the paper's top.
  std::vector<LayoutRecord> run = stored(7);
  for (LayoutRecord& r : run)
    if (r.type == 'B' && quint8(r.data[0]) == SlotPageFooter) {
      LayoutBandRecord b = decodeBand(r.data);
      b.y = 0, b.height = 10900;
      r.data = encode(b);
    }
  ASSERT_TRUE(WriteDesignRecords(Contents, 7, run));
  rt::test::trigger(&w, QStringLiteral("DesignerItemOpenLayout"));
  const ControlGeometry& reopened = *w.session().designer()->band(SlotPageFooter)->CTRL;
  EXPECT_NEAR(reopened.YPOS, bottomOf(*w.session().designer()->band(SlotFirstDetail + 2)->CTRL), tolerance);
  EXPECT_EQ(reopened.YPOS + reopened.HEIGHT, 10900);
  EXPECT_FALSE(w.session().designer()->IsChanged());
  EXPECT_TRUE(prompts.done());
}

// A design that another station deleted while it was open is not saved under its number, where nothing could
// reach it: the user is told and offered Save As, and the design is one not saved from then on.
TEST_F(Session, SavingADesignAnotherStationDeletedOffersSaveAs) {
  for (const bool saveAs : {false, true}) {
    SCOPED_TRACE(saveAs ? "Save As taken" : "Save As refused");
    rt::test::ScriptedPrompts prompts;
    session.New();
    ASSERT_TRUE(session.SaveAs());
    const QPoint detail = inBand(SlotFirstDetail);
    ASSERT_TRUE(session.PlaceTool(1, detail.x(), detail.y()));
    {
      // The other station deletes the design as the designer does: its records and its row.
      rt::Table designs("R_Design", "R_D", R_Design.physicalName() + QStringLiteral("\\!Layouts"), 1,
                        R_DesignRecord::layout());
      rt::Table contents("Contents", "R_C", Contents.physicalName() + QStringLiteral("\\!Contents"), 1,
                         ContentsRecord::layout());
      ASSERT_TRUE(designs.open() && contents.open()) << rt::errorMessage().toStdString();
      R_DesignRecord row(designs);
      row.DesignNumber = 7;
      ASSERT_TRUE(designs.get(row, R_DesignRecord::DesignNumberKey));
      ASSERT_TRUE(designs.remove(row));
      for (ContentsRecord r(contents); ;) {
        r.DesignNumber = 7, r.SequenceNumber = 0;
        rt::Cursor c(contents, ContentsRecord::DesignNumberSeq);
        c.set(r);
        if (!c.next(r) || r.DesignNumber != 7) break;
        ASSERT_TRUE(contents.remove(r));
      }
    }
    prompts.answer(saveAs ? rt::ButtonYes : rt::ButtonNo);
    EXPECT_EQ(session.Save(), saveAs);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Design Not Saved"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Chart\nThis design does not exist any more: another station "
                                                      "deleted it.  Do you want to save it as a new design?"));
    EXPECT_EQ(prompts.shown()[0].defaultButton, rt::ButtonYes);
    R_DesignRecord row(R_Design);
    row.DesignNumber = 7;
    if (saveAs) {
      EXPECT_EQ(session.state(), DesignerSession::State::StoredDesign);
      EXPECT_TRUE(R_Design.get(row, R_DesignRecord::DesignNumberKey)) << "saved under the design the dialog made";
      EXPECT_EQ(stored(7).size(), 1u + 4u + 1u);
      EXPECT_FALSE(session.designer()->IsChanged());
    } else {
      EXPECT_EQ(session.state(), DesignerSession::State::NewDesign);
      EXPECT_EQ(session.caption(), QStringLiteral("Report Designer (Songs / Not saved)"));
      EXPECT_TRUE(stored(7).empty()) << "no records under a design that is not there";
      EXPECT_TRUE(session.designer()->IsChanged());
    }
    EXPECT_TRUE(prompts.done());
    session.designer()->DESIGNCHANGED = 0;
    if (R_Design.get(row, R_DesignRecord::DesignNumberKey)) ASSERT_TRUE(R_Design.remove(row));
  }
}

// The controls window opens where it was closed, and writes that place back as it closes under the keys of
// its own in ".\bandset.ini" and nothing else there; without them it opens at 1, 1, off the designer's menus.
TEST_F(Session, TheControlsWindowReopensWhereItWasClosed) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  const QRect screen = w.screen()->availableGeometry();
  w.move(screen.left() + 20, screen.top() + 20);
  ASSERT_TRUE(newDesign(w));
  ControlsAndFieldsWindow* controls = ControlsAndFieldsWindow::running();
  const QRect menus = QRect(w.findChild<QToolBar*>()->mapToGlobal(QPoint(0, 0)), w.findChild<QToolBar*>()->size());
  EXPECT_GE(controls->y(), menus.bottom()) << "no place saved: at 1, 1 and below the tool bar";
  const QPoint left(screen.left() + 500, screen.top() + 400);
  controls->move(left);
  rt::test::click(controls, QStringLiteral("Close"));
  const QString ini = sandbox.path(QStringLiteral("bandset.ini"));
  EXPECT_EQ(rt::Ini::getNumber(QStringLiteral("PropertiesBox"), QStringLiteral("WindowXposition"), 0, ini), left.x());
  EXPECT_EQ(rt::Ini::getNumber(QStringLiteral("PropertiesBox"), QStringLiteral("WindowYposition"), 0, ini), left.y());
  for (const char* other : {"Width", "Height", "Maximize", "XPosit"})
    EXPECT_FALSE(rt::Ini::contains(QStringLiteral("PropertiesBox"), QString::fromLatin1(other), ini)) << other;

  // A place saved by an earlier run is where it opens.
  rt::Ini::putNumber(QStringLiteral("PropertiesBox"), QStringLiteral("WindowXposition"), screen.left() + 600, ini);
  rt::Ini::putNumber(QStringLiteral("PropertiesBox"), QStringLiteral("WindowYposition"), screen.top() + 300, ini);
  rt::test::trigger(&w, QStringLiteral("ControlsAndFields"));
  ASSERT_TRUE(ControlsAndFieldsWindow::running());
  EXPECT_EQ(ControlsAndFieldsWindow::running()->pos(), QPoint(screen.left() + 600, screen.top() + 300));
  w.session().designer()->DESIGNCHANGED = 0;
}

// The designer destroyed while the pointer rests on its canvas: the canvas, hidden on the way, tells the
// window nothing more, and the window is no longer the one running from the moment it goes.
TEST_F(Session, ADesignerGoingWithThePointerOnItsCanvasIsCalledByNothingAsItGoes) {
  rt::test::ScriptedPrompts prompts;
  auto* w = new ReportDesignerWindow;
  ASSERT_TRUE(newDesign(*w));
  DesignCanvasView* view = w->canvasView();
  const QPoint detail = inBand(w->session(), 4);
  rt::test::clickOn(view, view->toWidget(detail.x() + 20, detail.y()).toPoint());
  ASSERT_TRUE(view->underMouse());
  bool going = false;
  int reached = 0;
  const auto handler = view->handler;
  view->handler = [&](const CanvasEvent& e) {
    if (!going) return handler(e);
    ++reached;
    EXPECT_EQ(ReportDesignerWindow::running(), nullptr);
    return 0;
  };
  w->session().designer()->DESIGNCHANGED = 0;
  going = true;
  delete w;
  EXPECT_EQ(reached, 0);
}

// The controls window opens on the screen and off the designer's menus and tools, and keeps off them when the
// designer grows to the left for a landscape paper.
TEST_F(Session, TheControlsWindowKeepsOffTheDesignersMenus) {
  rt::test::ScriptedPrompts prompts;
  ReportDesignerWindow w;
  const QRect screen = w.screen()->availableGeometry();
  auto clear = [&w, &screen](const char* when) {
    const ControlsAndFieldsWindow* controls = ControlsAndFieldsWindow::running();
    const QMenuBar* bar = w.findChild<QMenuBar*>();
    const QToolBar* tools = w.findChild<QToolBar*>();
    const QRect menus = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()) |
                        QRect(tools->mapToGlobal(QPoint(0, 0)), tools->size());
    EXPECT_FALSE(controls->frameGeometry().intersects(menus)) << when;
    EXPECT_TRUE(screen.contains(controls->frameGeometry())) << when;
  };
  w.move(screen.left() + 300, screen.top() + 200);
  ASSERT_TRUE(newDesign(w));
  clear("opened beside the designer");
  setReportPropertiesDialog([](ReportPropertiesRequest& r) {
    r.orientation = QStringLiteral("L"), r.paperWidth = 11700, r.paperHeight = 8500;
    r.detailX = 800, r.detailY = 800, r.detailWidth = 10100, r.detailHeight = 6900;
    return true;
  });
  rt::test::trigger(&w, QStringLiteral("DesignerItemReportProp"));
  setReportPropertiesDialog(nullptr);
  w.move(screen.topLeft());
  clear("the designer widened and moved under it");
  w.session().designer()->DESIGNCHANGED = 0;
}
