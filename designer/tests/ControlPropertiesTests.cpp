// The control properties: what each kind shows, the fields offered, and what choosing a field or kind does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "designer/Bandlay.h"
#include "designer/ControlPropertiesDialog.h"
#include "designer/DesignerTables.h"
#include "designer/tests/DesignerBuilder.h"
#include "designer/LayoutRecords.h"
#include "runtime/testsupport/Fonts.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/QtPrompts.h"

using namespace bandlay;
using namespace bandlay::test;

namespace {

// Gives each test a sandbox with three designer tables and five fields that differ in kinds, bands
// and report type, so that a field missing from an offer can be traced to one of these.
class ControlProps : public ::testing::Test {
 protected:
  void SetUp() override {
    setRptDes1Name(QStringLiteral("rptdes1.tps"));
    setLayoutfileName(QStringLiteral("r_layout.tps"));
    SETRPTDESFILENAMES();
    for (rt::Table* t : {&AllFields, &FonTypes, &R_Types}) UseDesignerTable(*t);
    // The bands are bits: 8 | 2 offers Artist to bands 8 and 2, while the fields with 8 alone drop
    // out for a request with bandBit 2.
    addField({.number = 1, .user = "Artist", .name = "TUN:Artist", .bands = 8 | 2, .picture = "@s40", .justification = "L"});
    addField({.number = 2, .user = "Cover", .name = "ALB:Picture", .kinds = 1, .bands = 8, .justification = "D"});
    addField({.number = 3, .user = "Notes", .name = "TUN:Notes", .kinds = 8, .bands = 8, .justification = "L",
              .resizable = 1});
    addField({.number = 4, .user = "Released", .name = "ALB:Released", .bands = 8, .picture = "@d6.",
              .justification = "R"});
    // Belongs to report type 2 while the requests ask for type 1, so it must not turn up in a
    // list.
    addField({.number = 5, .user = "Other type", .name = "CAT:Category", .bands = 8, .picture = "@s20",
              .justification = "L", .type = 2});
  }
  // The sandbox member is destroyed after TearDown, so the tables are closed before it goes.
  void TearDown() override {
    for (rt::Table* t : {&AllFields, &FonTypes, &R_Types}) {
      ReleaseDesignerTable(*t);
      t->close();
    }
  }
  static ControlPropertiesRequest request(int kind, int bandBit = 8) {
    ControlPropertiesRequest r;
    r.reportType = 1, r.kind = kind, r.bandBit = bandBit;
    return r;
  }
  // Keeps the model's order, since the tests below pick fields by row.
  static QStringList names(const ControlPropertiesModel& m) {
    QStringList out;
    for (const OfferedField& f : m.fields()) out << f.userName;
    return out;
  }
  rt::test::Sandbox sandbox;
};

}  // namespace

// Pagenumber has no record in the fixture: the model adds it for KindField, and not for images or
// text fields. With type and kind matched, the band decides: Released has bands 8, and 8 & 2 is 0,
// so the page header's list loses it.
TEST_F(ControlProps, FieldsOfferedByTypeKindAndBand) {
  EXPECT_EQ(names(ControlPropertiesModel(request(KindField))),
            (QStringList{"Artist", "Pagenumber", "Released"}));
  EXPECT_EQ(names(ControlPropertiesModel(request(KindField, 2))), (QStringList{"Artist", "Pagenumber"}));
  EXPECT_EQ(names(ControlPropertiesModel(request(KindImage))), QStringList{"Cover"});
  EXPECT_EQ(names(ControlPropertiesModel(request(KindTextField))), QStringList{"Notes"});
  EXPECT_TRUE(ControlPropertiesModel(request(KindBox)).fields().empty());
}

