#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "designer/PictureEditor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"
#include "runtime/values/Value.h"

namespace bandlay::test {
namespace {

using E = PictureElements;

struct NumberCase {
  int size, places;
  E::Sign sign;
  E::Fill fill;
  E::Grouping grouping;
  E::Decimal decimal;
  const char *prefix, *suffix;
  bool blank;
  const char *picture, *example;
};

TEST(PictureEditor, NumbersBuildTheirNormalFormAndExampleAndParseBack) {
  const char grave[] = {char(96), 0};
  const QString commaPicture = QStringLiteral("@N12") + grave + QStringLiteral("2");
  const std::vector<NumberCase> cases = {
      {20, 2, E::Sign::None, E::Fill::None, E::Grouping::Default, E::Decimal::Period, "", "", false, "@N20.2", "<,<<<,<<<,<<<,<<#.##"},
      {9, 2, E::Sign::Leading, E::Fill::None, E::Grouping::Default, E::Decimal::Period, "", "", false, "@N-9.2", "-<,<<#.##"},
      {9, 2, E::Sign::None, E::Fill::Zero, E::Grouping::Default, E::Decimal::Period, "", "", false, "@N09.2", "######.##"},
      {9, 2, E::Sign::None, E::Fill::Asterisk, E::Grouping::Default, E::Decimal::Period, "", "", false, "@N*9.2", "*<<<<#.##"},
      {9, 2, E::Sign::None, E::Fill::None, E::Grouping::Default, E::Decimal::Period, "$", " kr", false, "@N~$~9.2~ kr~", "$<#.## kr"},
      {12, 2, E::Sign::None, E::Fill::None, E::Grouping::Default, E::Decimal::Comma, "", "", false, nullptr, "<.<<<.<<#,##"},
      {9, 2, E::Sign::None, E::Fill::None, E::Grouping::Default, E::Decimal::None, "", "", false, "@N9V2", "<<<,<<###"},
      {10, 0, E::Sign::None, E::Fill::None, E::Grouping::Default, E::Decimal::Period, "", "", false, "@N10.0", "<<,<<<,<<#"},
      {12, 2, E::Sign::Trailing, E::Fill::None, E::Grouping::Space, E::Decimal::Period, "", "", true, "@N12_.2-B", "<<<< <<#.##-"},
  };
  for (const NumberCase& c : cases) {
    E e;
    e.type = E::Type::Numeric;
    e.size = c.size;
    e.places = c.places;
    e.sign = c.sign;
    e.fill = c.fill;
    e.grouping = c.grouping;
    e.decimal = c.decimal;
    e.prefix = c.prefix;
    e.suffix = c.suffix;
    e.blankWhenZero = c.blank;
    e.build();
    const QString picture = c.picture ? QString::fromLatin1(c.picture) : commaPicture;
    EXPECT_EQ(e.picture, picture);
    EXPECT_EQ(e.example, c.example) << c.example;
    E back;
    back.open(picture);
    EXPECT_EQ(back.type, E::Type::Numeric);
    EXPECT_EQ(back.picture, picture);
    EXPECT_EQ(back.example, c.example);
    EXPECT_EQ(back.prefix, c.prefix);
    EXPECT_EQ(back.suffix, c.suffix);
    EXPECT_EQ(back.sign, c.sign);
    EXPECT_EQ(back.decimal, c.decimal);
  }
}

TEST(PictureEditor, PicturesOpenInTheirNormalForm) {
  const std::vector<std::tuple<const char*, E::Type, const char*, const char*>> cases = {
      {"@n9.2", E::Type::Numeric, "@N9.2", "<<,<<#.##"},
      {"@N", E::Type::Numeric, "@N20.2", "<,<<<,<<<,<<<,<<#.##"},
      {"", E::Type::String, "@S20", "$$$$$$$$$$$$$$$$$$$$"},
      {"@s5", E::Type::String, "@S5", "$$$$$"},
      {"@d06.b", E::Type::Date, "@D06.B", "31.10.1959"},
      {"@D", E::Type::Date, "@D1", "10/31/59"},
      {"@t4_", E::Type::Time, "@T4_", "11 30 45"},
      {"@T", E::Type::Time, "@T1", "11:30"},
      {"@P###P", E::Type::Manual, "@P###P", ""},
  };
  for (const auto& [in, type, picture, example] : cases) {
    E e;
    e.open(in);
    EXPECT_EQ(e.type, type) << in;
    EXPECT_EQ(e.picture, picture) << in;
    EXPECT_EQ(e.example, example) << in;
  }
  E d;
  d.open("@D06.B");
  EXPECT_EQ(d.dateRow, 6);
  EXPECT_EQ(d.separator, E::Separator::Period);
  EXPECT_TRUE(d.leadingZero);
  EXPECT_TRUE(d.blankWhenZero);
}

// The list's examples are translatable texts; the runtime prints month names in capitals and without the
// blank after the comma, so letter case and blanks are left out of the comparison.
QString folded(QString s) { return s.remove(QLatin1Char(' ')).toUpper(); }

TEST(PictureEditor, DateAndTimeExamplesAreWhatTheRuntimePrints) {
  const rt::Value day(qint64(rt::dayNumber(1959, 10, 31)));
  const rt::Value time(qint64(rt::timeValue(11, 30, 45)));
  for (int row = 1; row <= E::DateRows; ++row)
    for (E::Separator s : {E::Separator::Default, E::Separator::Period, E::Separator::Dash, E::Separator::Space, E::Separator::Comma}) {
      E e;
      e.type = E::Type::Date;
      e.dateRow = row;
      e.separator = s;
      e.build();
      EXPECT_EQ(folded(rt::formatPicture(day, e.picture)), folded(e.example)) << e.picture.toStdString();
    }
  for (int row = 1; row <= E::TimeRows; ++row) {
    E e;
    e.type = E::Type::Time;
    e.timeRow = row;
    e.build();
    EXPECT_EQ(folded(rt::formatPicture(time, e.picture)), folded(e.example)) << e.picture.toStdString();
  }
}

TEST(PictureEditor, TypeChangesAndManualPictures) {
  E e;
  e.open("@N9.2");
  e.changeType(E::Type::Manual);
  EXPECT_EQ(e.picture, "@N9.2");
  e.changeType(E::Type::Date);
  EXPECT_EQ(e.picture, "@D1");
  e.changeType(E::Type::Manual);
  e.picture = "@P###P";
  e.parse();
  EXPECT_EQ(e.example, "###");
  e.picture = "@n-9.2";
  e.parse();
  EXPECT_EQ(e.type, E::Type::Manual);
  EXPECT_EQ(e.picture, "@N-9.2");
}

TEST(PictureEditor, SilentUseFillsTheExampleBuffer) {
  QString example;
  EXPECT_EQ(PictureEditor("@N9.2", 12, example, true), "@N9.2");
  EXPECT_EQ(example, "<<,<<#.##   ");
}

TEST(PictureEditor, TheWindowBuildsAsTheUserChooses) {
  QString example = "untouched";
  rt::test::onNextModal([](QDialog* w) {
    EXPECT_EQ(w->windowTitle(), "Field picture format");
    auto* type = w->findChild<QComboBox*>("Type");
    type->setCurrentIndex(2);
    emit type->activated(2);
    w->findChild<QListWidget*>("DateFormats")->setCurrentRow(5);
    EXPECT_EQ(w->findChild<QLineEdit*>("Picture")->text(), "@D6");
    EXPECT_EQ(w->findChild<QLineEdit*>("Example")->text(), "31/10/1959");
    rt::test::click(w, "OK");
  });
  EXPECT_EQ(PictureEditor("@N9.2", 10, example, false), "@D6");
  EXPECT_EQ(example, "31/10/1959");
  rt::test::onNextModal([](QDialog* w) { rt::test::click(w, "Cancel"); });
  EXPECT_EQ(PictureEditor("@n9.2", 10, example, false), "@n9.2");
  EXPECT_EQ(example, "31/10/1959");
}

}  // namespace
}  // namespace bandlay::test
