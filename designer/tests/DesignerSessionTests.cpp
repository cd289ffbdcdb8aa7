// A design made, saved, reopened and deleted as a user does it through the designer window's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "designer/Bandlay.h"
#include "designer/DesignerSession.h"
#include "designer/DesignerTables.h"
#include "designer/ControlsAndFieldsWindow.h"
#include "designer/ReportDesignerWindow.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/store/Transaction.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/ScriptedPrompts.h"

using namespace bandlay;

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
    addField(11, "Artist", "TUN:Artist", 8, "@s40");
    addField(12, "Page", "Pagenumber", 4, "@n3");
    setSelectReportDialog([](DesignChoice& c) {
      c.type = 1, c.typeName = QStringLiteral("Songs");
      return true;
    });
    setSaveOpenDesignDialog([this](bool save, DesignChoice& c) {
      if (save) {
        R_DesignRecord d(R_Design);
        d.DesignNumber = 7, d.TypeNumber = c.type, d.DesignName = "Chart";
        EXPECT_TRUE(R_Design.add(d));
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
  void addField(qint32 number, const char* user, const char* name, int bands, const char* picture) {
    AllFieldsRecord f(AllFields);
    f.FieldNumber = number, f.UserFieldName = user, f.FieldName = name, f.FieldType = 2, f.Band = quint8(bands);
    f.Picture = picture;
    ASSERT_TRUE(AllFields.add(f));
    FonTypesRecord o(FonTypes);
    o.TypeNumber = 1, o.FieldNumber = number;
    ASSERT_TRUE(FonTypes.add(o));
  }
  std::vector<LayoutRecord> stored(qint32 design) { return ReadDesignRecords(Contents, design); }
  // Centre of a band on the canvas.
  QPoint inBand(qint32 slot) { return inBand(session, slot); }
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
  ASSERT_TRUE(rt::beginTransaction({&R_Types}));
  prompts.answer(rt::ButtonOk);
  EXPECT_FALSE(session.Save());
  rt::rollbackTransaction();
  EXPECT_TRUE(session.designer()->IsChanged());
  EXPECT_EQ(stored(7), before);
  EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Layout not saved"));
  // The close question's Yes saves; while the save fails the window stays open.
  prompts.answer(rt::ButtonYes).answer(rt::ButtonOk);
  ASSERT_TRUE(rt::beginTransaction({&R_Types}));
  EXPECT_FALSE(session.MayClose());
  rt::rollbackTransaction();
  EXPECT_EQ(stored(7), before);
  EXPECT_TRUE(prompts.done());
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
  w.command(QStringLiteral("DesignerItemNewLayout"))->trigger();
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
  w.command(QStringLiteral("DesignerItemSaveLayoutAs"))->trigger();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer (Songs / Chart)"));
  EXPECT_TRUE(enabled("DesignerItemSaveLayout"));
  EXPECT_FALSE(enabled("DesignerItemImportLayout"));

  // Closing a changed design asks; Cancel keeps the window.
  w.command(QStringLiteral("DesignerItemDelControl"))->trigger();
  prompts.answer(rt::ButtonCancel);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  prompts.answer(rt::ButtonNo);
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(prompts.done());
}

TEST_F(Session, ScreenshotShowsADesign) {
  ReportDesignerWindow w;
  w.resize(1000, 800);
  w.show();
  w.command(QStringLiteral("DesignerItemNewLayout"))->trigger();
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
