/*
 * Cuts fields out of a byte text one after another, with a position the caller carries from call
 * to call. FirstToken clears leading blanks and line ends itself, while EatToken relies on the
 * call before it having done so. At the end of the text a call gives an empty field or no number.
 */
#include "cdlookup/TokenReader.h"

namespace cdl {
namespace {

bool endsToken(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

QByteArray readToken(const QByteArray& text, qsizetype& pos) {
  const qsizetype start = pos;
  while (pos < text.size() && !endsToken(text[pos])) ++pos;
  QByteArray token = text.mid(start, pos - start);
  if (pos < text.size()) ++pos;
  return token;
}

void skipBlanks(const QByteArray& text, qsizetype& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
}

}  // namespace

// Two TABs in a row give an empty field between them, as one ending character is stepped over;
// repeated blanks do not.
QByteArray EatToken(const QByteArray& text, qsizetype& pos) {
  QByteArray token = readToken(text, pos);
  skipBlanks(text, pos);
  return token;
}

QByteArray FirstToken(const QByteArray& text, qsizetype& pos) {
  while (pos < text.size() && endsToken(text[pos])) ++pos;
  return readToken(text, pos);
}

std::optional<qint64> EatNum(const QByteArray& text, qsizetype& pos) {
  bool negative = false;
  bool signed_ = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    signed_ = true;
    ++pos;
  }
  bool blankAfterSign = false;
  while (pos < text.size() && text[pos] == ' ') {
    blankAfterSign = signed_;
    ++pos;
  }
  const qsizetype digits = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  const QByteArray number = text.mid(digits, pos - digits);
  skipBlanks(text, pos);
  if (number.isEmpty() || blankAfterSign) return std::nullopt;
  bool ok = false;
  // Converted without its sign, so -9223372036854775808 counts as too large.
  const qint64 value = number.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return negative ? -value : value;
}

QByteArray EatLine(const QByteArray& text, qsizetype& pos) {
  const qsizetype start = pos;
  while (pos < text.size() && text[pos] != '\n') ++pos;
  QByteArray line = text.mid(start, pos - start);
  if (pos < text.size()) {
    ++pos;
    if (line.endsWith('\r')) line.chop(1);
  }
  return line;
}

}  // namespace cdl
