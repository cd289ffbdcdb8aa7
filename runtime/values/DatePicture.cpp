/*
 * Turns day numbers and time values into text after a picture, reads typed text back into them,
 * and works out how many characters a picture needs. Fixed forms are short strings walked letter
 * by letter; higher form numbers go to the system locale instead. Reading is looser than writing:
 * tokenize keeps only runs of digits and letters, so the separators typed don't matter, and for
 * dates the form supplies just the order of month, day and year. A text that can't be read gives
 * 0, and the final range checks are left to dayNumber and timeValue.
 */
#include <QDate>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/values/Date.h"
#include "runtime/values/PictureForms.h"
#include "runtime/values/Text.h"

namespace rt::pictureforms {

namespace {

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// The fixed date forms, one letter per element: M month, D day, y two-digit year, Y full year,
// A the month's three letters in capitals, N the month's name, "/" the separator; the rest as written.
const char* const kDateForms[16] = {"M/D/y", "M/D/Y", "A D,Y", "N D, Y", "D/M/y", "D/M/Y", "D A y", "D A Y",
                                    "y/M/D", "Y/M/D", "yMD",   "YMD",    "M/y",   "M/Y",   "y/M",   "Y/M"};

// The fixed time forms: H hours, M minutes, S seconds, ":" the separator, X the AM or PM mark.
const char* const kTimeForms[6] = {"H:M", "HM", "H:MX", "H:M:S", "HMS", "H:M:SX"};

QChar separatorFor(const Picture& p, QChar own) {
  const QChar mark = p.separator();
  // '_' and '`' in a picture stand for a blank and a comma; without a mark the form's own
  // separator is kept.
  if (mark.isNull()) return own;
  if (mark == QLatin1Char('_')) return QLatin1Char(' ');
  if (mark == QLatin1Char('`')) return QLatin1Char(',');
  return mark;
}

// Which element of a form may drop its leading zero: the first number, when it is not a year and the
// form has separators to keep its numbers apart.
int droppableElement(const char* form, bool leadingZero) {
  // The result is an index into the form: 2 for "A D,Y", where the day is the first number, and -1
  // for "y/M/D", which starts with a year, or "HM", where 9:05 without its zero would read 905.
  if (leadingZero || !std::strpbrk(form, "/: ,")) return -1;
  const char* first = std::strpbrk(form, "MDyYH");
  return first && (*first == 'M' || *first == 'D' || *first == 'H') ? int(first - form) : -1;
}

QString twoDigits(int n, bool dropZero) {
  return dropZero ? QString::number(n) : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString englishMonth(int month) { return QString::fromLatin1(kMonthNames[month - 1]); }

enum class Field { Month, Day, Year };

// The order in which a date form writes month, day and year.
std::vector<Field> fixedOrder(int form) {
  std::vector<Field> fields;
  for (const char* c = kDateForms[form - 1]; *c; ++c) {
    switch (*c) {
      case 'M':
      case 'A':
      case 'N': fields.push_back(Field::Month); break;
      case 'D': fields.push_back(Field::Day); break;
      case 'y':
      case 'Y': fields.push_back(Field::Year); break;
      default: break;
    }
  }
  return fields;
}

// Reads the order out of a Qt format string, one run of equal letters at a time, skipping quoted
// text. "dddd, d MMMM yyyy" gives day, month, year: a run of three or more d's is a weekday name
// and adds nothing.
std::vector<Field> systemOrder(const QString& qtFormat) {
  std::vector<Field> fields;
  bool quoted = false;
  for (qsizetype i = 0; i < qtFormat.size();) {
    const QChar c = qtFormat.at(i);
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
      ++i;
      continue;
    }
    qsizetype run = 1;
    while (i + run < qtFormat.size() && qtFormat.at(i + run) == c) ++run;
    if (!quoted) {
      if (c == QLatin1Char('d') && run <= 2) fields.push_back(Field::Day);
      if (c == QLatin1Char('M')) fields.push_back(Field::Month);
      if (c == QLatin1Char('y')) fields.push_back(Field::Year);
    }
    i += run;
  }
  return fields;
}

QString qtFormatOf(const Picture& p, const QLocale& system) {
  return system.dateFormat(p.form() == 17 ? QLocale::ShortFormat : QLocale::LongFormat);
}

// Month 1..12 named by a typed word (full name or its beginning, in English or the system's language).
int monthFromWord(const QString& word, const QLocale& system) {
  const QString w = fold(word);
  for (int m = 1; m <= 12; ++m) {
    const QString names[] = {englishMonth(m), system.monthName(m, QLocale::LongFormat),
                             system.monthName(m, QLocale::ShortFormat),
                             system.standaloneMonthName(m, QLocale::LongFormat)};
    for (const QString& name : names) {
      QString n = fold(name);
      while (n.endsWith(QLatin1Char('.'))) n.chop(1);
      if (n.isEmpty()) continue;
      // Shorter words must match a whole name, since two letters can fit several months ("ma"
      // begins March and May). A beginning shared by two names goes to the earlier month.
      if (w == n || (w.size() >= 3 && n.startsWith(w))) return m;
    }
  }
  return 0;
}

bool isDayName(const QString& word, const QLocale& system) {
  const QString w = fold(word);
  const QLocale english(QLocale::English);
  for (int d = 1; d <= 7; ++d)
    for (const QLocale* l : {&english, &system})
      for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat})
        if (w == fold(l->dayName(d, type))) return true;
  return false;
}

