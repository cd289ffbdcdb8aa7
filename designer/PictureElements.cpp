/*
 * Reads a display picture into its elements and writes picture and example back from them in one
 * normal form. open() and changeType() settle the type; parse() then reads the picture by the
 * rules of that type and ends in build(), which overwrites the picture just read. Parsers and
 * builders share one grammar, so a mark added to one needs its counterpart in the other. Under
 * Manual, a picture with the mark of another type is read by that type's rules while the type
 * stays Manual.
 */
#include "designer/PictureEditor.h"

#include "designer/DesignerTexts.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {
// The row number, counted from 1, is what a picture stores: "@D5" means dd/mm/yy. Moving or
// inserting rows would change the meaning of existing pictures. Both strings also serve as tails
// of text keys.
const char* const DateRowsText[][2] = {
    {"mm/dd/yy", "10/31/59"},         {"mm/dd/yyyy", "10/31/1959"}, {"mmm dd, yyyy", "Oct 31, 1959"},
    {"mmmmmmmmm dd, yyyy", "October 31, 1959"}, {"dd/mm/yy", "31/10/59"}, {"dd/mm/yyyy", "31/10/1959"},
    {"dd mmm yy", "31 Oct 59"},       {"dd mmm yyyy", "31 Oct 1959"}, {"yy/mm/dd", "59/10/31"},
    {"yyyy/mm/dd", "1959/10/31"},     {"yymmdd", "591031"},         {"yyyymmdd", "19591031"},
    {"mm/yy", "10/59"},               {"mm/yyyy", "10/1959"},       {"yy/mm", "59/10"},
    {"yyyy/mm", "1959/10"}};
const char* const TimeRowsText[][2] = {{"hh:mm", "11:30"},       {"hhmm", "1130"},     {"hh:mmXM", "11:30AM"},
                                       {"hh:mm:ss", "11:30:45"}, {"hhmmss", "113045"}, {"hh:mm:ssXM", "11:30:45AM"}};
constexpr QChar Grave(96);

QString translated(const char* prefix, const char* text) {
  return rt::clip(DesignerText(QString::fromLatin1(prefix) + QString::fromLatin1(text)));
}

// Joins all digits from the position on and skips other characters: "@D05-" from 2 gives 5.
// Without digits the result is 0.
int digitsFrom(const QString& p, int from) {
  int n = 0;
  for (int i = from; i < p.size(); ++i)
    if (p[i].isDigit()) n = n * 10 + p[i].digitValue();
  return n;
}

QChar separatorMark(PictureElements::Separator s) {
  switch (s) {
    case PictureElements::Separator::Period: return QLatin1Char('.');
    case PictureElements::Separator::Dash: return QLatin1Char('-');
    case PictureElements::Separator::Space: return QLatin1Char('_');
    case PictureElements::Separator::Comma: return Grave;
    // A null character means no mark: buildDateTime() then adds nothing and leaves the example as
    // it is.
    default: return {};
  }
}
}  // namespace

PictureElements::Type PictureElements::typeOf(const QString& picture) {
  switch (picture.size() > 1 ? picture[1].toUpper().toLatin1() : 0) {
    case 'N': return Type::Numeric;
    case 'D': return Type::Date;
    case 'T': return Type::Time;
    case 'S': return Type::String;
    default: return Type::Manual;
  }
}

// row is used as an index without a check, so it must lie within the table; parseDateTime() clamps
// the rows it reads.
QString PictureElements::dateFormat(int row) { return translated("PictureDate ", DateRowsText[row - 1][0]); }
QString PictureElements::dateExample(int row) { return translated("PictureExample ", DateRowsText[row - 1][1]); }
QString PictureElements::timeFormat(int row) { return translated("PictureTime ", TimeRowsText[row - 1][0]); }
QString PictureElements::timeExample(int row) { return translated("PictureExample ", TimeRowsText[row - 1][1]); }

// Clears what parseNumeric() sets only when it meets the mark and would otherwise keep from the
// last picture. Sizes, rows and flags are set by the parsers that use them.
void PictureElements::reset() {
  prefix.clear();
  suffix.clear();
  sign = Sign::None;
  fill = Fill::None;
  grouping = Grouping::Default;
  decimal = Decimal::Period;
}

void PictureElements::open(const QString& handedIn) {
  picture = handedIn.left(MaxPicture);
  if (rt::isBlank(picture)) {
    type = Type::String;
    size = 20;
    build();
    return;
  }
  type = typeOf(picture);
  reset();
  if (type == Type::Manual) {
    example.clear();
    return;
  }
  parse();
}

void PictureElements::changeType(Type t) {
  if (t != type) {
    if (t != Type::Manual) {
      // An empty picture makes parse() fall back to the defaults of the type, such as "@N20.2" or
      // "@D1". For Manual the old picture stays as the text to start from.
      picture.clear();
      example.clear();
    }
    reset();
    type = t;
  }
  parse();
}

