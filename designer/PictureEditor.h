#pragma once
// The picture editor: a display picture composed from choices (text, number, date, time) or typed as it
// is (manual), with an example of what it prints.
//
//   QString example;
//   QString picture = bandlay::PictureEditor("@n9.2", 50, example, true);   // "@N9.2", "<<,<<#.##" padded
//
// PictureElements holds the choices and builds the picture and its example from them; parse() reads a
// picture back into them, so every picture the editor hands out is in one normal form.
#include <QString>

namespace bandlay {

class PictureElements {
 public:
  enum class Type { String, Numeric, Date, Time, Manual };
  enum class Sign { None, Leading, Trailing };
  enum class Fill { None, Space, Asterisk, Zero };
  enum class Grouping { Default, Period, Space, Hyphen };
  enum class Decimal { None, Period, Comma };
  enum class Separator { Default = 1, Period, Dash, Space, Comma };

  static constexpr int MaxPicture = 40;
  static constexpr int DateRows = 16;
  static constexpr int TimeRows = 6;

  // The type a picture's second character names.
  static Type typeOf(const QString& picture);
  // The format and example of a row of the date or time list (1-based), as the designer texts give them.
  static QString dateFormat(int row);
  static QString dateExample(int row);
  static QString timeFormat(int row);
  static QString timeExample(int row);

  // Opens a picture: its type, its elements, and the picture and example rebuilt in normal form; a blank
  // picture opens as "@S20", a manual one as it is with a blank example.
  void open(const QString& picture);
  // A new type chosen: a type other than Manual starts from its defaults, Manual keeps the picture.
  void changeType(Type type);
  // Builds picture and example again from the elements (after any change of one).
  void build();
  // Parses the picture by the current type into the elements, then builds (Manual: parses by the
  // picture's own type mark when it has one, else makes the example of the bare picture).
  void parse();
  // Back to the defaults of the number elements.
  void reset();

  Type type = Type::String;
  int size = 20;
  int places = 0;
  Sign sign = Sign::None;
  Fill fill = Fill::None;
  Grouping grouping = Grouping::Default;
  Decimal decimal = Decimal::Period;
  QString prefix, suffix;
  bool blankWhenZero = false;
  bool leadingZero = false;
  int dateRow = 1;
  int timeRow = 1;
  Separator separator = Separator::Default;

  QString picture;
  QString example;

 private:
  void parseNumeric(const QString& p);
  void parseDateTime(const QString& p);
  void buildNumeric();
  void buildDateTime(const QString& mark, int row, const QString& rowExample, QChar replaced);
};

// The editor: silent computes the normal form and its example only; otherwise the user edits in the window
// (Cancel returns the picture handed in and leaves the example alone).
QString PictureEditor(const QString& picture, int exampleLength, QString& example, bool silent);

}  // namespace bandlay