TEST_F(ControlProps, WhatEachKindShows) {
  // The flags run fieldList, entry, picture, extra, fill, resize. A box differs from a line by its
  // fill alone, KindField is the one row with a picture button, and KindTextField the one with a
  // field list but no entry.
  const struct { int kind; bool fieldList, entry, picture, extra, fill, resize; } cases[] = {
      {KindImage, true, true, false, false, false, false},   {KindBox, false, false, false, true, true, false},
      {KindLine, false, false, false, true, false, false},   {KindGroup, false, true, false, false, false, false},
      {KindString, false, true, false, false, false, false}, {KindField, true, true, true, false, false, false},
      {KindCheckbox, true, true, false, false, false, false}, {KindTextField, true, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    const auto s = ControlPropertiesModel(request(c.kind)).shown();
    EXPECT_EQ(s.fieldList, c.fieldList) << c.kind;
    EXPECT_EQ(s.entry, c.entry) << c.kind;
    EXPECT_EQ(s.pictureButton, c.picture) << c.kind;
    EXPECT_EQ(s.extra, c.extra) << c.kind;
    EXPECT_EQ(s.fill, c.fill) << c.kind;
    EXPECT_EQ(s.resize, c.resize) << c.kind;
  }
  ControlPropertiesRequest image = request(KindImage);
  image.picture = QStringLiteral("logo.bmp");
  EXPECT_FALSE(ControlPropertiesModel(image).shown().fieldList) << "an image with a file shows no fields";
}

TEST_F(ControlProps, ChoosingFieldsAndKinds) {
  ControlPropertiesRequest r = request(KindField);
  // Released has @d6. in its own record, so finding @P###P afterwards shows that opening did not
  // apply the field's picture. The request leaves the justification unset, and R comes from the
  // record.
  r.userFieldName = QStringLiteral("Released");
  r.picture = QStringLiteral("@P###P");
  ControlPropertiesModel m(r);
  EXPECT_EQ(m.values.picture, QStringLiteral("@P###P")) << "the user's own picture stays at opening";
  EXPECT_EQ(m.values.justification, QStringLiteral("R"));
  // Row 1 of Artist, Pagenumber, Released; row 0 below is Artist with @s40.
  m.pickField(1);  // Pagenumber
  EXPECT_EQ(m.values.fieldName, QStringLiteral("Pagenumber"));
  EXPECT_EQ(m.values.picture, QStringLiteral("@pPage <<#p"));
  EXPECT_EQ(m.values.justification, QStringLiteral("L"));
  m.pickField(0);
  EXPECT_EQ(m.values.picture, QStringLiteral("@s40")) << "another field picked brings its picture";
  m.setKind(KindBox);
  const ControlPropertiesRequest out = m.result();
  EXPECT_EQ(out.kind, KindBox);
  EXPECT_TRUE(out.userFieldName.isEmpty());
  EXPECT_EQ(out.width, -1) << "width Default gives -1";
}

TEST_F(ControlProps, AControlsOwnFieldStaysWhenNotOffered) {
  ControlPropertiesRequest r = request(KindField, 2);  // page header: "Released" is for detail bands only
  r.userFieldName = QStringLiteral("Released");
  r.fieldName = QStringLiteral("ALB:Released");
  r.picture = QStringLiteral("@d6.");
  ControlPropertiesModel m(r);
  // The model has to add the control's own field to the offered ones, which would be Artist and
  // Pagenumber here, because chosenField() serves as an index into that list.
  EXPECT_EQ(m.fields()[size_t(m.chosenField())].userName, QStringLiteral("Released"));
  EXPECT_EQ(m.result().fieldName, QStringLiteral("ALB:Released"));
}

TEST_F(ControlProps, ANewKindTakesNothingItDoesNotUse) {
  const struct {
    int from, to;
    const char* picture;
    const char* kept;  // the text the new kind keeps
  } cases[] = {
      {KindField, KindTextField, "@s255", ""},     // a text field has no picture to cut its text
      {KindField, KindImage, "@s128", ""},         // a picture is no image file name
      {KindImage, KindField, "logo.bmp", "@s40"},  // the new field's own picture instead
      {KindString, KindGroup, "Totals", "Totals"}, // a text stays a caption
      {KindString, KindBox, "Totals", ""},
  };
  for (const auto& c : cases) {
    ControlPropertiesRequest r = request(c.from);
    r.picture = QString::fromLatin1(c.picture);
    r.fontName = QStringLiteral("Times"), r.fontSize = 14;
    ControlPropertiesModel m(r);
    m.setKind(c.to);
    // Row 0 is Artist, whose @s40 must take the place of logo.bmp; the other cases check what
    // setKind alone leaves.
    if (c.to == KindField) m.pickField(0);
    const ControlPropertiesRequest out = m.result();
    EXPECT_EQ(out.picture, QString::fromLatin1(c.kept)) << c.from << " to " << c.to;
    // Relies on the numbering of the kinds: targets below KindGroup, here image and box, lose the
    // font, and those from KindGroup up keep it.
    EXPECT_EQ(out.fontName.isEmpty(), c.to < KindGroup) << c.from << " to " << c.to;
  }
  // No setKind here: building the model and reading its result is enough to drop a picture from a
  // text field.
  ControlPropertiesRequest stored = request(KindTextField);
  stored.userFieldName = QStringLiteral("Notes");
  stored.picture = QStringLiteral("@s255");  // as an older design may hold it
  EXPECT_TRUE(ControlPropertiesModel(stored).result().picture.isEmpty());
}

// The window: a click picks the field and leaves the keyboard with the list; a picture beyond what
// pictures allow is refused.
TEST_F(ControlProps, ClicksChooseFieldsAndKeysActWhereTheFocusIs) {
  ControlPropertiesRequest r = request(KindField);
  r.userFieldName = QStringLiteral("Artist");
  r.picture = QStringLiteral("@s40");
  // The action is queued before the window is run, because RunControlPropertiesWindow returns when
  // the window has closed.
  rt::test::onNextModal([](QDialog* d) {
    auto* fields = d->findChild<QListWidget*>(QStringLiteral("Fields"));
    auto* kind = d->findChild<QComboBox*>(QStringLiteral("Kind"));
    // Cancel ends the modal window when a widget is not found, so the test fails at the
    // ASSERT_TRUE instead of waiting.
    if (!fields || !kind) return rt::test::click(d, QStringLiteral("Cancel"));
    d->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // checks below need the activation first.
    rt::test::waitUntil([d] { return QApplication::activeWindow() == d; });
    // Row 1 is Pagenumber; the Down key then moves to row 2, Released, which is what the request
    // must hold after OK.
    rt::test::clickOn(fields->viewport(), fields->visualItemRect(fields->item(1)).center());
    EXPECT_EQ(fields->currentRow(), 1) << "the clicked field is chosen";
    EXPECT_EQ(QApplication::focusWidget(), fields) << "the list that was clicked takes the keys";
    if (QApplication::focusWidget()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(kind->currentData().toInt(), KindField) << "the arrow key did not change the kind";
    rt::test::click(d, QStringLiteral("OK"));
  });
  ASSERT_TRUE(RunControlPropertiesWindow(r));
  EXPECT_EQ(r.userFieldName, QStringLiteral("Released"));
  EXPECT_EQ(r.fieldName, QStringLiteral("ALB:Released"));
  EXPECT_EQ(r.kind, KindField);

  // The request now carries Released from the first run, so the entry opens with @d6. and falls
  // back to it when the new picture is refused.
  rt::test::onNextModal([](QDialog* d) {
    auto* entry = d->findChild<QLineEdit*>(QStringLiteral("Entry"));
    if (!entry) return rt::test::click(d, QStringLiteral("Cancel"));
    entry->setText(QStringLiteral("@s999999999"));
    rt::test::click(d, QStringLiteral("OK"));
    EXPECT_TRUE(d->isVisible()) << "OK refused the picture";
    EXPECT_EQ(entry->text(), QStringLiteral("@d6.")) << "the picture as it was";
    for (QChar c : QStringLiteral("\u20ac\u4e2d")) {  // typed as a keyboard would send them
      // Key code 0 with a text stands for a character without a key of its own; sendEvent delivers
      // it at once, so the entry can be read after the loop.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(entry, &press);
    }
    EXPECT_EQ(entry->text(), QStringLiteral("@d6.\u20ac")) << "a character the records cannot hold is refused";
    rt::test::click(d, QStringLiteral("Cancel"));
  });
  EXPECT_FALSE(RunControlPropertiesWindow(r));
}

// The font dialog opens on the font stored, each value the control leaves unset shown as the design's
// font it prints in, its style preselected by name, and OK on it stores nothing new; a style picked with
// the mouse is stored under the font name as stored.
TEST_F(ControlProps, TheFontDialogReopensOnWhatIsStoredAndOkAloneChangesNothing) {
  // With QtPrompts installed the Font button opens a real QFontDialog; the previous prompts go
  // back in after the loop.
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const rt::report::ReportFont serif(QStringLiteral("DejaVu Serif"), 12);
  struct Case {
    const char* name;
    qint16 style, size;
    const char* preselected;
    const char* pick;  // a style clicked in the dialog, or none
    const char* storedName;
    qint16 storedStyle, storedSize;
    bool serifDesign = false;  // else a design without a font: Arial, bold, 10
  };
  // Columns: stored font, style preselected, style clicked, font expected. 4096 added to the
  // weight marks the slanted face, as in 700 + 4096 for Bold Oblique. Arial with 0 and 0 shows
  // Bold from the design's default font yet keeps its zeros after OK. An empty name with Bold
  // clicked takes DejaVu Serif and 12 from the design, because a pick fills in what was unset.
  const Case cases[] = {
      {"DejaVu Sans", 400, 10, "Book", nullptr, "DejaVu Sans", 400, 10},
      {"DejaVu Serif", 400, 12, "Book", nullptr, "DejaVu Serif", 400, 12},
      {"DejaVu Sans", 700 + 4096, 9, "Bold Oblique", nullptr, "DejaVu Sans", 700 + 4096, 9},
      {"Arial", 0, 0, "Bold", nullptr, "Arial", 0, 0},
      {"", 0, 0, "Book", nullptr, "", 0, 0, true},
      {"", 0, 0, "Book", "Bold", "DejaVu Serif", 700, 12, true},
      {"Arial", 400, 10, "Regular", "Bold", "Arial", 700, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.preselected);
    ControlPropertiesRequest r = request(KindString);
    r.fontName = QString::fromLatin1(c.name), r.fontStyle = c.style, r.fontSize = c.size;
    if (c.serifDesign) r.designFont = serif;
    std::string preselected;
    // This action clicks Font, and the font dialog runs inside that click with the second action;
    // OK here comes after it has closed.
    rt::test::onNextModal([](QDialog* d) {
      rt::test::click(d, QStringLiteral("Font"));
      rt::test::click(d, QStringLiteral("OK"));
    });
    rt::test::onNextModal([&](QDialog* d) {
      // findChild looks at descendants, so the QFontDialog sits inside the dialog d rather than
      // being d itself.
      auto* fonts = d->findChild<QFontDialog*>();
      const QList<QListView*> lists = fonts->findChildren<QListView*>();
      ASSERT_EQ(lists.size(), 3);  // family, style, size
      QListView* styles = lists[1];
      preselected = styles->currentIndex().data().toString().toStdString();
      if (c.pick) {
        // An exact match, so that Bold does not find Bold Oblique.
        const QModelIndexList at = styles->model()->match(styles->model()->index(0, 0), Qt::DisplayRole,
                                                          QString::fromLatin1(c.pick), 1, Qt::MatchExactly);
        ASSERT_EQ(at.size(), 1);
        rt::test::clickOn(styles->viewport(), styles->visualRect(at[0]).center());
      }
      rt::test::clickOn(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    ASSERT_TRUE(RunControlPropertiesWindow(r));
    EXPECT_EQ(preselected, c.preselected);
    EXPECT_EQ(r.fontName, QString::fromLatin1(c.storedName));
    EXPECT_EQ(r.fontStyle, c.storedStyle);
    EXPECT_EQ(r.fontSize, c.storedSize);
    // Nothing pending shows that both windows opened and took their action.
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
  }
  rt::installPrompts(std::move(previous));
}

// A face picked where the font system lists it with a foundry's tag is stored by its family name, so that
// the controls window lists it once; a face stored with the tag opens as its family and, left alone, stays
// as stored.
TEST_F(ControlProps, AFaceIsStoredByItsFamilyName) {
  const QString tagged = rt::test::aTaggedFontFamily();
  if (tagged.isEmpty()) GTEST_SKIP() << "no family of several foundries is installed";
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const struct Case {
    QString stored;
    bool pick;
    QString expected;
  } cases[] = {{QStringLiteral("DejaVu Serif"), true, rt::fontFamily(tagged)}, {tagged, false, tagged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    ControlPropertiesRequest r = request(KindString);
    r.fontName = c.stored, r.fontStyle = 400, r.fontSize = 12;
    QString shownFace;
    rt::test::onNextModal([](QDialog* d) {
      rt::test::click(d, QStringLiteral("Font"));
      rt::test::click(d, QStringLiteral("OK"));
    });
    rt::test::onNextModal([&](QDialog* d) {
      QListView* families = d->findChild<QFontDialog*>()->findChildren<QListView*>().value(0);
      shownFace = families->currentIndex().data().toString();
      if (c.pick) {
        const QModelIndexList at = families->model()->match(families->model()->index(0, 0), Qt::DisplayRole, tagged, 1,
                                                            Qt::MatchExactly);
        ASSERT_EQ(at.size(), 1);
        // A row scrolled out of view has its rectangle outside the viewport, where a click would
        // miss it.
        families->scrollTo(at[0]);
        rt::test::clickOn(families->viewport(), families->visualRect(at[0]).center());
      }
      rt::test::clickOn(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    ASSERT_TRUE(RunControlPropertiesWindow(r));
    // Both names are cut to the family, so it does not matter whether the dialog shows the tag;
    // the stored name below is compared whole, since the tag is what the two cases differ in.
    EXPECT_EQ(rt::fontFamily(shownFace), rt::fontFamily(c.stored));
    EXPECT_EQ(r.fontName, c.expected);
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
  }
  rt::installPrompts(std::move(previous));
}