void PictureElements::parse() {
  const QString p = rt::clip(picture);
  switch (type) {
    case Type::String:
      size = p.isEmpty() ? 20 : digitsFrom(p, 2);
      break;
    case Type::Numeric:
      parseNumeric(p);
      break;
    case Type::Date:
    case Type::Time:
      parseDateTime(p);
      break;
    case Type::Manual: {
      const Type own = typeOf(p);
      if (own == Type::Manual) break;
      // Parsed as its own type, while the type list stays at Manual.
      PictureElements as = *this;
      as.type = own;
      as.reset();
      as.parse();
      *this = as;
      type = Type::Manual;
      // Skips build(), since the copy has already built picture and example, and the Manual case
      // would replace that example with a part of the picture.
      return;
    }
  }
  build();
}

void PictureElements::parseNumeric(const QString& p) {
  size = places = 0;
  blankWhenZero = false;
  // States: 0 start, 1 inside the prefix, 2 after it, 3 in the size, 4 in the places, 5 inside the
  // suffix, 6 after it. The state gives a mark its meaning: "-" is a leading sign before the size,
  // the grouping right after it and a trailing sign after the point.
  int state = 0, opened = 0;
  for (int i = 2; i < p.size(); ++i) {
    const QChar c = p[i].toUpper();
    if (state == 1 || state == 5) {
      // In "@N~No~9.2" the tildes are at 2 and 5, so mid(3, 2) takes "No". Without a closing tilde
      // the rest of the picture is passed over and the text stays empty.
      if (c == QLatin1Char('~')) {
        (state == 1 ? prefix : suffix) = p.mid(opened + 1, i - opened - 1);
        ++state;
      }
      continue;
    }
    if (c == QLatin1Char('~')) {
      if (state == 0) state = 1;
      else if (state == 3 || state == 4) state = 5;
      else continue;
      opened = i;
    } else if (c == QLatin1Char('-')) {
      if (state == 3) grouping = Grouping::Hyphen;
      else sign = (state == 0 || state == 2) ? Sign::Leading : Sign::Trailing;
    } else if (c.isDigit() && (c != QLatin1Char('0') || state == 3 || state == 4)) {
      if (state == 4) {
        places = places * 10 + c.digitValue();
      } else {
        state = 3;
        size = size * 10 + c.digitValue();
      }
    } else if (c == QLatin1Char('0')) {
      // A zero before the size is the filling, not a digit: "@N010.2" gives size 10 filled with
      // zeros.
      fill = Fill::Zero;
    } else if (c == QLatin1Char('_')) {
      if (state >= 3) grouping = Grouping::Space;
      else fill = Fill::Space;
    } else if (c == QLatin1Char('*')) {
      fill = Fill::Asterisk;
    } else if (c == QLatin1Char('.')) {
      const QChar next = i + 1 < p.size() ? p[i + 1].toUpper() : QChar();
      // A period directly before another decimal mark is the grouping: in "@N9..2" the first
      // period groups and the second is the decimal point.
      if (next == QLatin1Char('.') || next == Grave || next == QLatin1Char('V')) {
        grouping = Grouping::Period;
      } else {
        decimal = Decimal::Period;
        state = 4;
      }
    } else if (c == Grave) {
      decimal = Decimal::Comma;
      state = 4;
    } else if (c == QLatin1Char('V')) {
      decimal = Decimal::None;
      state = 4;
    } else if (c == QLatin1Char('B')) {
      blankWhenZero = true;
    }
  }
  if (size == 0) {
    size = 20;
    places = 2;
  }
  if (fill != Fill::None) grouping = Grouping::Default;
}

void PictureElements::parseDateTime(const QString& p) {
  if (p.isEmpty()) {
    (type == Type::Date ? dateRow : timeRow) = 1;
    separator = Separator::Default;
    leadingZero = blankWhenZero = false;
    return;
  }
  QString s = p;
  leadingZero = s.size() > 2 && s[2] == QLatin1Char('0');
  blankWhenZero = s.endsWith(QLatin1Char('B'), Qt::CaseInsensitive);
  // The B stands last, so it has to go before the separator can be seen: "@D05-B" becomes "@D05-",
  // which gives Dash, row 5 and a leading zero.
  if (blankWhenZero) s.chop(1);
  const QChar last = s.isEmpty() ? QChar() : s.back();
  separator = last == QLatin1Char('.')   ? Separator::Period
              : last == QLatin1Char('-') ? Separator::Dash
              : last == QLatin1Char('_') ? Separator::Space
              : last == Grave            ? Separator::Comma
                                         : Separator::Default;
  const int rows = type == Type::Date ? DateRows : TimeRows;
  (type == Type::Date ? dateRow : timeRow) = std::clamp(digitsFrom(s, 2), 1, rows);
}

