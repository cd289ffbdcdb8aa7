#pragma once
// Display pictures: the one place that knows their syntax.
//
// A picture is a type letter, optionally preceded by "@", and the letter's own elements; the letter is
// read in either case, blanks around the picture are ignored.
//
//   S<n>                 text of n characters ("@s30", "s20", "@S1000")
//   N[~pre~][-][fill]<size>[group][dec<places>][-][~suf~][B]
//                        numbers ("@n3", "@N02", "@n-13", "@n_4b", "n4b", "@N12_.2-B", "@N~$~9.2~ kr~"):
//                        fill 0 zeros, _ blanks, * asterisks (a fill turns grouping off); group . _ - after
//                        the size (default ",", or "." with a decimal comma; only from 5 places up);
//                        dec "." point, "`" comma, "V" implied; "-" before the size is a leading sign,
//                        after it a trailing one; the size counts every character shown; without a
//                        size the picture is N20.2
//   D[0]<form>[sep][B]   dates, forms 1-16 below, 17 and 18 the system's short and long date
//   T[0]<form>[sep][B]   times, forms 1-6 below, 7 the system's short time
//   P<pattern>P[B]       patterns ("@p(<)p", "p(<<#)pb", "pPage <<<#p"): "<" a digit place that shows
//                        a blank for a leading zero, "#" a digit place, anything else itself; K as P
//
// Date forms: 1 mm/dd/yy, 2 mm/dd/yyyy, 3 MMM dd,yyyy, 4 Month dd, yyyy, 5 dd/mm/yy, 6 dd/mm/yyyy,
// 7 dd MMM yy, 8 dd MMM yyyy, 9 yy/mm/dd, 10 yyyy/mm/dd, 11 yymmdd, 12 yyyymmdd, 13 mm/yy, 14 mm/yyyy,
// 15 yy/mm, 16 yyyy/mm. Time forms: 1 hh:mm, 2 hhmm, 3 hh:mmXM, 4 hh:mm:ss, 5 hhmmss, 6 hh:mm:ssXM.
// The separator ("." "-" "_" for a blank, "`" for a comma) replaces "/" in a date and ":" in a time; the
// system forms keep their own. Without the leading-zero "0", the first number of a form with separators
// drops its leading zero ("9:05:00", "5/03/59"); the other numbers always have two digits.
//
// Formatting: numbers fill their width, right-aligned, and patterns keep their layout; either is widened
// rather than cut when the value needs more places, and a number shows its "-" even without a sign
// place (patterns show no sign). Text is cut to its width; dates and times are as long as their form.
// "B" gives an empty text for zero; without it day 0 shows as 28 December 1800 and time 0 as midnight.
// A malformed picture or a value no form can show gives an empty text.
//
// Deformatting reads what a user types into an entry with the picture: "1,234", "-5", "3:45" (hours and
// minutes), "1:02:03", "11:30PM", "1130", dates in any form with any separators, month names, a missing
// year taken as this year, two-digit years as expandYear() places them. Blank or unreadable text gives 0
// (an empty text for text pictures).
#include <QString>

#include "runtime/values/Value.h"

namespace rt {

class Picture {
 public:
  enum class Kind { Invalid, Text, Number, Date, Time, Pattern };
  enum class Sign { None, Leading, Trailing };
  enum class Fill { None, Space, Asterisk, Zero };
  enum class Grouping { Default, Period, Space, Hyphen };
  enum class Decimal { Implied, Period, Comma };

  // The most characters a text picture shows, and the most places of a number picture.
  static constexpr int MaxTextWidth = 65535;
  static constexpr int MaxNumberSize = 255;
  static constexpr int MaxPlaces = 99;

  Picture() = default;
  explicit Picture(const QString& text);

  // False for a text or number picture that asks for more characters or places than a picture can have
  // ("@s999999999", "@n300"); pictures of other types are not judged.
  static bool withinLimits(const QString& text);
  // The picture with an oversized text width cut to MaxTextWidth ("@s999999999" gives "@s65535").
  static QString clamped(const QString& text);

  Kind kind() const { return kind_; }
  bool isValid() const { return kind_ != Kind::Invalid; }
  // 'S', 'N', 'D', 'T', 'P' or 'K' in upper case; a null character for an invalid picture.
  QChar typeLetter() const { return letter_; }
  // The number of characters the picture shows (the longest form for dates and times).
  int width() const;
  bool blankWhenZero() const { return blank_; }

  // Number elements.
  int places() const { return places_; }
  Sign sign() const { return sign_; }
  Fill fill() const { return fill_; }
  Grouping grouping() const { return grouping_; }
  Decimal decimal() const { return decimal_; }
  QString prefix() const { return prefix_; }
  QString suffix() const { return suffix_; }

  // Date and time elements: the form number, the leading-zero mark and the separator character as
  // written in the picture (a null character for the form's own).
  int form() const { return form_; }
  bool leadingZero() const { return leadingZero_; }
  QChar separator() const { return separator_; }

  // Pattern elements: the text between the type letter and its closing letter.
  QString pattern() const { return pattern_; }

  QString format(const Value& value) const;
  Value deformat(const QString& text) const;
  // Whether typed text reads through the picture: blank text does (it is no value); a number picture
  // needs a number, a date picture a day of the calendar, a time picture a time of day; text and pattern
  // pictures read anything.
  bool fits(const QString& text) const;

 private:
  void parseNumber(const QString& body);
  void parseDateOrTime(const QString& body, int lastForm);
  void parsePattern(const QString& body);

  Kind kind_ = Kind::Invalid;
  QChar letter_;
  int size_ = 0;
  bool blank_ = false;
  int places_ = 0;
  Sign sign_ = Sign::None;
  Fill fill_ = Fill::None;
  Grouping grouping_ = Grouping::Default;
  Decimal decimal_ = Decimal::Period;
  QString prefix_;
  QString suffix_;
  int form_ = 0;
  bool leadingZero_ = false;
  QChar separator_;
  QString pattern_;
};

// A value shown through a picture; an empty picture shows the value's plain text.
QString formatPicture(const Value& value, const QString& picture);

// Typed text read through a picture; an empty picture keeps the text as it is.
Value deformatPicture(const QString& text, const QString& picture);

// Whether typed text reads through a picture (Picture::fits); an empty picture reads anything.
bool fitsPicture(const QString& text, const QString& picture);

}  // namespace rt