struct Tokens {
  std::vector<QString> numbers;
  std::vector<QString> words;
};

Tokens tokenize(const QString& text) {
  Tokens t;
  QString current;
  int currentKind = 0;  // 1 digits, 2 letters
  const auto flush = [&] {
    if (currentKind == 1) t.numbers.push_back(current);
    if (currentKind == 2) t.words.push_back(current);
    current.clear();
    currentKind = 0;
  };
  for (QChar c : text) {
    // Digits other than ASCII ones count as separators. A change of kind also ends a run, so
    // "12May2024" needs no blanks and gives the numbers 12 and 2024 and the word May.
    const int kind = c.isDigit() && c.unicode() < 128 ? 1 : c.isLetter() ? 2 : 0;
    if (kind != currentKind) flush();
    if (kind != 0) {
      current += c;
      currentKind = kind;
    }
  }
  flush();
  return t;
}

int smallNumber(const QString& digits) {
  if (digits.size() > 6) return -1;
  return digits.toInt();
}

// A run of digits typed without separators, cut into the fields of the form: two digits for each
// month and day, the rest for the year, which may be left out.
std::vector<QString> splitDigits(const QString& digits, const std::vector<Field>& fields) {
  int others = 0;
  bool hasYear = false;
  for (Field f : fields) {
    if (f == Field::Year) hasYear = true;
    else ++others;
  }
  // For day, month and year, others is 2: "311224" leaves 2 digits for the year, "3112" leaves
  // none, and "311" leaves -1 and is refused. The empty result then fails the caller's count
  // check.
  const qsizetype yearLength = digits.size() - 2 * others;
  if (hasYear ? (yearLength != 0 && yearLength != 2 && yearLength != 4) : yearLength != 0) return {};
  std::vector<QString> parts;
  qsizetype at = 0;
  for (Field f : fields) {
    if (f == Field::Year && yearLength == 0) continue;
    const qsizetype len = f == Field::Year ? yearLength : 2;
    parts.push_back(digits.mid(at, len));
    at += len;
  }
  return parts;
}

}  // namespace

