/*
 * Parses a picture text in the constructor, then shows values and reads typed text through the
 * result. The type letter picks a parser; kind_ is set last, once the picture is accepted, so an
 * early return leaves it Invalid. format(), deformat() and fits() switch on kind_ and leave
 * numbers, patterns, dates and times to the pictureforms functions. The system locale is asked for
 * at each call that needs it. The free functions at the end build a new Picture per call.
 */
#include "runtime/values/Picture.h"

#include <QDate>
#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/values/Date.h"
#include "runtime/values/PictureForms.h"
#include "runtime/values/Text.h"

namespace rt {

namespace {

constexpr int kMaxNumberSize = Picture::MaxNumberSize;
constexpr int kMaxPlaces = Picture::MaxPlaces;
constexpr int kMaxTextWidth = Picture::MaxTextWidth;

bool isSeparatorMark(QChar c) {
  return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('`');
}

// The number a run of digits spells, or -1 when the text holds anything else or is too long.
int wholeNumber(const QString& digits) {
  // Six digits at most keeps the sum far inside an int; leading zeros count towards the six.
  if (digits.isEmpty() || digits.size() > 6) return -1;
  int n = 0;
  for (QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    n = n * 10 + (c.unicode() - '0');
  }
  return n;
}

// A date or time value as a whole number; false for a value no whole number can hold.
bool wholeValue(const Value& v, qint64* out) {
  if (v.isReal()) {
    const double x = v.toReal();
    // Infinite, NaN and huge reals stop here before toInt() has to convert them; other values pass
    // unchecked, so format() tests the range again before it narrows to int.
    if (!std::isfinite(x) || std::fabs(x) > double(INT_MAX)) return false;
  }
  *out = v.toInt();
  return true;
}

}  // namespace

Picture::Picture(const QString& text) {
  QString t = trimmed(text);
  if (t.startsWith(QLatin1Char('@'))) t.remove(0, 1);
  if (t.isEmpty()) return;
  const QChar letter = t.at(0).toUpper();
  const QString body = t.mid(1);
  // Set before parsing because parsePattern() compares the closing letter with it; cleared below
  // if the picture turns out invalid.
  letter_ = letter;
  switch (letter.unicode()) {
    case 'S': {
      const int w = wholeNumber(body);
      if (w > 0 && w <= kMaxTextWidth) {
        size_ = w;
        kind_ = Kind::Text;
      }
      break;
    }
    case 'N': parseNumber(body); break;
    case 'D': parseDateOrTime(body, 18); break;
    case 'T': parseDateOrTime(body, 7); break;
    case 'P':
    case 'K': parsePattern(body); break;
    default: break;
  }
  if (kind_ == Kind::Invalid) letter_ = QChar();
}

namespace {
// The type letter of a picture as written, upper-cased; a null character for an empty picture.
QChar typeLetterOf(const QString& text) {
  const QString t = trimmed(text);
  const int at = t.startsWith(QLatin1Char('@')) ? 1 : 0;
  return at < t.size() ? t.at(at).toUpper() : QChar();
}
}  // namespace

bool Picture::withinLimits(const QString& text) {
  const QChar letter = typeLetterOf(text);
  return (letter != QLatin1Char('S') && letter != QLatin1Char('N')) || Picture(text).isValid();
}

QString Picture::clamped(const QString& text) {
  if (typeLetterOf(text) != QLatin1Char('S') || Picture(text).isValid()) return text;
  QString t = trimmed(text);
  const int at = t.startsWith(QLatin1Char('@')) ? 2 : 1;
  const QString digits = t.mid(at);
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) return text;
  qsizetype lead = 0;
  while (lead < digits.size() && digits.at(lead) == QLatin1Char('0')) ++lead;
  const QString significant = digits.mid(lead);
  // The length is tested first so that toInt() cannot overflow; "@s999999999" has nine digits and
  // becomes "@s65535".
  if (significant.size() <= 5 && significant.toInt() <= kMaxTextWidth) return text;  // "@s0": invalid, not too big
  return t.left(at) + QString::number(kMaxTextWidth);
}

void Picture::parseNumber(const QString& body) {
  // States: 0 before prefix and size, 1 inside the prefix, 2 after it, 3 in the size, 4 in the
  // places, 5 inside the suffix, 6 after it. "@N~$~9.2~ kr~" runs through them all and gives
  // prefix "$", size 9, places 2 and suffix " kr".
  int state = 0;
  int size = 0;
  int places = 0;
  qsizetype tildeAt = -1;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body.at(i).toUpper();
    // Between tildes everything is literal, so a "B" or a digit there sets nothing; the text is
    // cut from body to keep its case.
    if (state == 1 || state == 5) {
      if (c == QLatin1Char('~')) {
        (state == 1 ? prefix_ : suffix_) = body.mid(tildeAt + 1, i - tildeAt - 1);
        state = state == 1 ? 2 : 6;
      }
      continue;
    }
    const char ch = c.unicode() < 128 ? char(c.unicode()) : '\0';
    switch (ch) {
      case '~':
        if (state == 0 || state == 3 || state == 4) {
          state = state == 0 ? 1 : 5;
          tildeAt = i;
        }
        break;
      case '-':
        if (state == 3) grouping_ = Grouping::Hyphen;
        else sign_ = (state == 0 || state == 2) ? Sign::Leading : Sign::Trailing;
        break;
      // A 0 before the size asks for zero fill, one after a size digit belongs to the number:
      // "@n010" is zero-filled with size 10.
      case '0':
        if (state == 3) size = size * 10;
        else if (state == 4) places = places * 10;
        else fill_ = Fill::Zero;
        break;
      case '_':
        if (state >= 3) grouping_ = Grouping::Space;
        else fill_ = Fill::Space;
        break;
      case '*': fill_ = Fill::Asterisk; break;
      case '.': {
        // A period directly before another decimal mark is the grouping: "@n10.`2" shows 1234.5 as
        // "  1.234,50".
        const QChar next = i + 1 < body.size() ? body.at(i + 1).toUpper() : QChar();
        if (next == QLatin1Char('.') || next == QLatin1Char('`') || next == QLatin1Char('V')) {
          grouping_ = Grouping::Period;
        } else {
          decimal_ = Decimal::Period;
          state = 4;
        }
        break;
      }
      case '`': decimal_ = Decimal::Comma; state = 4; break;
      case 'V': decimal_ = Decimal::Implied; state = 4; break;
      case 'B': blank_ = true; break;
      default:
        if (ch >= '1' && ch <= '9') {
          if (state == 4) {
            places = places * 10 + (ch - '0');
          } else {
            state = 3;
            size = size * 10 + (ch - '0');
          }
        }
        break;
    }
    // Checked after each character, so neither number can grow far enough to overflow; returning
    // here leaves the picture invalid.
    if (size > kMaxNumberSize || places > kMaxPlaces) return;
  }
  if (size == 0) {
    size = 20;
    places = 2;
  }
  // formatNumber() groups unfilled numbers only, but deformatNumber() asks groupMark() whatever
  // the fill, so the mark goes back to the default.
  if (fill_ != Fill::None) grouping_ = Grouping::Default;
  size_ = size;
  places_ = places;
  kind_ = Kind::Number;
}

