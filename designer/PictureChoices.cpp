/*
 * Translates between a display picture such as "@N10.2" and the separate elements a user can
 * choose, and makes a sample text showing how the picture looks. Opening a picture or changing its
 * type parses it into elements; build then writes the picture again from them, so equivalent
 * spellings end up in one normal form. The parsers and builders mirror each other, so the order in
 * which marks are written is the order in which they are read. A manual picture passes through the
 * same parser when its letter is a known one, and otherwise stays as typed.
 */
#include <algorithm>

#include "designer/DesignerTexts.h"
#include "designer/PictureEditor.h"
#include "runtime/values/Text.h"

namespace bandlay {

namespace {
// The position in the list is the number in the picture: row 6, "dd/mm/yyyy", is "@D6". Rows
// therefore cannot be reordered, and the strings are also part of the keys under which the texts
// are looked up. The time rows work the same way.
const char* const DateRowTexts[PictureChoices::DateRows][2] = {
    {"mm/dd/yy", "10/31/59"},          {"mm/dd/yyyy", "10/31/1959"},     {"mmm dd, yyyy", "Oct 31, 1959"},
    {"mmmmmmmmm dd, yyyy", "October 31, 1959"}, {"dd/mm/yy", "31/10/59"}, {"dd/mm/yyyy", "31/10/1959"},
    {"dd mmm yy", "31 Oct 59"},        {"dd mmm yyyy", "31 Oct 1959"},   {"yy/mm/dd", "59/10/31"},
    {"yyyy/mm/dd", "1959/10/31"},      {"yymmdd", "591031"},             {"yyyymmdd", "19591031"},
    {"mm/yy", "10/59"},                {"mm/yyyy", "10/1959"},           {"yy/mm", "59/10"},
    {"yyyy/mm", "1959/10"}};
const char* const TimeRowTexts[PictureChoices::TimeRows][2] = {{"hh:mm", "11:30"},     {"hhmm", "1130"},
                                                               {"hh:mmXM", "11:30AM"}, {"hh:mm:ss", "11:30:45"},
                                                               {"hhmmss", "113045"},   {"hh:mm:ssXM", "11:30:45AM"}};

using Separator = PictureChoices::Separator;
// The character a separator puts into the picture, and the one it shows in the example.
QChar pictureMark(Separator s) {
  switch (s) {
    case Separator::Period: return QLatin1Char('.');
    case Separator::Dash: return QLatin1Char('-');
    case Separator::Space: return QLatin1Char('_');
    case Separator::Comma: return QLatin1Char('`');
    case Separator::Default: break;
  }
  return {};
}
QChar exampleMark(Separator s) {
  switch (s) {
    case Separator::Space: return QLatin1Char(' ');
    case Separator::Comma: return QLatin1Char(',');
    default: return pictureMark(s);
  }
}

QString rowText(const char* keyPrefix, const char* text) {
  return DesignerText(QLatin1String(keyPrefix) + QLatin1String(text));
}

// The number formed by all digits from the third character on.
int digitsFrom3(const QString& p) {
  qint64 n = 0;
  for (int i = 2; i < p.size(); ++i)
    if (p[i].isDigit()) n = std::min<qint64>(n * 10 + p[i].digitValue(), 1000000);
  return int(n);
}
}  // namespace

// Rows count from 1, here and in the three functions below; a row must lie within its list, as
// parseDateOrTime makes sure.
QString PictureChoices::dateFormat(int row) { return rowText("PictureDate ", DateRowTexts[row - 1][0]); }
QString PictureChoices::dateExample(int row) { return rowText("PictureExample ", DateRowTexts[row - 1][1]); }
QString PictureChoices::timeFormat(int row) { return rowText("PictureTime ", TimeRowTexts[row - 1][0]); }
QString PictureChoices::timeExample(int row) { return rowText("PictureExample ", TimeRowTexts[row - 1][1]); }
QString PictureChoices::separatorName(Separator s) {
  // Indexed by the enum value, so the order has to be that of Separator.
  static const char* const keys[] = {"PictureTimeSepDefault", "PictureTimeSepPeriod", "PictureTimeSepDash",
                                     "PictureTimeSepSpace", "PictureTimeSepComma"};
  return DesignerText(QLatin1String(keys[int(s)]));
}

// Clears only what parseNumeric sets when it meets a mark. Sizes, rows, separator and the two
// flags are left alone, because the parsers assign those each time.
void PictureChoices::resetElements() {
  prefix.clear();
  suffix.clear();
  sign = Sign::None;
  filling = Fill::None;
  grouping = Grouping::Default;
  decimal = Decimal::Period;
}

void PictureChoices::open(const QString& picture) {
  picture_ = rt::clip(rt::cut(picture, MaxLength));
  example_.clear();
  // A blank picture opens as a string of 20 characters, "@S20".
  if (picture_.trimmed().isEmpty()) {
    type = Type::String;
    size = 20;
    build();
    return;
  }
  // The type is decided by the second character alone. With any other letter the picture is kept
  // as given, and the example stays empty until setManualPicture builds one.
  const QChar mark = picture_.size() > 1 ? picture_[1].toUpper() : QChar();
  type = mark == QLatin1Char('N')   ? Type::Numeric
         : mark == QLatin1Char('D') ? Type::Date
         : mark == QLatin1Char('T') ? Type::Time
         : mark == QLatin1Char('S') ? Type::String
                                    : Type::Manual;
  resetElements();
  if (type != Type::Manual) parse(type);
}

void PictureChoices::changeType(Type to) {
  if (to != type) {
    // Going to Manual keeps the picture as a starting point for editing. Any other change empties
    // it, so the parser falls back on its defaults: "@S20", "@N20.2", or the first date or time
    // row.
    if (to != Type::Manual) picture_.clear(), example_.clear();
    resetElements();
    type = to;
  }
  if (type == Type::Manual) return;
  parse(type);
}

// Meant for type Manual: under any other type, build would write the picture from the elements and
// the text given here would be lost.
void PictureChoices::setManualPicture(const QString& picture) {
  picture_ = rt::clip(rt::cut(picture, MaxLength));
  build();
}

void PictureChoices::setFilling(Fill f) {
  filling = f;
  // Filling and grouping exclude each other; parseNumeric applies the same rule at its end.
  if (filling != Fill::None) grouping = Grouping::Default;
  build();
}

void PictureChoices::parse(Type as) {
  // Each parser only fills in elements. The build that follows turns them into the normal form and
  // the example.
  switch (as) {
    case Type::String: parseString(); break;
    case Type::Numeric: parseNumeric(); break;
    case Type::Date: parseDateOrTime(DateRows, dateRow); break;
    case Type::Time: parseDateOrTime(TimeRows, timeRow); break;
    case Type::Manual: return;
  }
  build();
}

void PictureChoices::parseString() {
  const int n = digitsFrom3(picture_);
  // The size element holds 1 to 255: a larger size is taken at its most.
  size = n == 0 ? 20 : std::min(n, 255);
}

// Walks the picture with a state: 0 at the start, 1 inside the prefix, 2 after it, 3 in the size,
// 4 in the decimal places, 5 inside the suffix, 6 after it. The state decides what a mark means.
// In "@N~$~-10.2" the tildes enclose the prefix "$", the minus in state 2 is a leading sign, 10 is
// the size, and the point leads to 2 places. Marks that do not occur set nothing, so elements of
// an earlier picture have to be reset beforehand.
void PictureChoices::parseNumeric() {
  int state = 0, opening = 0;
  size = places = 0;
  blankWhenZero = false;
  const QString& p = picture_;
  for (int i = 2; i < p.size(); ++i) {
    const QChar c = p[i].toUpper();
    // Inside a prefix or suffix everything up to the closing tilde is plain text, so digits and
    // signs there are not interpreted.
    if (state == 1 || state == 5) {
      if (c != QLatin1Char('~')) continue;
      if (state == 1) prefix = p.mid(3, i - 3), state = 2;
      else suffix = p.mid(opening + 1, i - opening - 1), state = 6;
      continue;
    }
    const char ch = c.toLatin1();
    if (ch >= '1' && ch <= '9') {
      if (state == 4) places = places * 10 + (ch - '0');
      else state = 3, size = size * 10 + (ch - '0');
      continue;
    }
    switch (ch) {
      case '~':
        if (state == 0) state = 1;
        else if (state == 3 || state == 4) state = 5, opening = i;
        break;
      case '-':
        // Directly after the size a minus is the grouping mark; before the size it is a leading
        // sign, and after the decimal mark a trailing one.
        if (state == 3) grouping = Grouping::Hyphen;
        else if (state == 0 || state == 2) sign = Sign::Leading;
        else sign = Sign::Trailing;
        break;
      case '0':
        // A zero counts as a digit only once a size or places have begun. In "@N010.2" the first
        // zero is the filling and the second belongs to the size 10.
        if (state == 3) size *= 10;
        else if (state == 4) places *= 10;
        else filling = Fill::Zero;
        break;
      case '_':
        if (state >= 3) grouping = Grouping::Space;
        else filling = Fill::Space;
        break;
      case '*': filling = Fill::Asterisk; break;
      case '.': {
        // A point right before another decimal mark is the grouping. In "@N12..2" the first point
        // groups and the second starts the places.
        const QChar next = i + 1 < p.size() ? p[i + 1].toUpper() : QChar();
        if (next == QLatin1Char('.') || next == QLatin1Char('`') || next == QLatin1Char('V')) grouping = Grouping::Period;
        else decimal = Decimal::Period, state = 4;
        break;
      }
      case '`': decimal = Decimal::Comma, state = 4; break;
      case 'V': decimal = Decimal::Implied, state = 4; break;
      case 'B': blankWhenZero = true; break;
      default: break;
    }
  }
  size = std::min(size, 255);
  places = std::min(places, 99);
  // Without a size, both defaults apply, even if places were given.
  if (size == 0) size = 20, places = 2;
  if (filling != Fill::None) grouping = Grouping::Default;
}

void PictureChoices::parseDateOrTime(int rows, int& row) {
  QString p = picture_;
  leadingZero = p.size() > 2 && p[2] == QLatin1Char('0');
  blankWhenZero = p.endsWith(QLatin1Char('B'), Qt::CaseInsensitive) && p.size() > 2;
  // The B stands behind the separator, so it has to go before the last character can be looked at.
  // "@D06-B" gives a leading zero, blank when zero, a dash and row 6.
  if (blankWhenZero) p.chop(1);
  const QChar last = p.size() > 2 ? p.back() : QChar();
  separator = last == QLatin1Char('.')   ? Separator::Period
              : last == QLatin1Char('-') ? Separator::Dash
              : last == QLatin1Char('_') ? Separator::Space
              : last == QLatin1Char('`') ? Separator::Comma
                                         : Separator::Default;
  // A form the lists do not hold (the system's own forms among them) starts at the first row.
  row = digitsFrom3(p);
  if (row < 1 || row > rows) row = 1;
}

void PictureChoices::build() {
  switch (type) {
    case Type::String:
      picture_ = QStringLiteral("@S") + QString::number(size);
      example_ = QString(size, QLatin1Char('$'));
      break;
    case Type::Numeric: buildNumeric(); break;
    case Type::Date: buildDateOrTime(QLatin1Char('D'), dateRow, dateExample(dateRow), QLatin1Char('/')); break;
    case Type::Time: buildDateOrTime(QLatin1Char('T'), timeRow, timeExample(timeRow), QLatin1Char(':')); break;
    case Type::Manual: buildManual(); break;
  }
  // Fillings, prefixes and large sizes can make either text long, so both are cut to the limit at
  // the end.
  picture_ = rt::cut(picture_, MaxLength);
  example_ = rt::cut(example_, MaxLength);
}

void PictureChoices::buildNumeric() {
  const QString pre = rt::clip(prefix), suf = rt::clip(suffix);
  const bool leading = sign == Sign::Leading, trailing = sign == Sign::Trailing;
  const bool point = decimal != Decimal::Implied;

  QString p = QStringLiteral("@N");
  if (!pre.isEmpty()) p += QLatin1Char('~') + pre + QLatin1Char('~');
  if (leading) p += QLatin1Char('-');
  static const char* const fillMarks[] = {"", "_", "*", "0"};  // None, Space, Asterisk, Zero
  p += QLatin1String(fillMarks[int(filling)]);
  p += QString::number(size);
  static const char* const groupMarks[] = {"", ".", "_", "-"};  // Default, Period, Space, Hyphen
  p += QLatin1String(groupMarks[int(grouping)]);
  // The decimal mark and the places are written even for 0 places. A trailing minus then follows
  // the decimal mark, as in "@N10.0-", and is read back as a sign, not as hyphen grouping.
  p += decimal == Decimal::Implied ? QLatin1Char('V') : decimal == Decimal::Period ? QLatin1Char('.') : QLatin1Char('`');
  p += QString::number(places);
  if (trailing) p += QLatin1Char('-');
  if (!suf.isEmpty()) p += QLatin1Char('~') + suf + QLatin1Char('~');
  if (blankWhenZero) p += QLatin1Char('B');
  picture_ = p;

  // The size covers the whole field, so n is what remains for the digits before the decimal mark.
  // With prefix "$", a leading sign, size 10 and 2 places: 10 - 1 - 1 - 1 - 2 = 5. It can be
  // negative when the other parts take more than the size.
  const int n = size - int(pre.size()) - leading - (filling == Fill::Asterisk) - (point && places > 0) - places -
                trailing - int(suf.size());
  QString e = pre;
  if (leading) e += QLatin1Char('-');
  if (filling == Fill::Asterisk) e += QLatin1Char('*');
  const int head = int(e.size());
  if (filling == Fill::Zero) e += QString(std::max(n, 0), QLatin1Char('#'));
  else e += QString(std::max(n - 1, 0), QLatin1Char('<')) + QLatin1Char('#');
  if (filling == Fill::None) {
    static const char groupChars[] = {',', '.', ' ', '-'};  // Default, Period, Space, Hyphen
    // With a decimal comma, the default grouping mark becomes a point, so the two stay distinct.
    const QChar mark = grouping == Grouping::Default && decimal == Decimal::Comma ? QLatin1Char('.')
                                                                                  : QLatin1Char(groupChars[int(grouping)]);
    // Runs from the right, overwriting every fourth place so the length stays the same, and stops
    // while a digit place still remains before the mark. With "$-" in front and n = 5, "$-<<<<#"
    // becomes "$-<,<<#".
    for (int at = int(e.size()) - 3; at >= head + 2 && e[at - 1] == QLatin1Char('<'); at -= 4) e[at - 1] = mark;
  }
  if (places > 0) {
    if (decimal == Decimal::Period) e += QLatin1Char('.');
    else if (decimal == Decimal::Comma) e += QLatin1Char(',');
    e += QString(places, QLatin1Char('#'));
  }
  if (trailing) e += QLatin1Char('-');
  example_ = e + suf;
}

void PictureChoices::buildDateOrTime(QChar mark, int row, const QString& rowExample, QChar replaced) {
  picture_ = QLatin1Char('@') + mark + (leadingZero ? QStringLiteral("0") : QString()) + QString::number(row);
  if (separator != Separator::Default) picture_ += pictureMark(separator);
  if (blankWhenZero) picture_ += QLatin1Char('B');
  example_ = rowExample;
  // Shows the chosen separator in place of the usual one: row 6 with a dash gives "31-10-1959".
  // Rows without a separator, such as "591031", stay as they are.
  if (separator != Separator::Default) example_.replace(replaced, exampleMark(separator));
}

void PictureChoices::buildManual() {
  const QChar mark = picture_.size() > 1 ? picture_[1].toUpper() : QChar();
  const Type as = mark == QLatin1Char('S')   ? Type::String
                  : mark == QLatin1Char('D') ? Type::Date
                  : mark == QLatin1Char('T') ? Type::Time
                  : mark == QLatin1Char('N') ? Type::Numeric
                                             : Type::Manual;
  if (as != Type::Manual) {
    // Written again in normal form by its own type; the type list stays at Manual.
    resetElements();
    // parse ends in build, which switches on the type. The type is changed for that call, since
    // with Manual still set build would come straight back here. "@n10" is rewritten as "@N10.0"
    // in this way.
    type = as;
    parse(as);
    type = Type::Manual;
    return;
  }
  QString p = picture_;
  if (p.endsWith(QLatin1Char('B'), Qt::CaseInsensitive)) p.chop(1);
  // Takes off the two leading characters and the closing one, so "@P##-##P" shows as "##-##". With
  // three characters or fewer nothing lies between them, and the example is empty.
  example_ = p.size() > 3 ? p.mid(2, p.size() - 3) : QString();
}

}  // namespace bandlay