QString formatDate(const Picture& p, int day, const QLocale& system) {
  if (p.blankWhenZero() && day == 0) return {};
  const QDate date = dateOf(day);
  if (!date.isValid()) return {};
  if (p.form() >= 17) return system.toString(date, p.form() == 17 ? QLocale::ShortFormat : QLocale::LongFormat);

  const char* form = kDateForms[p.form() - 1];
  const int drop = droppableElement(form, p.leadingZero());
  QString out;
  for (int i = 0; form[i]; ++i) {
    switch (form[i]) {
      case 'M': out += twoDigits(date.month(), i == drop); break;
      case 'D': out += twoDigits(date.day(), i == drop); break;
      case 'y': out += twoDigits(date.year() % 100, false); break;
      case 'Y': out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')); break;
      case 'A': out += englishMonth(date.month()).left(3).toUpper(); break;
      case 'N': out += englishMonth(date.month()); break;
      case '/': out += separatorFor(p, QLatin1Char('/')); break;
      default: out += QLatin1Char(form[i]); break;
    }
  }
  return out;
}

int dateWidth(const Picture& p, const QLocale& system) {
  if (p.form() >= 17) {
    // The longest month and weekday names decide the width of the system's forms.
    int widest = 0;
    for (int m = 1; m <= 12; ++m)
      widest = std::max(widest, int(formatDate(p, dayNumber(2000, m, 28), system).size()));
    // These seven days make up a whole week, so each weekday name is measured once.
    for (int d = 24; d <= 30; ++d)
      widest = std::max(widest, int(formatDate(p, dayNumber(2000, 9, d), system).size()));
    return widest;
  }
  int width = 0;
  // Leading zeros are counted even if the picture drops them, so this is the widest result: "N D,
  // Y" needs 9 + 1 + 2 + 1 + 1 + 4 = 18, with 9 for "September".
  for (const char* c = kDateForms[p.form() - 1]; *c; ++c)
    width += *c == 'Y' ? 4 : *c == 'N' ? 9 : *c == 'A' ? 3 : (*c == 'M' || *c == 'D' || *c == 'y') ? 2 : 1;
  return width;
}

int deformatDate(const Picture& p, const QString& text, const QLocale& system, int thisYear) {
  const std::vector<Field> order = p.form() >= 17 ? systemOrder(qtFormatOf(p, system)) : fixedOrder(p.form());
  const Tokens tokens = tokenize(text);
  if (tokens.numbers.empty()) return 0;

  int month = 0;
  // The first word that names a month settles it, and other words are ignored. The month then
  // leaves the list of fields, so that the numbers only have to fill the rest.
  for (const QString& w : tokens.words)
    if (!isDayName(w, system) && (month = monthFromWord(w, system)) != 0) break;
  std::vector<Field> fields;
  for (Field f : order)
    if (!(f == Field::Month && month != 0)) fields.push_back(f);

  std::vector<QString> numbers = tokens.numbers;
  if (numbers.size() == 1 && fields.size() > 1 && numbers.front().size() > 2)
    numbers = splitDigits(numbers.front(), fields);
  int year = 0;
  bool yearTyped = true;
  // One number short means the year was left out, and no other field may be: "5 Mar" in the form
  // D/M/y leaves day and year for one number and gets thisYear.
  if (numbers.size() + 1 == fields.size()) {
    const auto y = std::find(fields.begin(), fields.end(), Field::Year);
    if (y == fields.end()) return 0;
    fields.erase(y);
    year = thisYear;
    yearTyped = false;
  }
  if (numbers.size() != fields.size()) return 0;

  // Stays 1 for forms without a day, such as "M/Y", which give the first of the month.
  int dayOfMonth = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    const int n = smallNumber(numbers[i]);
    if (n < 0) return 0;
    switch (fields[i]) {
      case Field::Month: month = n; break;
      case Field::Day: dayOfMonth = n; break;
      case Field::Year: year = numbers[i].size() <= 2 ? expandYear(n, thisYear) : n; break;
    }
  }
  // Refuses a typed "0000" and a form that has no year element at all. "00" is not caught here, as
  // expandYear has already turned it into a full year.
  if (yearTyped && year == 0) return 0;
  // Goes through QDate rather than the three-number overload, which would roll 31 February over
  // into March; here it is invalid and gives 0.
  return dayNumber(QDate(year, month, dayOfMonth));
}

