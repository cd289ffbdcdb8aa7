/*
 * Checks how a display picture is put together from separate choices, taken apart again and shown
 * as an example, and how the picture editor dialog uses this. PictureChoices is tested both ways:
 * fields to picture text, and typed text to its normal form. Wherever possible the example is
 * compared with what rt::formatPicture() prints, so editor and runtime cannot drift apart
 * unnoticed. The last tests call runPictureEditor(), first silently and then with its dialog
 * worked by a callback.
 */
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include "designer/DesignerDialogs.h"
#include "designer/PictureEditor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace bandlay {
namespace {

using Type = PictureChoices::Type;

// The printed number lies on the example: as long, with a digit (or, in a "<" place, a blank) in every
// digit place and every other character where the example has it.
bool liesOn(const QString& printed, const QString& example) {
  // Must come first, since the loop indexes both texts by the example's length.
  if (printed.size() != example.size()) return false;
  for (qsizetype i = 0; i < example.size(); ++i) {
    const QChar e = example[i], p = printed[i];
    // Tests one place by the kind of example character. For "$12.34 kr" on "$<#.## kr" the dollar
    // sign must match itself, 1 falls on "<", 2 on "#", and the point, blank and letters must
    // match again.
    if (e == QLatin1Char('#') ? !p.isDigit() : e == QLatin1Char('<') ? !(p.isDigit() || p == QLatin1Char(' ')) : p != e)
      return false;
  }
  return true;
}

TEST(PictureChoices, NumbersBuildTheirNormalFormAndAnExampleTheRuntimeFollows) {
  using S = PictureChoices::Sign;
  using F = PictureChoices::Fill;
  using G = PictureChoices::Grouping;
  using D = PictureChoices::Decimal;
  struct Row {
    int size, places;
    S sign;
    F fill;
    G group;
    D decimal;
    const char *prefix, *suffix;
    bool blank;
    const char *picture, *example;
    double value;
    const char* printed;  // by the runtime
  };
  // The size counts every printed character, including sign, separators, prefix and suffix. In the
  // row with "$" and " kr", size 9 less 1 and 3 leaves five places, "<#.##". With the implied
  // decimal, 123456.78 prints as 123,45678: the two decimals follow the whole part with no mark
  // between them.
  const Row rows[] = {
      {20, 2, S::None, F::None, G::Default, D::Period, "", "", false, "@N20.2", "<,<<<,<<<,<<<,<<#.##", 1234567890123.45, "1,234,567,890,123.45"},
      {9, 2, S::Leading, F::None, G::Default, D::Period, "", "", false, "@N-9.2", "-<,<<#.##", -1234.56, "-1,234.56"},
      {9, 2, S::None, F::Zero, G::Default, D::Period, "", "", false, "@N09.2", "######.##", 123456.78, "123456.78"},
      {9, 2, S::None, F::Asterisk, G::Default, D::Period, "", "", false, "@N*9.2", "*<<<<#.##", 12345.67, "*12345.67"},
      {9, 2, S::None, F::None, G::Default, D::Period, "$", " kr", false, "@N~$~9.2~ kr~", "$<#.## kr", 12.34, "$12.34 kr"},
      {12, 2, S::None, F::None, G::Default, D::Comma, "", "", false, "@N12`2", "<.<<<.<<#,##", 1234567.89, "1.234.567,89"},
      {9, 2, S::None, F::None, G::Default, D::Implied, "", "", false, "@N9V2", "<<<,<<###", 123456.78, "123,45678"},
      {10, 0, S::None, F::None, G::Default, D::Period, "", "", false, "@N10.0", "<<,<<<,<<#", 12345678, "12,345,678"},
      {12, 2, S::Trailing, F::None, G::Space, D::Period, "", "", true, "@N12_.2-B", "<<<< <<#.##-", -234567.89, " 234 567.89-"},
      {11, 1, S::None, F::None, G::Hyphen, D::Period, "", "", false, "@N11-.1", "<-<<<-<<#.#", 1234567.8, "1-234-567.8"},
      {10, 2, S::None, F::None, G::Period, D::Comma, "", "", false, "@N10.`2", "<<<.<<#,##", 123456.78, "123.456,78"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.picture);
    PictureChoices c;
    // Comes before the fields are set, because changing the type puts its defaults in place and
    // would undo them.
    c.changeType(Type::Numeric);
    c.size = r.size, c.places = r.places, c.sign = r.sign, c.grouping = r.group, c.decimal = r.decimal;
    c.prefix = QString::fromUtf8(r.prefix), c.suffix = QString::fromUtf8(r.suffix), c.blankWhenZero = r.blank;
    // Called after the plain fields are assigned, and the picture is read after it. Zero filling
    // also resets the grouping, so a grouping set earlier may not survive this call.
    c.setFilling(r.fill);
    EXPECT_EQ(c.picture(), QString::fromUtf8(r.picture));
    EXPECT_EQ(c.example(), QString::fromUtf8(r.example));

    // Read back, the picture gives the same elements and so itself again.
    PictureChoices back;
    // A second object starts from the text alone, so nothing can be carried over from the choices
    // that built it.
    back.open(c.picture());
    EXPECT_EQ(back.type, Type::Numeric);
    EXPECT_EQ(back.picture(), c.picture());
    EXPECT_EQ(back.prefix, c.prefix);
    EXPECT_EQ(back.suffix, c.suffix);

    const QString printed = rt::formatPicture(rt::Value(r.value), c.picture());
    EXPECT_EQ(printed, QString::fromUtf8(r.printed));
    EXPECT_TRUE(liesOn(printed, c.example())) << printed.toStdString();
  }
}

TEST(PictureChoices, PicturesAsTypedComeOutInNormalForm) {
  struct Row {
    const char *in, *picture, *example;
    Type type;
  };
  // Letters become capitals and absent numbers get defaults, so "@N" turns into "@N20.2" and
  // "@n_4b" into "@N_4.0B". Values out of range are brought back: "@S1000" is limited to 255, and
  // the unknown date row 17 falls back to row 1. Key and pattern pictures are kept as they are and
  // become Manual.
  const Row rows[] = {
      {"", "@S20", "$$$$$$$$$$$$$$$$$$$$", Type::String},
      {"@s5", "@S5", "$$$$$", Type::String},
      {"@S1000", "@S255", nullptr, Type::String},
      {"@n9.2", "@N9.2", "<<,<<#.##", Type::Numeric},
      {"@N", "@N20.2", "<,<<<,<<<,<<<,<<#.##", Type::Numeric},
      {"@n_4b", "@N_4.0B", "<<<#", Type::Numeric},
      {"@N*9.2", "@N*9.2", "*<<<<#.##", Type::Numeric},
      {"@n~$~9.2~ kr~", "@N~$~9.2~ kr~", "$<#.## kr", Type::Numeric},
      {"@D06.B", "@D06.B", "31.10.1959", Type::Date},
      {"@d6", "@D6", "31/10/1959", Type::Date},
      {"@D", "@D1", "10/31/59", Type::Date},
      {"@D17", "@D1", "10/31/59", Type::Date},
      {"@D2`", "@D2`", "10,31,1959", Type::Date},
      {"@T4_", "@T4_", "11 30 45", Type::Time},
      {"@T", "@T1", "11:30", Type::Time},
      {"@t06-b", "@T06-B", "11-30-45AM", Type::Time},
      {"@P###P", "@P###P", "", Type::Manual},
      {"@K(<<#)KB", "@K(<<#)KB", "", Type::Manual},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    PictureChoices c;
    c.open(QString::fromUtf8(r.in));
    EXPECT_EQ(c.type, r.type);
    EXPECT_EQ(c.picture(), QString::fromUtf8(r.picture));
    // A null example means the row does not check it; an empty string is a real expectation.
    if (r.example) EXPECT_EQ(c.example(), QString::fromUtf8(r.example));
  }

  PictureChoices d;
  // Read from left to right: 0 asks for the leading zero, 6 is the row, the point is the separator
  // and B blanks a zero value.
  d.open(QStringLiteral("@D06.B"));
  EXPECT_EQ(d.dateRow, 6);
  EXPECT_EQ(d.separator, PictureChoices::Separator::Period);
  EXPECT_TRUE(d.leadingZero);
  EXPECT_TRUE(d.blankWhenZero);

  PictureChoices longOne;
  longOne.open(QStringLiteral("@P") + QString(60, QLatin1Char('#')) + QStringLiteral("P"));
  // The text handed in has 2 + 60 + 1 = 63 characters and comes out cut to the maximum.
  EXPECT_EQ(longOne.picture().size(), PictureChoices::MaxLength);
}

// The date and time examples are what the runtime prints for 31 October 1959, 11:30:45.
TEST(PictureChoices, DateAndTimeExamplesAreWhatTheRuntimePrints) {
  const rt::Value day(rt::dayNumber(1959, 10, 31));
  // Hundredths of a second since midnight, counted from 1: 11:30:45 is 41445 seconds, which gives
  // 4144501.
  const rt::Value time((11 * 3600 + 30 * 60 + 45) * 100 + 1);
  using Sep = PictureChoices::Separator;
  for (int row = 1; row <= PictureChoices::DateRows; ++row) {
    // The month-name rows' example texts write "Oct" (and row 3 a blank after its comma) where the
    // printed forms have "OCT 31,1959": those texts are the translators', not computed.
    if (row == 3 || row == 7 || row == 8) continue;
    for (Sep sep : {Sep::Default, Sep::Period, Sep::Space, Sep::Comma}) {
      PictureChoices c;
      c.changeType(Type::Date);
      c.dateRow = row, c.separator = sep, c.leadingZero = true;
      // Assigning the fields does not go through a setter, so the picture is built explicitly
      // before it is read.
      c.build();
      SCOPED_TRACE(c.picture().toStdString());
      EXPECT_EQ(rt::formatPicture(day, c.picture()).toStdString(), c.example().toStdString());
    }
  }
  for (int row = 1; row <= PictureChoices::TimeRows; ++row)
    for (Sep sep : {Sep::Default, Sep::Dash, Sep::Space}) {
      PictureChoices c;
      c.changeType(Type::Time);
      c.timeRow = row, c.separator = sep;
      c.build();
      SCOPED_TRACE(c.picture().toStdString());
      EXPECT_EQ(rt::formatPicture(time, c.picture()).toStdString(), c.example().toStdString());
    }
}

TEST(PictureChoices, ChangingTheTypeStartsFromItsDefaultsAndManualKeepsThePicture) {
  PictureChoices c;
  c.open(QStringLiteral("@N-9.2"));
  c.changeType(Type::Manual);
  EXPECT_EQ(c.picture(), QStringLiteral("@N-9.2"));
  EXPECT_EQ(c.example(), QStringLiteral("-<,<<#.##"));
  c.setManualPicture(QStringLiteral("@P(###)PB"));
  // For a pattern picture the example is the part between the two P marks, without the trailing B.
  EXPECT_EQ(c.example(), QStringLiteral("(###)"));
  // A typed picture with a type mark is written in that type's normal form; the type stays Manual.
  c.setManualPicture(QStringLiteral("@n~EUR~6.2"));
  EXPECT_EQ(c.type, Type::Manual);
  EXPECT_EQ(c.picture(), QStringLiteral("@N~EUR~6.2"));
  c.changeType(Type::Date);
  EXPECT_EQ(c.picture(), QStringLiteral("@D1"));
  c.changeType(Type::Numeric);
  // The earlier "-9.2" is not remembered: coming back to Numeric by way of Date starts from the
  // defaults.
  EXPECT_EQ(c.picture(), QStringLiteral("@N20.2"));
  c.setFilling(PictureChoices::Fill::Space);
  EXPECT_EQ(c.picture(), QStringLiteral("@N_20.2"));
  c.grouping = PictureChoices::Grouping::Period;
  c.setFilling(PictureChoices::Fill::Zero);
  // Zero filling allows no separators between digit groups, so the Period chosen just before is
  // dropped.
  EXPECT_EQ(c.grouping, PictureChoices::Grouping::Default);
  c.changeType(Type::String);
  EXPECT_EQ(c.picture(), QStringLiteral("@S20"));
}

TEST(PictureEditor, SilentUseNormalisesAndFillsTheExampleToItsLength) {
  QString example;
  // The last argument, true, runs the editor without a dialog. The example is fitted to the length
  // given: nine characters get three blanks to make 12, and the 30 of the next call are cut to 10.
  EXPECT_EQ(runPictureEditor(QStringLiteral("@N9.2"), 12, example, true), QStringLiteral("@N9.2"));
  EXPECT_EQ(example, QStringLiteral("<<,<<#.##   "));
  EXPECT_EQ(runPictureEditor(QStringLiteral("@s30"), 10, example, true), QStringLiteral("@S30"));
  EXPECT_EQ(example, QString(10, QLatin1Char('$')));
}

TEST(PictureEditor, OkReturnsTheBuiltPictureAndCancelTheOneHandedIn) {
  QString example = QStringLiteral("untouched");
  rt::test::onNextModal([](QDialog* d) {
    auto* type = d->findChild<QComboBox*>(QStringLiteral("PictureType"));
    // The item is chosen by its position, which follows the Type values, so the test does not
    // depend on the wording of the list.
    rt::test::choose(d, QStringLiteral("PictureType"), type->itemText(int(Type::Date)));
    // List rows count from 0 while date rows count from 1, so row 5 here is date row 6.
    d->findChild<QListWidget*>(QStringLiteral("DateFormat"))->setCurrentRow(5);
    d->findChild<QListWidget*>(QStringLiteral("Separator"))->setCurrentRow(1);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("Example"))->text(), QStringLiteral("31.10.1959"));
    rt::test::click(d, QStringLiteral("Cancel"));
  });
  // Cancel gives back the text exactly as handed in, with its small n, not the normal form, and
  // leaves the example alone.
  EXPECT_EQ(runPictureEditor(QStringLiteral("@n9.2"), 50, example, false), QStringLiteral("@n9.2"));
  EXPECT_EQ(example, QStringLiteral("untouched"));

  rt::test::onNextModal([](QDialog* d) {
    auto* type = d->findChild<QComboBox*>(QStringLiteral("PictureType"));
    rt::test::choose(d, QStringLiteral("PictureType"), type->itemText(int(Type::Manual)));
    // Switching to Manual carries the numeric picture over, already in normal form.
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("ManualPicture"))->text(), QStringLiteral("@N9.2"));
    rt::test::type(d, QStringLiteral("ManualPicture"), QStringLiteral("@P<<#P"));
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("Example"))->text(), QStringLiteral("<<#"));
    rt::test::click(d, QStringLiteral("OK"));
  });
  EXPECT_EQ(runPictureEditor(QStringLiteral("@n9.2"), 5, example, false), QStringLiteral("@P<<#P"));
  // The three-character example is filled with blanks to the requested length of 5.
  EXPECT_EQ(example, QStringLiteral("<<#  "));
}

}  // namespace
}  // namespace bandlay
