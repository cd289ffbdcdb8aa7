/*
 * Reads a column format into a tree of columns and writes such a tree back as text. The parser
 * walks the text once from left to right with a single position; groups call the column loop again
 * for their inner columns. The first step that fails records the message, and its false ends every
 * caller above it. The writer puts the parts out in the order the parser takes them, so the two
 * must change together.
 */
#include "runtime/ui/ListFormat.h"

namespace rt {
namespace {

// Serves both as the set of letters the parser accepts as modifiers and as the ranking by which an
// added one is placed.
const QString kModifierOrder = QStringLiteral("*IF_M|");

bool isJustification(QChar c) {
  return c == QLatin1Char('L') || c == QLatin1Char('R') || c == QLatin1Char('C') || c == QLatin1Char('D');
}

class Parser {
 public:
  // Keeps a reference, so the text must outlive the parser; position and error are not reset, so
  // one parser serves one parse.
  explicit Parser(const QString& text) : s_(text) {}

  bool parse(std::vector<ListColumn>& out) {
    if (!items(out)) return false;
    // The column loop also stops at a "]", which outside a group closes nothing: "10L]" fails here
    // at position 4.
    if (pos_ < s_.size()) return fail(QStringLiteral("unexpected \"%1\"").arg(s_[pos_]));
    return true;
  }

  QString error() const { return error_; }

 private:
  bool atEnd() const { return pos_ >= s_.size(); }
  // Gives a null character at the end, which matches no mark or letter, so callers can test for
  // one without checking the end first.
  QChar peek() const { return atEnd() ? QChar() : s_[pos_]; }
  // Returns false so that a caller can return the call itself; the position is counted from 1.
  bool fail(const QString& why) {
    error_ = QStringLiteral("list format: %1 at position %2").arg(why).arg(pos_ + 1);
    return false;
  }

  bool items(std::vector<ListColumn>& out) {
    while (!atEnd() && peek() != QLatin1Char(']')) {
      ListColumn c;
      if (peek() != QLatin1Char('[') && !peek().isDigit())
        return fail(QStringLiteral("unexpected \"%1\"").arg(peek()));
      if (!(peek() == QLatin1Char('[') ? group(c) : column(c))) return false;
      out.push_back(std::move(c));
    }
    return true;
  }

  bool number(int* value) {
    const qsizetype start = pos_;
    while (!atEnd() && peek().isDigit()) ++pos_;
    // No digit was taken, as in "()", where the bracket is there but its number is not.
    if (pos_ == start) return fail(QStringLiteral("a number is missing"));
    bool ok = false;
    *value = s_.mid(start, pos_ - start).toInt(&ok);
    return ok || fail(QStringLiteral("number too large"));
  }

  bool bracketed(std::optional<int>* value) {
    // A missing bracket is no failure: the value stays unset, which keeps it apart from "(0)".
    if (peek() != QLatin1Char('(')) return true;
    ++pos_;
    int n = 0;
    if (!number(&n)) return false;
    if (peek() != QLatin1Char(')')) return fail(QStringLiteral("\")\" expected"));
    ++pos_;
    *value = n;
    return true;
  }

  void modifiers(ListColumn& c) {
    while (!atEnd() && kModifierOrder.contains(peek())) c.modifiers += s_[pos_++];
  }