QString formatTime(const Picture& p, int time, const QLocale& system) {
  if (p.blankWhenZero() && time == 0) return {};
  const TimeParts t = timeParts(time);
  if (p.form() == 7) return system.toString(QTime(t.hours % 24, t.minutes, t.seconds), QLocale::ShortFormat);

  const char* form = kTimeForms[p.form() - 1];
  const bool twelveHours = QByteArray(form).contains('X');
  // On a twelve-hour clock 0 and 12 both show as 12 and 13 shows as 1; the other fixed forms keep
  // hours such as 25 as they are.
  const int hours = twelveHours ? (t.hours % 12 == 0 ? 12 : t.hours % 12) : t.hours;
  const int drop = droppableElement(form, p.leadingZero());
  QString out;
  for (int i = 0; form[i]; ++i) {
    switch (form[i]) {
      case 'H': out += twoDigits(hours, i == drop); break;
      case 'M': out += twoDigits(t.minutes, false); break;
      case 'S': out += twoDigits(t.seconds, false); break;
      case ':': out += separatorFor(p, QLatin1Char(':')); break;
      case 'X': out += t.hours % 24 < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); break;
      default: break;
    }
  }
  return out;
}

int timeWidth(const Picture& p, const QLocale& system) {
  // Both samples have two-digit hours on a 12-hour and a 24-hour clock, and between them they
  // cover the morning and evening marks.
  if (p.form() == 7)
    return int(std::max(system.toString(QTime(11, 59, 59), QLocale::ShortFormat).size(),
                        system.toString(QTime(23, 59, 59), QLocale::ShortFormat).size()));
  int width = 0;
  for (const char* c = kTimeForms[p.form() - 1]; *c; ++c) width += *c == ':' ? 1 : 2;
  return width;
}

int deformatTime(const QString& text) {
  const Tokens tokens = tokenize(text);
  bool am = false;
  bool pm = false;
  for (const QString& w : tokens.words) {
    const QString f = fold(w);
    // The single letters are needed because tokenize splits "p.m." into "p" and "m"; the "m" is
    // ignored.
    if (f == QLatin1String("AM") || f == QLatin1String("A")) am = true;
    if (f == QLatin1String("PM") || f == QLatin1String("P")) pm = true;
  }
  std::vector<QString> parts = tokens.numbers;
  if (parts.size() == 1 && parts.front().size() > 2) {
    // Typed without separators: the last two digits are minutes, or seconds after two for minutes.
    const QString d = parts.front();
    if (d.size() > 6) return 0;
    // Odd lengths leave one digit for the hour: "930" is 9:30 and "93015" is 9:30:15.
    const qsizetype hourLength = d.size() <= 4 ? d.size() - 2 : d.size() - 4;
    parts = {d.left(hourLength), d.mid(hourLength, 2)};
    if (d.size() > 4) parts.push_back(d.mid(hourLength + 2, 2));
  }
  if (parts.empty() || parts.size() > 4) return 0;
  int values[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i) {
    const int n = smallNumber(parts[i]);
    if (n < 0) return 0;
    values[i] = n;
  }
  if (parts.size() == 4) {
    // Fractions of a second: ".5" is fifty hundredths, ".05" five.
    const QString f = parts[3].left(2);
    values[3] = f.size() == 1 ? f.toInt() * 10 : f.toInt();
  }
  int hours = values[0];
  if (am || pm) {
    // With a mark, 12 AM becomes hour 0 and 12 PM stays 12, while "13 PM" is refused. Without one,
    // hours pass unchanged, so lengths above 24 hours can be typed.
    if (hours > 12) return 0;
    if (pm && hours < 12) hours += 12;
    if (am && hours == 12) hours = 0;
  }
  return timeValue(hours, values[1], values[2], values[3]);
}

}  // namespace rt::pictureforms
