// The favourite-font picker and the two font forms in their windows, headless, with scripted dialogs.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "labels/SelectFont.h"
#include "labels/tests/LabelsFixture.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"

using namespace tvp;
using namespace tvp::test;

namespace {

using FontPicker = LabelsTest;

// Runs the picker modally and acts in it from inside. A test scripts the prompt answers, queues an
// action for the next window and then opens the picker, which returns only when the action has
// closed it. Windows opened from within are handled the same way, so their action must be queued
// before the click that opens them. Outcomes are read from the list, from the id handed back and
// from the rows that other sees in the table.
PageLoadedBrowse& listOf(QDialog* d) { return static_cast<SelectFontWindow*>(d)->list(); }

// The selection counts from 1, so row 2 is rows()[1], and no selection gives an empty text. The
// first column is the type face.
QString highlighted(QDialog* d) {
  const PageLoadedBrowse& l = listOf(d);
  return l.selected() > 0 ? l.rows()[size_t(l.selected() - 1)].values.front().toText() : QString();
}

QFont font(const QString& face, int size, bool bold = false) {
  QFont f(face);
  f.setPointSize(size);
  f.setBold(bold);
  return f;
}

// The request is set and the action queued before SelectFont, which does not come back until the
// window is closed. The id goes in as the current font and comes out as the choice.
int pick(qint64& id, std::function<void(QDialog*)> action) {
  rt::RequestCode() = rt::RequestSelect;
  rt::test::onNextModal(std::move(action));
  return SelectFont(id);
}

TEST_F(FontPicker, SelectHighlightsTheCurrentFontAndHandsBackTheChosenOne) {
  other->addFont(1, "Arial", "12");
  other->addFont(2, "Courier", "10");
  other->addFont(3, "Times", "14");
  qint64 id = 2;
  EXPECT_EQ(pick(id, [](QDialog* d) {
              EXPECT_EQ(d->windowTitle(), "Favorite Fonts");
              EXPECT_EQ(highlighted(d), "Courier");
              // The rows stand by face, Arial, Courier, Times, so the third is Times with id 3.
              listOf(d).select(3);
              rt::test::click(d, "Select");
            }),
            rt::ResponseCompleted);
  EXPECT_EQ(id, 3);

  // No font has the number 77, so a picker that wrote back a row or a zero on closing would show.
  id = 77;
  EXPECT_EQ(pick(id, [](QDialog* d) { rt::test::click(d, "Close"); }), rt::ResponseCancelled);
  EXPECT_EQ(id, 77) << "Cancel leaves the field alone";
}

TEST_F(FontPicker, WithNoFontsSelectAnswersNoFontAndOnlyAddWorks) {
  qint64 id = 5;
  EXPECT_EQ(pick(id, [this](QDialog* d) {
              PageLoadedBrowse& l = listOf(d);
              EXPECT_TRUE(l.rows().empty());
              EXPECT_FALSE(l.enabled(PageLoadedBrowse::ButtonChange));
              EXPECT_FALSE(l.enabled(PageLoadedBrowse::ButtonDelete));
              // Freeform stays enabled on an empty list, unlike Change and Delete, and explains
              // itself when clicked.
              EXPECT_TRUE(l.enabled(QStringLiteral("Freeform")));
              // Freeform has no font to change: it says so, and no form opens.
              prompts.answer(rt::ButtonOk);
              rt::test::click(d, QStringLiteral("Freeform"));
              EXPECT_EQ(prompts.shown().back().text, "There is no favorite font to change.  Add one first.");
              // No blank row was added on the way to the message.
              EXPECT_EQ(Fonts.records(), 0);
              rt::test::click(d, "Select");
            }),
            rt::ResponseCompleted);
  // Select on an empty list completes with 0, which means no font, where Close would have kept the
  // 5.
  EXPECT_EQ(id, 0);
}

TEST_F(FontPicker, AFontChosenInTheFontDialogIsAddedHighlightedAndSelectable) {
  other->addFont(1, "Liberation Mono", "10");
  // The scripted answer stands in for the font dialog that the insert form opens.
  prompts.answerFont(font("Liberation Serif", 16, true), QColor(255, 0, 0));
  qint64 id = 0;
  pick(id, [](QDialog* d) {
    listOf(d).key(rt::key::Insert);
    EXPECT_EQ(highlighted(d), "Liberation Serif");
    rt::test::click(d, "Select");
  });
  // The new font took the number after 1, and Select handed it back because the add had left it
  // highlighted.
  EXPECT_EQ(id, 2);
  EXPECT_EQ(other->faces(), QStringList({"Liberation Mono", "Liberation Serif"}));
  FontsRecord stored(other->fonts);
  stored.FontID = 2;
  ASSERT_TRUE(other->fonts.get(stored, FontsRecord::KeyFontID));
  EXPECT_EQ(stored.Size.text(), "16");
  EXPECT_EQ(stored.Colour.text(), "255");
  EXPECT_EQ(stored.Style.text(), "700");
  // The default asked for is empty, so a No can only come from a setting the font form really
  // saved.
  EXPECT_EQ(rt::Ini::get("UpdateFonts", "Maximize", "", ".\\POSITION.INI"), "No");
}

TEST_F(FontPicker, CancellingTheFontDialogOrChoosingAStoredFontAddsNothing) {
  other->addFont(1, "Liberation Sans", "12", "0", "400");
  // Answers are used up in order: the first Insert gets the cancelled dialog, the second gets the
  // font and then the OK for the duplicate message.
  prompts.answerAccept(false);
  // Lower case, size 12, black and normal weight give the same four texts as the stored row once
  // case is ignored, so the key refuses them.
  prompts.answerFont(font("liberation sans", 12), Qt::black).answer(rt::ButtonOk);
  qint64 id = 1;
  pick(id, [](QDialog* d) {
    rt::test::click(d, "Insert");
    // After the duplicate message the form stays open and has to be cancelled. Queued only now,
    // the action belongs to the second Insert.
    rt::test::onNextModal(
        [](QDialog* form) {
          EXPECT_EQ(form->windowTitle(), "Adding a Favorite Font");
          rt::test::click(form, "Cancel");
        },
        "UpdateFonts");
    rt::test::click(d, "Insert");
    EXPECT_EQ(listOf(d).rows().size(), 1u);
    rt::test::click(d, "Close");
  });
  EXPECT_EQ(other->faces(), QStringList({"Liberation Sans"}));
  // Two font dialogs and one message, which makes the message number 2 counting from 0.
  ASSERT_EQ(prompts.shown().size(), 3u);
  EXPECT_EQ(prompts.shown()[2].caption, "Duplicate Key Error");
  EXPECT_TRUE(prompts.shown()[2].text.contains("FON:KeyTypeFace"));
}

// A new favourite font through the system's font prompt: OK on what it shows stores the face it shows, by its
// family name (a new font asks for no face); the same font added again is the duplicate the picker names.
TEST_F(FontPicker, ANewFontStoresTheFaceThePromptShows) {
  prompts.useSystemFontPrompt();
  QString shown;
  auto okOnWhatIsShown = [&shown](QDialog* d) {
    // The family is read before OK, while the prompt still exists.
    shown = d->findChild<QFontDialog*>()->currentFont().family();
    rt::test::clickOn(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
  };
  qint64 id = 0;
  pick(id, [&](QDialog* d) {
    rt::test::onNextModal(okOnWhatIsShown);
    rt::test::click(d, "Insert");
    EXPECT_FALSE(shown.trimmed().isEmpty());
    // The table holds the bare family name, so a foundry's tag in the shown name is taken off
    // before comparing.
    EXPECT_EQ(other->faces(), QStringList({rt::fontFamily(shown)}));
    // The same again: the form stays open after the duplicate's message, and is cancelled then.
    prompts.answer(rt::ButtonOk);
    rt::test::onNextModal([&](QDialog* prompt) {
      QWidget* form = nullptr;
      // The form lies open beneath its prompt and is found by name among the top-level windows.
      // The test for visibility passes over a hidden one left from the first Insert.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("UpdateFonts") && w->isVisible()) form = w;
      ASSERT_TRUE(form);
      okOnWhatIsShown(prompt);
      // Cancel has to wait until the prompt has closed and the form has had its duplicate message,
      // so it is posted to a later turn of the event loop. With the form as context, the click is
      // dropped if the form is gone by then.
      QTimer::singleShot(0, form, [form] { rt::test::click(form, "Cancel"); });
    });
    rt::test::click(d, "Insert");
    rt::test::click(d, "Close");
  });
  EXPECT_EQ(other->faces(), QStringList({rt::fontFamily(shown)}));
  EXPECT_EQ(prompts.captions(), QStringList({"Duplicate Key Error"}));
  EXPECT_TRUE(prompts.shown().back().text.contains("FON:KeyTypeFace"));
  // Nothing is left queued, so both prompts really opened.
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

namespace {
// The family the font system lists with a foundry's tag, when one is installed.
QString taggedFamily() {
  // Qt lists a family that several foundries supply as "Face [Maker]", so the closing bracket
  // gives it away. An empty result means that none is installed.
  for (const QString& f : QFontDatabase::families())
    if (f.endsWith(QLatin1Char(']'))) return f;
  return {};
}

// Clicks the first of the entries of those texts that one of the font prompt's lists (0 face, 1 style, 2 size)
// holds.
void clickInFontList(QDialog* prompt, int list, const QStringList& texts) {
  // The number relies on the order in which the dialog's lists are found. A number past the end
  // gives null and stops at the check below.
  QListView* view = prompt->findChild<QFontDialog*>()->findChildren<QListView*>().value(list);
  ASSERT_TRUE(view);
  for (const QString& text : texts) {
    // The search starts at the first row and wants the whole text, so 14 does not match 144.
    const QModelIndexList at = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (at.isEmpty()) continue;
    // The entry must be scrolled into view first, since the click goes to its place inside the
    // viewport.
    view->scrollTo(at[0]);
    rt::test::clickOn(view->viewport(), view->visualRect(at[0]).center());
    return;
  }
  FAIL() << "none of " << texts.join(", ").toStdString();
}
}  // namespace

// A favourite font changed in the system's font prompt takes only what was altered there: OK on the font as
// it shows leaves the stored row as it was to the byte (blank texts, texts as typed, a face stored with its
// foundry's tag); a size picked changes the size alone; a face picked where the font system lists it with a
// foundry's tag is stored by its family name.
TEST_F(FontPicker, AChangedFontTakesOnlyWhatThePromptAltered) {
  prompts.useSystemFontPrompt();
  const QString tagged = taggedFamily();
  struct Texts {
    QString face, size, colour, style;
  };
  const struct Case {
    const char* what;
    Texts stored;
    std::function<void(QDialog*)> alter;
    Texts expected;
  } cases[] = {
      {"OK alone, size, colour and style blank", {"DejaVu Serif", "", "", ""}, nullptr, {"DejaVu Serif", "", "", ""}},
      {"OK alone, texts as typed", {"dejavu serif", " 12", "255", "700"}, nullptr, {"dejavu serif", " 12", "255", "700"}},
      {"OK alone, a tagged face", {tagged, "10", "0", "400"}, nullptr, {tagged, "10", "0", "400"}},
      {"a size picked", {"DejaVu Serif", "", "", ""}, [](QDialog* p) { clickInFontList(p, 2, {QStringLiteral("14")}); },
       {"DejaVu Serif", "14", "", ""}},
      {"a tagged face picked", {"DejaVu Serif", "12", "0", "400"}, [&tagged](QDialog* p) {
         clickInFontList(p, 0, {tagged});
         // Choosing another face can move the style as well. Picking the plain one, under
         // whichever of these names the font has, lets the expected row keep 400.
         clickInFontList(p, 1, {QStringLiteral("Regular"), QStringLiteral("Roman"), QStringLiteral("Book")});
       },
       {rt::fontFamily(tagged), "12", "0", "400"}},
  };
  const QString file = QStringLiteral("tvpfont.tps");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored.face.isEmpty()) continue;  // no family of several foundries installed
    other->addFont(1, c.stored.face, c.stored.size, c.stored.colour, c.stored.style);
    // Taken after the row is stored and before the picker opens, so a later difference comes from
    // the prompt.
    const QByteArray before = sandbox.readFile(file);
    qint64 id = 1;
    pick(id, [&](QDialog* d) {
      rt::test::onNextModal([&](QDialog* prompt) {
        // An empty function stands for OK alone.
        if (c.alter) c.alter(prompt);
        rt::test::clickOn(prompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
      });
      rt::test::click(d, "Change");
      rt::test::click(d, "Close");
    });
    FontsRecord stored(other->fonts);
    stored.FontID = 1;
    ASSERT_TRUE(other->fonts.get(stored, FontsRecord::KeyFontID));
    EXPECT_EQ(stored.TypeFace.text(), c.expected.face);
    // Compared as text, not as a number, so the blank in front of the typed " 12" must survive
    // too.
    EXPECT_EQ(stored.Size.text(), c.expected.size);
    EXPECT_EQ(stored.Colour.text(), c.expected.colour);
    EXPECT_EQ(stored.Style.text(), c.expected.style);
    if (!c.alter) EXPECT_EQ(sandbox.readFile(file), before) << "nothing written";
    // Number 1 and the key must be free again: two cases store the same DejaVu Serif row with
    // blank texts.
    other->removeFont(1);
  }
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

TEST_F(FontPicker, FreeformTakesAnyTextAndAPickedColour) {
  other->addFont(1, "Arial", "12");
  prompts.answerColour(QColor(0, 0, 255));
  qint64 id = 1;
  pick(id, [](QDialog* d) {
    rt::test::onNextModal([](QDialog* form) {
      EXPECT_EQ(form->windowTitle(), "Changing a Favorite Font");
      QLineEdit* size = form->findChild<QLineEdit*>("FON:Size");
      // Without this the typed text would join the 12 instead of replacing it.
      size->selectAll();
      QTest::keyClicks(size, "large");
      rt::test::click(form, "ChooseColour");
      // Blue sits in the high byte of the stored colour, so it reads 16711680.
      EXPECT_EQ(form->findChild<QLineEdit*>("FON:Colour")->text(), QString::number(0xFF0000));
      rt::test::click(form, "OK");
    });
    rt::test::click(d, "Freeform");
    // The second column is the size, and the list shows the new text without being opened again.
    EXPECT_EQ(listOf(d).rows().front().values[1].toText(), "large");
    rt::test::click(d, "Close");
  });
  FontsRecord stored(other->fonts);
  stored.FontID = 1;
  ASSERT_TRUE(other->fonts.get(stored, FontsRecord::KeyFontID));
  EXPECT_EQ(stored.Size.text(), "large");
  EXPECT_EQ(stored.Colour.text(), QString::number(0xFF0000));
}

TEST_F(FontPicker, DeletedFontsLeaveTheListAndTheColumnLayoutIsKept) {
  other->addFont(1, "Arial", "12");
  other->addFont(2, "Times", "12");
  prompts.answer(rt::ButtonOk);
  qint64 id = 2;
  pick(id, [](QDialog* d) {
    // The layout is altered as a user would by dragging a column. It must be kept when the window
    // closes, since the second opening below reads it back.
    listOf(d).setFormat("120L(2)|M~Type Face~@s32@23L(2)|M~Size~@S32@");
    listOf(d).key(rt::key::Delete);
    EXPECT_EQ(listOf(d).rows().size(), 1u);
    rt::test::click(d, "Close");
  });
  EXPECT_EQ(prompts.captions(), QStringList({"Confirm Delete"}));
  EXPECT_EQ(other->faces(), QStringList({"Arial"}));
  // The id still names the deleted font, and the picker opens all the same.
  pick(id, [](QDialog* d) {
    EXPECT_EQ(listOf(d).format(), "120L(2)|M~Type Face~@s32@23L(2)|M~Size~@S32@");
    rt::test::click(d, "Close");
  });
}

}  // namespace