  bool delimited(QChar mark, QString* text) {
    // The text runs to the next same mark, with no way to escape one inside it: "~Artist~" from 0
    // closes at 7 and gives the 6 characters between. "~~" gives an empty text, still kept as a
    // header.
    const qsizetype close = s_.indexOf(mark, pos_ + 1);
    if (close < 0) return fail(QStringLiteral("closing \"%1\" missing").arg(mark));
    *text = s_.mid(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    return true;
  }

  bool header(ListColumn& c) {
    if (peek() != QLatin1Char('~')) return true;
    QString text;
    if (!delimited(QLatin1Char('~'), &text)) return false;
    c.header = text;
    if (isJustification(peek())) {
      c.headerJustification = s_[pos_++];
      if (!bracketed(&c.headerIndent)) return false;
    }
    return true;
  }

  bool tail(ListColumn& c) {
    for (;;) {
      // Picture and field are taken once each; a second one ends the loop, and the column loop
      // then rejects its mark as unexpected.
      if (peek() == QLatin1Char('@') && !c.picture) {
        QString text;
        if (!delimited(QLatin1Char('@'), &text)) return false;
        c.picture = text;
      } else if (peek() == QLatin1Char('#') && !c.field) {
        QString text;
        if (!delimited(QLatin1Char('#'), &text)) return false;
        bool ok = false;
        c.field = text.toInt(&ok);
        if (!ok) return fail(QStringLiteral("field number \"%1\" is not a number").arg(text));
        // Set when the field is read with no picture yet, so that the writer can restore the
        // order.
        c.fieldBeforePicture = !c.picture;
      } else {
        return true;
      }
    }
  }

  bool column(ListColumn& c) {
    if (!number(&c.width)) return false;
    if (!isJustification(peek())) return fail(QStringLiteral("justification L, R, C or D expected"));
    c.justification = s_[pos_++];
    if (!bracketed(&c.indent)) return false;
    modifiers(c);
    return header(c) && tail(c);
  }

  bool group(ListColumn& c) {
    c.isGroup = true;
    ++pos_;
    // Stops in front of the "]" that ends this group, as inner groups have taken theirs; an empty
    // group is accepted.
    if (!items(c.columns)) return false;
    if (peek() != QLatin1Char(']')) return fail(QStringLiteral("\"]\" expected"));
    ++pos_;
    std::optional<int> width;
    if (!bracketed(&width)) return false;
    // -1 marks a group without a width, so that a written "(0)" is still built back.
    c.width = width.value_or(-1);
    modifiers(c);
    return header(c);
  }

  const QString& s_;
  qsizetype pos_ = 0;
  QString error_;
};

void bracket(QString& out, const std::optional<int>& value) {
  if (value) out += QLatin1Char('(') + QString::number(*value) + QLatin1Char(')');
}

void build(QString& out, const ListColumn& c) {
  if (c.isGroup) {
    out += QLatin1Char('[');
    for (const ListColumn& inner : c.columns) build(out, inner);
    out += QLatin1Char(']');
    bracket(out, c.width >= 0 ? std::optional<int>(c.width) : std::nullopt);
  } else {
    out += QString::number(c.width) + c.justification;
    bracket(out, c.indent);
  }
  out += c.modifiers;
  if (c.header) {
    out += QLatin1Char('~') + *c.header + QLatin1Char('~');
    if (!c.headerJustification.isNull()) {
      out += c.headerJustification;
      bracket(out, c.headerIndent);
    }
  }
  const QString field = c.field ? QLatin1Char('#') + QString::number(*c.field) + QLatin1Char('#') : QString();
  const QString picture = c.picture ? QLatin1Char('@') + *c.picture + QLatin1Char('@') : QString();
  out += c.fieldBeforePicture ? field + picture : picture + field;
}

}  // namespace

void ListColumn::set(QChar modifier, bool on) {
  if (!on) {
    // Takes out every occurrence, since parsed text may repeat a modifier.
    modifiers.remove(modifier);
    return;
  }
  if (has(modifier)) return;
  // Goes in front of the first modifier that ranks higher and leaves the others where they are: F
  // (rank 2) added to "*M" (0 and 4) gives "*FM".
  const qsizetype rank = kModifierOrder.indexOf(modifier);
  qsizetype at = 0;
  while (at < modifiers.size() && kModifierOrder.indexOf(modifiers[at]) < rank) ++at;
  modifiers.insert(at, modifier);
}

std::optional<std::vector<ListColumn>> parseListFormat(const QString& format, QString* error) {
  Parser p(format);
  std::vector<ListColumn> columns;
  // Columns read before the failure are dropped. An empty format is valid and gives an empty list;
  // on success the error text is left untouched.
  if (!p.parse(columns)) {
    if (error) *error = p.error();
    return std::nullopt;
  }
  return columns;
}

QString buildListFormat(const std::vector<ListColumn>& columns) {
  QString out;
  for (const ListColumn& c : columns) build(out, c);
  return out;
}

}  // namespace rt