void PictureElements::build() {
  switch (type) {
    case Type::String:
      picture = QStringLiteral("@S") + QString::number(size);
      example = QString(std::min(size, MaxPicture), QLatin1Char('$'));
      break;
    case Type::Numeric:
      buildNumeric();
      break;
    case Type::Date:
      buildDateTime(QStringLiteral("@D"), dateRow, dateExample(dateRow), QLatin1Char('/'));
      break;
    case Type::Time:
      buildDateTime(QStringLiteral("@T"), timeRow, timeExample(timeRow), QLatin1Char(':'));
      break;
    case Type::Manual: {
      QString bare = rt::clip(picture);
      if (bare.endsWith(QLatin1Char('B'), Qt::CaseInsensitive)) bare.chop(1);
      // Drops the two characters in front and the closing one: "@P###-##P" gives "###-##". The max
      // is for short pictures, because mid() takes a length of -1 as all the rest.
      example = bare.mid(2, std::max<qsizetype>(0, bare.size() - 3));
      break;
    }
  }
  picture = picture.left(MaxPicture);
  example = example.left(MaxPicture);
}

void PictureElements::buildNumeric() {
  const QString pre = rt::clip(prefix), post = rt::clip(suffix);
  // The marks go out in the order parseNumeric() expects. A space filling written after the size,
  // for instance, would be read back as grouping.
  QString p = QStringLiteral("@N");
  if (!pre.isEmpty()) p += QLatin1Char('~') + pre + QLatin1Char('~');
  if (sign == Sign::Leading) p += QLatin1Char('-');
  if (fill == Fill::Zero) p += QLatin1Char('0');
  if (fill == Fill::Space) p += QLatin1Char('_');
  if (fill == Fill::Asterisk) p += QLatin1Char('*');
  p += QString::number(size);
  if (grouping == Grouping::Period) p += QLatin1Char('.');
  if (grouping == Grouping::Space) p += QLatin1Char('_');
  if (grouping == Grouping::Hyphen) p += QLatin1Char('-');
  p += decimal == Decimal::None ? QChar(QLatin1Char('V')) : decimal == Decimal::Period ? QChar(QLatin1Char('.')) : Grave;
  p += QString::number(places);
  if (sign == Sign::Trailing) p += QLatin1Char('-');
  if (!post.isEmpty()) p += QLatin1Char('~') + post + QLatin1Char('~');
  if (blankWhenZero) p += QLatin1Char('B');
  picture = p;

  const bool point = decimal != Decimal::None && places > 0;
  // size counts the whole printed width, so the digits before the point get what is left: size 9
  // with a leading sign, a point and 2 places gives 9 - 1 - 1 - 2 = 5.
  const int n = size - int(pre.size()) - (sign == Sign::Leading) - (fill == Fill::Asterisk) - point - places -
                (sign == Sign::Trailing) - int(post.size());
  QString e = pre;
  if (sign == Sign::Leading) e += QLatin1Char('-');
  if (fill == Fill::Asterisk) e += QLatin1Char('*');
  const int head = int(e.size());
  if (fill == Fill::Zero)
    e += QString(std::max(n, 0), QLatin1Char('#'));
  else
    e += QString(std::max(n - 1, 0), QLatin1Char('<')) + QLatin1Char('#');
  if (fill == Fill::None) {
    const QChar mark = grouping == Grouping::Period   ? QLatin1Char('.')
                       : grouping == Grouping::Space  ? QLatin1Char(' ')
                       : grouping == Grouping::Hyphen ? QLatin1Char('-')
                       : decimal == Decimal::Comma    ? QLatin1Char('.')
                                                      : QLatin1Char(',');
    // Marks overwrite "<", so the width stays the same. For n = 6 without sign or prefix, "<<<<<#"
    // starts at pos 3 and becomes "<<,<<#"; the next pos is -1 and ends the loop. A step of 4 is
    // three digits and a mark, and head + 2 keeps a digit in front of the first mark.
    for (int pos = int(e.size()) - 3; pos >= head + 2 && e[pos - 1] == QLatin1Char('<'); pos -= 4) e[pos - 1] = mark;
  }
  if (places > 0) {
    if (decimal == Decimal::Period) e += QLatin1Char('.');
    if (decimal == Decimal::Comma) e += QLatin1Char(',');
    e += QString(places, QLatin1Char('#'));
  }
  if (sign == Sign::Trailing) e += QLatin1Char('-');
  example = e + post;
}

void PictureElements::buildDateTime(const QString& mark, int row, const QString& rowExample, QChar replaced) {
  const QChar sep = separatorMark(separator);
  picture = mark + (leadingZero ? QStringLiteral("0") : QString()) + QString::number(row) + (sep.isNull() ? QString() : QString(sep)) +
            (blankWhenZero ? QStringLiteral("B") : QString());
  QString e = rowExample;
  // The example shows marks as printed, "_" as a blank and the grave accent as a comma. "@D1-"
  // turns "10/31/59" into "10-31-59"; a row example without the replaced character stays
  // unchanged.
  if (!sep.isNull()) e.replace(replaced, sep == QLatin1Char('_') ? QLatin1Char(' ') : sep == Grave ? QLatin1Char(',') : sep);
  example = e;
}

}  // namespace bandlay