void Picture::parseDateOrTime(const QString& body, int lastForm) {
  QString b = body;
  // The 0 is only noted here, not removed, since wholeNumber() reads "06" as 6. The other elements
  // come off from the end, B before the separator: "@d06-b" gives blank, then "-", then form 6.
  leadingZero_ = b.startsWith(QLatin1Char('0'));
  if (b.endsWith(QLatin1Char('B'), Qt::CaseInsensitive)) {
    blank_ = true;
    b.chop(1);
  }
  if (!b.isEmpty() && isSeparatorMark(b.back())) {
    separator_ = b.back();
    b.chop(1);
  }
  const int form = wholeNumber(b);
  if (form < 1 || form > lastForm) return;
  form_ = form;
  kind_ = lastForm == 18 ? Kind::Date : Kind::Time;
}

void Picture::parsePattern(const QString& body) {
  QString b = body;
  // A final B is the blank flag only right after the closing letter, as in "p(<<#)pb"; the size
  // test keeps the index in range.
  if (b.endsWith(QLatin1Char('B'), Qt::CaseInsensitive) && b.size() > 1 &&
      b.at(b.size() - 2).toUpper() == letter_) {
    blank_ = true;
    b.chop(1);
  }
  if (b.isEmpty() || b.back().toUpper() != letter_) return;
  b.chop(1);
  if (b.isEmpty()) return;
  pattern_ = b;
  size_ = int(b.size());
  kind_ = Kind::Pattern;
}

int Picture::width() const {
  switch (kind_) {
    case Kind::Date: return pictureforms::dateWidth(*this, QLocale::system());
    case Kind::Time: return pictureforms::timeWidth(*this, QLocale::system());
    default: return size_;
  }
}

QString Picture::format(const Value& value) const {
  switch (kind_) {
    case Kind::Text: return cut(value.toText(), size_);
    case Kind::Number: return pictureforms::formatNumber(*this, value);
    case Kind::Pattern: return pictureforms::formatPattern(*this, value);
    case Kind::Date: {
      qint64 day = 0;
      if (!wholeValue(value, &day) || day < 0 || day > kLastDayNumber) return {};
      return pictureforms::formatDate(*this, int(day), QLocale::system());
    }
    case Kind::Time: {
      qint64 time = 0;
      if (!wholeValue(value, &time) || time < 0 || time > INT_MAX) return {};
      return pictureforms::formatTime(*this, int(time), QLocale::system());
    }
    case Kind::Invalid: break;
  }
  return {};
}

Value Picture::deformat(const QString& text) const {
  switch (kind_) {
    case Kind::Text: return Value(cut(text, size_));
    case Kind::Number: return pictureforms::deformatNumber(*this, text);
    case Kind::Pattern: return pictureforms::deformatPattern(text);
    case Kind::Date:
      return Value(pictureforms::deformatDate(*this, text, QLocale::system(), QDate::currentDate().year()));
    case Kind::Time: return Value(pictureforms::deformatTime(text));
    case Kind::Invalid: break;
  }
  return Value(0);
}

bool Picture::fits(const QString& text) const {
  if (isBlank(text)) return true;
  switch (kind_) {
    case Kind::Number: {
      // A typed 0 is a number like any other, so the result cannot tell; dates and times below
      // take 0 as the sign of unreadable text.
      bool number = false;
      pictureforms::deformatNumber(*this, text, &number);
      return number;
    }
    case Kind::Date:
    case Kind::Time: return deformat(text).toInt() != 0;
    case Kind::Text:
    case Kind::Pattern:
    case Kind::Invalid: break;
  }
  return true;
}

QString formatPicture(const Value& value, const QString& picture) {
  // A blank picture gives plain text, while a malformed one parses to Invalid and gives an empty
  // text.
  if (isBlank(picture)) return value.toText();
  return Picture(picture).format(value);
}

Value deformatPicture(const QString& text, const QString& picture) {
  if (isBlank(picture)) return Value(text);
  return Picture(picture).deformat(text);
}

bool fitsPicture(const QString& text, const QString& picture) { return isBlank(picture) || Picture(picture).fits(text); }

}  // namespace rt
