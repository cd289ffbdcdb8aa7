/*
 * Checks the query wizard from the packed field list it reads to the filter text it hands back,
 * with drafts built from elements or typed by hand and queries kept in a file in between. Tests
 * that open windows queue their actions with test::onNextModal before calling TC_QWIZARD, since
 * that call returns once the wizard has closed. And, Or or Manual clicked in the wizard opens a
 * second window inside the first action, and the action queued under that window's name drives it.
 * Tests that keep queries set the name behind TCQW_FileName(), which outlives a test, and clear it
 * at their end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "runtime/expr/Parser.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/QtPrompts.h"
#include "runtime/ui/QueryWizard.h"
#include "runtime/values/Date.h"

using namespace rt;

namespace {

// The end mark closes the entry itself, so entries can be added together with + to form a whole
// list.
QString entry(const QStringList& parts) { return parts.join(kQueryPartSeparator) + kQueryEntryEnd; }

// Artist (text), Rating (number), Live (check box), Ending (drop list), Last Played (a date).
QString songFields() {
  // Judging by the tests below, the parts begin with label, a number, field name, picture, length,
  // data kind and control, and the ninth holds choices split by a bar. Kind 1 is text and 2 a
  // number, which the date uses too; control 2 is a check box and 3 a drop list.
  return entry({"Artist", "0", "TUN:Artist", "@s50", "50", "1", "1", "", "", ""}) +
         entry({"Rating", "0", "TUN:Rating", "@n2", "1", "2", "1", "", "", ""}) +
         entry({"Live", "0", "TUN:Live", "@n3", "1", "2", "2", "", "Live", ""}) +
         entry({"Type of ending", "0", "TUN:EndType", "@s6", "6", "1", "3", "", "Slow|Fast|Abrupt", ""}) +
         entry({"Date Last Played", "0", "TUN:LastPlayed", "@d2", "4", "2", "1", "", "", ""});
}

// The error starts at -1 so that the check for 0 also proves the call wrote it. EXPECT is used
// because a gtest ASSERT cannot stand in a function that returns a value.
QueryFieldsQueue loadedFields() {
  QueryFieldsQueue q;
  qint32 error = -1;
  TC_ADDFIELDSQUEUEDATA(q, error, songFields());
  EXPECT_EQ(error, 0);
  TC_INITFIELDSQUEUE(q, "SONGS");
  return q;
}

// Searches the whole tree below w by object name and widget type, so a widget of another class
// under that name counts as missing. A miss is reported by name and null is returned.
template <class W>
W* child(QWidget* w, const char* name) {
  W* c = w->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Fills the element window and presses OK.
void fillElement(QDialog* d, const char* field, int op, const char* value) {
  // The field is looked up by the name kept as item data, then chosen by the text shown for it, so
  // callers need not know how the window labels its fields.
  auto* f = child<QComboBox>(d, "Field");
  test::choose(d, "Field", f->itemText(f->findData(QString::fromLatin1(field))));
  auto* o = child<QComboBox>(d, "Operation");
  test::choose(d, "Operation", o->itemText(o->findData(op)));
  // An empty value types nothing and leaves the entry as the window set it up.
  if (*value) test::type(d, "Value", QString::fromUtf8(value));
  test::click(d, "OK");
}

// Leaves condition.right at its default, which the filters below show to be the constant; a caller
// that wants an expression changes it afterwards. orElement tells how the element joins the one
// before it.
QueryElement element(bool orElement, const char* field, bool text, QueryOperator op, Value v) {
  QueryElement e;
  e.orElement = orElement;
  e.condition.field = QString::fromLatin1(field);
  e.condition.textField = text;
  e.condition.op = op;
  e.condition.constant = v;
  return e;
}

}  // namespace

TEST(QueryFieldsQueue, ReadsTheFieldListAndRefusesAMalformedEntry) {
  QueryFieldsQueue q = loadedFields();
  ASSERT_EQ(q.fields.size(), 5u);
  EXPECT_EQ(q.queryId, "SONGS");
  EXPECT_EQ(q.fields[0].description, "Artist");
  EXPECT_TRUE(q.fields[0].isText());
  EXPECT_FALSE(q.fields[1].isText());
  EXPECT_EQ(q.fields[2].control, QueryField::CheckBox);
  EXPECT_EQ(q.fields[3].choices(), QStringList({"Slow", "Fast", "Abrupt"}));
  // The lookup ignores case and returns a pointer into the queue's own storage, hence the
  // comparison with an element's address.
  EXPECT_EQ(q.find("tun:rating"), &q.fields[1]);

  const QString good = entry({"Title", "0", "TUN:Title", "@s50", "50", "1", "1", "", "", ""});
  // The good entry stands first in some cases to show that error is the one-based place of the
  // refused entry: a bad entry after a good one gives 2, a bad one alone gives 1. Only the missing
  // end mark of the last entry is forgiven, which chopped(1) produces.
  struct Case {
    const char* name;
    QString text;
    qint32 error;
  } cases[] = {
      {"last entry without its end mark", good + good.chopped(1), 0},
      {"too few parts", good + QStringLiteral("Title\u00A60\u00A6TUN:Title\u00AB"), 2},
      {"data kind 3", entry({"X", "0", "TUN:X", "@s5", "5", "3", "1", "", "", ""}), 1},
      {"no field name", entry({"X", "0", " ", "@s5", "5", "1", "1", "", "", ""}), 1},
      {"length not a number", entry({"X", "0", "TUN:X", "@s5", "five", "1", "1", "", "", ""}), 1},
      {"no picture", entry({"X", "0", "TUN:X", "@q", "5", "1", "1", "", "", ""}), 1},
      {"drop list without choices", good + entry({"X", "0", "TUN:X", "@s5", "5", "1", "3", "", "", ""}), 2},
  };
  for (const Case& c : cases) {
    QueryFieldsQueue fields;
    qint32 error = -1;
    TC_ADDFIELDSQUEUEDATA(fields, error, c.text);
    EXPECT_EQ(error, c.error) << c.name;
    // A refused list leaves the queue empty, without even the good entry that came before the bad
    // one; the accepted case holds two entries.
    EXPECT_EQ(fields.fields.size(), c.error ? 0u : 2u) << c.name;
  }
}

TEST(QueryDraft, JoinsElementsAndTakesOnlyATypedTextThatParses) {
  QueryDraft d;
  EXPECT_EQ(d.filter(), "");
  EXPECT_TRUE(d.valid());
  d.add(element(false, "TUN:Artist", true, QueryOperator::BeginsWith, QString("Ab")));
  d.add(element(false, "TUN:Rating", false, QueryOperator::IsGreaterThan, 3));
  d.add(element(true, "TUN:Live", false, QueryOperator::IsChecked, 0));
  // Joiners are written between the bracketed elements with no brackets around groups, and the
  // first element's own joiner does not appear.
  EXPECT_EQ(d.filter(), "(BEGINS(UPPER(TUN:Artist), UPPER('Ab'))) AND (TUN:Rating > 3) OR (TUN:Live)");
  // The index counts from 0, so this takes out the Rating element; the Live element keeps its OR
  // and now follows Artist.
  d.remove(1);
  EXPECT_EQ(d.filter(), "(BEGINS(UPPER(TUN:Artist), UPPER('Ab'))) OR (TUN:Live)");

  QString error;
  // The unclosed bracket fails to parse, so the draft stays an element draft and the reason goes
  // to error.
  EXPECT_FALSE(d.setManual("TUN:Rating > (3", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(d.isManual());
  // Accepted text is stored without the spaces around it, and from then on it is the filter in
  // place of the elements.
  EXPECT_TRUE(d.setManual("  TUN:Rating > 3 AND NOT TUN:Live "));
  EXPECT_TRUE(d.isManual());
  EXPECT_EQ(d.filter(), "TUN:Rating > 3 AND NOT TUN:Live");

  // A query longer than the caller's filter text is refused rather than cut.
  QueryDraft longer;
  // Each element comes to 48 characters, so 40 of them with 39 joiners of 5 make 40 * 48 + 39 * 5
  // = 2115.
  for (int i = 0; i < 40; ++i) longer.add(element(false, "TUN:Artist", true, QueryOperator::Contains, QString("abcdefgh")));
  EXPECT_GT(longer.filter().size(), kQueryFilterSize);
  EXPECT_FALSE(longer.valid());
}

TEST(SavedQueries, ASavedQueryLoadsBackAsItWasBuilt) {
  test::Sandbox sandbox;
  // The base name of the file the queries are kept in; the .tps ending is added to it, as the
  // check for the file below shows.
  TCQW_FileName() = "TPVQUERY";
  EXPECT_TRUE(SavedQueries::list("SONGS").isEmpty());

  QueryDraft built;
  // The three elements cover what storing could lose: a quote inside a text, a fraction with the
  // absolute value flag, and a right side that is an expression instead of a constant.
  built.add(element(false, "TUN:Artist", true, QueryOperator::IsEqualTo, QString("It's")));
  QueryElement other = element(true, "TUN:Rating", false, QueryOperator::IsLessThan, 2.5);
  other.condition.absoluteValues = true;
  built.add(other);
  QueryElement expression = element(false, "TUN:Rating", false, QueryOperator::IsEqualTo, 0);
  expression.condition.right = QueryRight::Expression;
  expression.condition.text = "TUN:Live * 2";
  built.add(expression);
  QueryDraft typed;
  ASSERT_TRUE(typed.setManual("TUN:Rating >= 4"));

  ASSERT_TRUE(SavedQueries::save("SONGS", {"Zed", built}));
  ASSERT_TRUE(SavedQueries::save("SONGS", {"Alpha", typed}));
  ASSERT_TRUE(SavedQueries::save("ALBUMS", {"Other list", typed}));
  EXPECT_TRUE(QFile::exists(sandbox.path("TPVQUERY.tps")));
  // Saved as Zed, then Alpha, and listed by name; the query saved under ALBUMS stays out because
  // each list has its own.
  EXPECT_EQ(SavedQueries::list("SONGS"), QStringList({"Alpha", "Zed"}));

  // Names are matched without regard to case, so "zed" finds "Zed".
  const auto loaded = SavedQueries::load("SONGS", "zed");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->draft == built);
  EXPECT_EQ(loaded->draft.filter(), built.filter());
  EXPECT_EQ(SavedQueries::load("SONGS", "Alpha")->draft.filter(), "TUN:Rating >= 4");

  ASSERT_TRUE(SavedQueries::save("SONGS", {"Zed", typed}));  // overwrites
  EXPECT_EQ(SavedQueries::load("SONGS", "Zed")->draft.filter(), "TUN:Rating >= 4");
  EXPECT_TRUE(SavedQueries::remove("SONGS", "Zed"));
  EXPECT_EQ(SavedQueries::list("SONGS"), QStringList({"Alpha"}));

  QueryFieldsQueue fields = loadedFields();
  EXPECT_TRUE(SavedQueries::stillValid(built, fields));
  // The draft is sound in itself but names a field that is not among the five loaded, which is
  // what makes a saved query out of date.
  QueryDraft stale;
  stale.add(element(false, "TUN:Gone", true, QueryOperator::IsEqualTo, QString("x")));
  EXPECT_FALSE(SavedQueries::stillValid(stale, fields));
  // The name is shared by the whole program, so a later test would otherwise start with a query
  // file set.
  TCQW_FileName().clear();
}

TEST(QueryWizard, FieldsThatShareALabelAreShownWithTheirTable) {
  test::Sandbox sandbox;
  test::ScriptedPrompts prompts;
  QueryFieldsQueue fields;
  qint32 error = -1;
  TC_ADDFIELDSQUEUEDATA(fields, error,
                        entry({"Artist", "0", "ALB:Artist", "@s50", "50", "1", "1", "", "", ""}) +
                            entry({"Artist", "0", "TUN:Artist", "@s50", "50", "1", "1", "", "", ""}) +
                            entry({"artist", "0", "ART:Artist", "@s50", "50", "1", "1", "", "", ""}) +
                            entry({"Title", "0", "TUN:Title", "@s50", "50", "1", "1", "", "", ""}));
  ASSERT_EQ(error, 0);
  TC_INITFIELDSQUEUE(fields, "SONGS");
  // Gives the table name for each field prefix. ART is left out on purpose: its field then shows
  // the bare prefix, as in "artist (ART)". "artist" also counts as the same label as "Artist",
  // while Title is unique and stays plain.
  fields.tables = {{"ALB", "Album"}, {"TUN", "Song"}};
  const QStringList shown{"Artist (Album)", "Artist (Song)", "artist (ART)", "Title"};

  test::onNextModal([](QDialog* w) {
    // Returns after the element window has closed, so the new element can be read from the list on
    // the next line.
    test::click(w, "And");
    EXPECT_EQ(child<QListWidget>(w, "CurrentQuery")->item(0)->text(), "Artist (Song) Is Equal To 'Abba'");
    test::click(w, "Finish");
  });
  test::onNextModal(
      [&shown](QDialog* d) {
        for (const char* box : {"Field", "OtherField"}) {
          auto* c = child<QComboBox>(d, box);
          QStringList items;
          for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
          EXPECT_EQ(items, shown) << box;
        }
        // Picks by field name, since the label "Artist" alone would fit three fields.
        fillElement(d, "TUN:Artist", int(QueryOperator::IsEqualTo), "Abba");
      },
      "QueryElement");
  QString filter;
  ASSERT_TRUE(TC_QWIZARD(fields, "SONGS", filter));
  EXPECT_TRUE(filter.contains("TUN:Artist")) << filter.toStdString();
}

TEST(QueryWizard, BuildsAQueryReadingValuesThroughTheFieldsPictures) {
  test::Sandbox sandbox;
  test::ScriptedPrompts prompts;
  QueryFieldsQueue fields = loadedFields();
  // Three clicks open three element windows in turn, and the actions queued below serve them in
  // the order they were queued.
  test::onNextModal([](QDialog* w) {
    test::click(w, "And");
    test::click(w, "Or");
    test::click(w, "And");
    test::click(w, "Finish");
  });
  test::onNextModal([](QDialog* d) { fillElement(d, "TUN:Artist", int(QueryOperator::Contains), "o'k"); }, "QueryElement");
  test::onNextModal([](QDialog* d) { fillElement(d, "TUN:LastPlayed", int(QueryOperator::IsGreaterThan), "03/15/2001"); },
                    "QueryElement");
  test::onNextModal(
      [](QDialog* d) {
        auto* f = child<QComboBox>(d, "Field");
        // A field with a list of choices is filled through the Choice box, so fillElement, which
        // types into Value, does not fit here.
        test::choose(d, "Field", f->itemText(f->findData("TUN:EndType")));
        test::choose(d, "Choice", "Fast");
        test::click(d, "OK");
      },
      "QueryElement");
  QString filter = "stays when cancelled";
  // The starting text does not show up in the result: Finish replaces the caller's filter and does
  // not add to it.
  ASSERT_TRUE(TC_QWIZARD(fields, "SONGS", filter));
  // The date typed as 03/15/2001 reaches the filter as a plain day number. The quote in o'k is
  // doubled there, and the first element's And leaves no joiner.
  const qint32 day = dayNumber(2001, 3, 15);
  EXPECT_EQ(filter, QString("(CONTAINS(UPPER(TUN:Artist), UPPER('o''k'))) OR (TUN:LastPlayed > %1) AND "
                            "(UPPER(TUN:EndType) = UPPER('Fast'))")
                        .arg(day));
  EXPECT_TRUE(parseFilter(filter).ok());

  // Opening again on the same filter edits the same elements; Cancel keeps the filter.
  test::onNextModal([](QDialog* w) {
    EXPECT_EQ(child<QListWidget>(w, "CurrentQuery")->count(), 3);
    // The day number from the filter is turned back into a date for display.
    EXPECT_EQ(child<QListWidget>(w, "CurrentQuery")->item(1)->text(), "OR Date Last Played Is Greater Than 3/15/2001");
    test::click(w, "Cancel");
  });
  QString kept = filter;
  EXPECT_FALSE(TC_QWIZARD(fields, "SONGS", kept));
  EXPECT_EQ(kept, filter);
  EXPECT_TRUE(prompts.done());
}

// Each right side's key, typed as the user types on at once: the value goes where its key pointed.
TEST(QueryWizard, ARightSidesKeyPutsTheTypingIntoItsEntry) {
  // The key doubles as a Qt key code, because Qt's codes for the letters A to Z equal their
  // capital ASCII values.
  const struct {
    const char* what;
    char key;
    const char* focused;
    const char* expected;
  } cases[] = {
      {"constant value", 'V', "Value", "(UPPER(TUN:Artist) = UPPER('Abba'))"},
      {"expression", 'X', "ExpressionText", "(UPPER(TUN:Artist) = UPPER(TUN:Title))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::Sandbox sandbox;
    test::ScriptedPrompts prompts;
    QueryFieldsQueue fields = loadedFields();
    test::onNextModal([](QDialog* w) {
      test::click(w, "And");
      test::click(w, "Finish");
    });
    test::onNextModal(
        [&c](QDialog* d) {
          // Away from the value first, as a user who tried another right side does.
          test::press(d, Qt::Key_X, Qt::AltModifier);
          test::press(d, Qt::Key_V, Qt::AltModifier);
          test::press(d, c.key, Qt::AltModifier);
          EXPECT_EQ(QApplication::focusWidget(), d->findChild<QWidget*>(c.focused));
          // TUN:Title is not among the loaded fields, yet it comes out in the filter as typed.
          test::typeKeys(d, c.key == 'V' ? "Abba" : "TUN:Title");
          test::press(d, Qt::Key_Return);
        },
        "QueryElement");
    QString filter;
    ASSERT_TRUE(TC_QWIZARD(fields, "SONGS", filter));
    EXPECT_EQ(filter.toStdString(), c.expected);
  }
}

// A constant compared with nothing typed is no condition: OK says what is missing and waits for the value.
TEST(QueryWizard, AnEmptyConstantIsRefusedUntilAValueIsTyped) {
  test::Sandbox sandbox;
  test::ScriptedPrompts prompts;
  // Answers the message that the first OK brings up; the second OK asks nothing.
  prompts.answer(ButtonOk);
  QueryFieldsQueue fields = loadedFields();
  test::onNextModal([](QDialog* w) {
    test::click(w, "And");
    test::click(w, "Finish");
  });
  test::onNextModal(
      [](QDialog* d) {
        test::click(d, "OK");
        // A failed ASSERT leaves just this action, so nothing is typed into a window that has
        // already closed.
        ASSERT_TRUE(d->isVisible()) << "refused";
        EXPECT_EQ(QApplication::focusWidget(), d->findChild<QWidget*>("Value"));
        test::typeKeys(d, "Abba");
        test::click(d, "OK");
      },
      "QueryElement");
  QString filter;
  ASSERT_TRUE(TC_QWIZARD(fields, "SONGS", filter));
  EXPECT_EQ(filter.toStdString(), "(UPPER(TUN:Artist) = UPPER('Abba'))");
  EXPECT_EQ(prompts.captions(), QStringList({"Invalid Query"}));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text.toStdString(), "Enter a value to complete your expression.");
}

TEST(QueryWizard, ManualEntryIsRefusedUntilItParses) {
  test::Sandbox sandbox;
  test::ScriptedPrompts prompts;
  // Used up by the message about the unfinished "TUN:Rating >".
  prompts.answer(ButtonOk);
  QueryFieldsQueue fields = loadedFields();
  test::onNextModal([](QDialog* w) {
    test::click(w, "Manual");
    test::click(w, "Finish");
  });
  test::onNextModal(
      [](QDialog* d) {
        auto* text = child<QPlainTextEdit>(d, "Query");
        text->setPlainText("TUN:Rating >");
        test::click(d, "OK");  // refused: the window stays open
        text->setPlainText("TUN:Rating > 2 AND TUN:Live");
        test::click(d, "OK");
      },
      "ManualQuery");
  QString filter;
  ASSERT_TRUE(TC_QWIZARD(fields, "SONGS", filter));
  EXPECT_EQ(filter, "TUN:Rating > 2 AND TUN:Live");
  ASSERT_EQ(prompts.captions(), QStringList({"Invalid Query"}));
}

TEST(QueryWizard, FinishOffersToSaveAndTheSavedQueryRunsFromTheList) {
  test::Sandbox sandbox;
  // With a query file named, Finish on the new query asks whether to save it.
  TCQW_FileName() = "TPVQUERY";
  test::ScriptedPrompts prompts;
  prompts.answer(ButtonYes);  // "Would you like to save this query?"
  QueryFieldsQueue fields = loadedFields();
  test::onNextModal([](QDialog* w) {
    test::click(w, "And");
    test::click(w, "Finish");
  });
  test::onNextModal([](QDialog* d) { fillElement(d, "TUN:Rating", int(QueryOperator::IsGreaterThanOrEqualTo), "4"); },
                    "QueryElement");
  test::onNextModal(
      [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Add New Query");
        EXPECT_EQ(child<QLineEdit>(d, "Description")->text(), "(New Query)");
        child<QLineEdit>(d, "Description")->setText("Top rated");
        test::click(d, "OK");
      },
      "QueryDescription");
  QString filter;
  ASSERT_TRUE(TC_QWIZARD(fields, "SONGS", filter));
  EXPECT_EQ(filter, "(TUN:Rating >= 4)");
  EXPECT_EQ(prompts.captions(), QStringList({"Save Query"}));

  // Another list's queue starts on the saved queries and runs the chosen one.
  QueryFieldsQueue again = loadedFields();
  test::onNextModal([](QDialog* w) {
    auto* list = child<QListWidget>(w, "Queries");
    // Stops here if the list is empty, as item(0) would then be null.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Top rated");
    list->setCurrentRow(0);
    test::click(w, "SelectQuery");
  });
  QString chosen;
  // The last argument, 1, opens the wizard on the saved queries instead of the query being built.
  ASSERT_TRUE(TC_QWIZARD(again, "SONGS", chosen, 1));
  EXPECT_EQ(chosen, "(TUN:Rating >= 4)");
  EXPECT_TRUE(prompts.done());
  TCQW_FileName().clear();
}

// Enter ends the wizard on whichever page it opens, as it does in each program that runs it: on the saved
// queries it runs the highlighted one, on the query being built it is Finish; and after going Back from
// the query to the saved ones it is again the running of the highlighted query.
TEST(QueryWizard, EnterEndsTheWizardOnEitherPage) {
  test::Sandbox sandbox;
  TCQW_FileName() = "tvpquery";
  test::ScriptedPrompts prompts;
  QueryDraft saved;
  ASSERT_TRUE(saved.setManual("TUN:Rating > 2"));
  ASSERT_TRUE(SavedQueries::save("SONGS", SavedQuery{"Well rated", saved}));
  QueryFieldsQueue fields = loadedFields();
  // The saved query and the filter passed in differ, so the text handed back tells which page
  // Enter acted on.
  const struct {
    const char* how;
    int startAtSavedQueries;
    std::function<void(QDialog*)> before;
    const char* filter;
  } cases[] = {
      {"on the saved queries", 1, [](QDialog*) {}, "TUN:Rating > 2"},
      {"on the query", 0, [](QDialog*) {}, "TUN:Artist = 'x'"},
      {"back on the saved queries", 0, [](QDialog* w) { test::click(w, "Back"); }, "TUN:Rating > 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    QString filter = "TUN:Artist = 'x'";
    test::onNextModal([&c](QDialog* w) {
      c.before(w);
      test::press(w, Qt::Key_Return);
      EXPECT_FALSE(w->isVisible()) << "Enter ended the wizard";
      // Closes the wizard if Enter did not, so a failure is reported and the test does not hang in
      // the modal loop.
      if (w->isVisible()) w->reject();
    });
    EXPECT_TRUE(TC_QWIZARD(fields, "SONGS", filter, c.startAtSavedQueries));
    EXPECT_EQ(filter.toStdString(), c.filter);
  }
  EXPECT_TRUE(prompts.done());
  // Would be above 0 if a wizard had not opened and its action were still waiting.
  EXPECT_EQ(test::pendingModalActions(), 0);
  TCQW_FileName().clear();
}

TEST(QueryWizard, PreActionChoosesBetweenAQuerySavedQueriesAndAllRecords) {
  // Answers 1 to 3 come back unchanged, and 0, which is no button, counts as 3, all records.
  for (auto [answer, result] : {std::pair{1, 1}, {2, 2}, {3, 3}, {0, 3}}) {
    test::ScriptedPrompts prompts;
    prompts.answer(answer);
    EXPECT_EQ(TC_QWPREACTION(), result);
    EXPECT_EQ(prompts.shown().at(0).choices, QStringList({"Custom Query...", "Queries", "All Records"}));
  }
  // The question closed by its close box (or Escape) answers none of the three: no query.
  auto previous = installPrompts(std::make_unique<QtPrompts>());
  test::onNextModal([](QDialog* d) {
    d->close();
    QApplication::processEvents();
    // If the window ignored the close, its first button is clicked so that the modal call can
    // still return.
    if (d->isVisible()) test::clickOn(d->findChildren<QPushButton*>().value(0));
  });
  EXPECT_EQ(TC_QWPREACTION(), QueryAllRecords);
  // Hands the earlier prompts back, so later tests do not get real message windows.
  installPrompts(std::move(previous));
}
