#pragma once
// The display picture of a Field control composed from choices, with an example of what it prints.
//
//   PictureChoices c;
//   c.open("@n9.2");           // type Numeric, size 9, places 2; c.picture() == "@N9.2"
//   c.sign = Sign::Leading;  c.build();   // "@N-9.2", example "-<,<<#.##"
//
// Pictures are at most 40 characters. "@S", "@N", "@D" and "@T" pictures are read into their elements
// and written back in one normal form; any other picture is Manual and stays as typed.
#include <QString>

#include "runtime/values/Picture.h"

namespace bandlay {

class PictureChoices {
 public:
  enum class Type { String, Numeric, Date, Time, Manual };
  using Sign = rt::Picture::Sign;
  using Fill = rt::Picture::Fill;
  using Grouping = rt::Picture::Grouping;
  using Decimal = rt::Picture::Decimal;  // Implied: no decimal point shown
  enum class Separator { Default, Period, Dash, Space, Comma };

  static constexpr int MaxLength = 40;
  static constexpr int DateRows = 16;
  static constexpr int TimeRows = 6;

  Type type = Type::String;
  int size = 20;    // 1 to 255
  int places = 2;   // 0 to 99
  Sign sign = Sign::None;
  Fill filling = Fill::None;
  Grouping grouping = Grouping::Default;
  Decimal decimal = Decimal::Period;
  QString prefix, suffix;
  bool blankWhenZero = false;
  bool leadingZero = false;
  int dateRow = 1;  // 1 to DateRows
  int timeRow = 1;  // 1 to TimeRows
  Separator separator = Separator::Default;

  // Takes the picture handed in: its type follows from its type mark, its elements are read and the
  // picture written again in normal form. A blank picture becomes "@S20".
  void open(const QString& picture);
  // Another type chosen: a new type starts from its defaults ("@S20", "@N20.2", "@D1", "@T1"); Manual
  // keeps the picture as it was.
  void changeType(Type to);
  // The Manual picture typed.
  void setManualPicture(const QString& picture);
  // The filling chosen: any filling but None turns the grouping off.
  void setFilling(Fill f);
  // Writes the picture and its example from the elements.
  void build();

  QString picture() const { return picture_; }
  QString example() const { return example_; }

  // The date and time lists: a row's format and example in the designer's texts.
  static QString dateFormat(int row);
  static QString dateExample(int row);
  static QString timeFormat(int row);
  static QString timeExample(int row);
  static QString separatorName(Separator s);

 private:
  void resetElements();
  void parse(Type as);
  void parseString();
  void parseNumeric();
  void parseDateOrTime(int rows, int& row);
  void buildNumeric();
  void buildDateOrTime(QChar mark, int row, const QString& rowExample, QChar replaced);
  void buildManual();

  QString picture_;
  QString example_;
};

// The editor as the designer calls it: `silent` only normalises the picture and puts its example into
// `example` (cut or padded to `exampleLength`); otherwise the window "Field picture format" lets the user
// compose it, and Cancel gives back the picture handed in with `example` untouched.
QString PictureEditor(const QString& picture, int exampleLength, QString& example, bool silent);

}  // namespace bandlay
