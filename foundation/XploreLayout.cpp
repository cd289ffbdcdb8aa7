/*
 * Keeps the columns and look of a list in step across three forms: tables of column rows, a format
 * string, and saved ini entries. A packed design is unpacked into a full table and a table of
 * displayed columns, tied together by list field number. Formats are built from the displayed
 * table and parsed back into it, and saving and restoring layouts rests on that pair. The sort
 * state works on the same table and writes its marker into a header inside the format string, so a
 * changed order shows there only once the pending marker is applied.
 */
#include "foundation/XploreLayout.h"

#include <algorithm>
#include <optional>

#include "runtime/ini/IniFile.h"
#include "runtime/ui/ListFormat.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

constexpr int kNameSize = 25;

// Writes one length byte and then the text, so "Id" becomes 02 49 64. The cut at 255 keeps the
// length within that one byte; a null text is written as a single zero.
void packText(QByteArray& out, const char* text) {
  const QByteArray bytes = QByteArray(text).left(255);
  out += char(bytes.size());
  out += bytes;
}

// Reads in the order XplorePackColumns wrote. Running past the end sets a failure that stays set,
// so a caller can read a whole column and test ok() once. It keeps only a reference, so the bytes
// must outlive it.
class Unpacker {
 public:
  explicit Unpacker(const QByteArray& bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  int byte() {
    if (at_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    // The unsigned cast keeps bytes above 127 from turning negative where char is signed, which
    // would spoil lengths and widths.
    return quint8(bytes_[at_++]);
  }
  QString text() {
    const int n = byte();
    if (at_ + n > bytes_.size()) ok_ = false;
    if (!ok_) return QString();
    const QString s = QString::fromLatin1(bytes_.mid(at_, n));
    at_ += n;
    return s;
  }

 private:
  const QByteArray& bytes_;
  qsizetype at_ = 0;
  bool ok_ = true;
};

std::optional<std::vector<rt::ListColumn>> columnsOf(const QString& format) { return rt::parseListFormat(format); }

void renumber(std::vector<XploreColumn>& table) {
  for (size_t i = 0; i < table.size(); ++i) table[i].position = table[i].displayPosition = int(i) + 1;
}

// Lays a parsed column over a row. Header, width and flags are always replaced, but a missing
// picture or justification leaves the row's own. The colour, icon and field number are not taken
// from the format.
void readColumn(XploreColumn& row, const rt::ListColumn& c) {
  if (c.picture) row.picture = QLatin1Char('@') + *c.picture;
  row.header = c.header.value_or(QString());
  row.width = c.width;
  row.fixed = c.has(QLatin1Char('F'));
  row.rightBorder = c.has(QLatin1Char('|'));
  row.resize = c.has(QLatin1Char('M'));
  row.underline = c.has(QLatin1Char('_'));
  if (!c.justification.isNull()) {
    row.fieldJustification = c.justification;
    // A justification without an indent resets the offset to 0, matching XploreBuildFormat, which
    // leaves a zero offset out.
    row.fieldOffset = c.indent.value_or(0);
  }
  if (!c.headerJustification.isNull()) {
    row.headerJustification = c.headerJustification;
    row.headerOffset = c.headerIndent.value_or(0);
  }
}

QString key(const char* name, const QString& listName) { return QLatin1String(name) + listName; }

}  // namespace

// ------------------------------------------------------------------------------------------ column tables

QByteArray XplorePackColumns(const std::vector<XploreColumnDesign>& columns) {
  QByteArray out;
  for (const XploreColumnDesign& c : columns) {
    // The order of these writes is the packed layout; XploreParseColumns must read the same items
    // in the same order.
    packText(out, c.fieldName);
    packText(out, c.description);
    // Width goes out as two bytes, low one first: 300 is written as 44 and 1, and read back as 44
    // + 256. Higher bits are lost.
    out += char(c.width & 0xFF);
    out += char((c.width >> 8) & 0xFF);
    packText(out, c.header);
    packText(out, c.picture);
    out += c.justification;
    out += char(c.shown);
    out += char(c.colour);
    out += char(c.icon);
    out += char(c.orderable);
    out += char(c.sortable);
  }
  return out;
}

// Refills both tables from the packed design. If the bytes run out before count columns are read,
// the columns completed so far stay.
void XploreParseColumns(XploreDisplayColumns& shown, XploreColumnList& all, const QByteArray& packed, int count) {
  shown.clear();
  all.clear();
  Unpacker in(packed);
  int field = 0;
  for (int n = 1; n <= count; ++n) {
    XploreColumn c;
    c.fieldName = rt::cut(in.text(), kNameSize);
    c.description = rt::cut(in.text(), kNameSize);
    c.width = in.byte();
    c.width |= in.byte() << 8;
    c.header = rt::cut(in.text(), kNameSize);
    c.picture = in.text();
    c.headerJustification = c.fieldJustification = QChar(in.byte());
    c.shown = in.byte() != 0;
    c.colour = in.byte() != 0;
    c.icon = in.byte() != 0;
    c.orderable = in.byte();
    c.sortable = in.byte();
    // Tested before either table is touched, so a column that was only partly read enters neither.
    if (!in.ok()) return;
    c.listField = ++field;
    c.position = n;
    c.shownAtDesign = c.shown;
    if (c.shown) {
      // In the full table this is the place in the design, while the copy gets its place among the
      // shown columns. If columns 1 and 3 of three are shown, the third has 3 here and 2 in its
      // copy.
      c.displayPosition = n;
      XploreColumn copy = c;
      copy.position = copy.displayPosition = int(shown.size()) + 1;
      shown.push_back(copy);
    }
    all.push_back(c);
    // Colour takes four list fields after the column's own and an icon takes one more. A first
    // column with both has field 1, and the next column gets field 7.
    if (c.colour) field += 4;
    if (c.icon) field += 1;
  }
}

// ------------------------------------------------------------------------------------------ format strings

QString XploreBuildFormat(std::vector<XploreColumn>& table) {
  // The caller's table is renumbered too, so after a build its positions match the column places
  // in the returned format.
  renumber(table);
  std::vector<rt::ListColumn> columns;
  for (const XploreColumn& row : table) {
    rt::ListColumn c;
    c.width = row.width;
    c.justification = row.fieldJustification;
    if (row.fieldOffset != 0) c.indent = row.fieldOffset;
    c.set(QLatin1Char('*'), row.colour);
    c.set(QLatin1Char('I'), row.icon);
    c.set(QLatin1Char('F'), row.fixed);
    c.set(QLatin1Char('_'), row.underline);
    c.set(QLatin1Char('M'), row.resize);
    c.set(QLatin1Char('|'), row.rightBorder);
    c.header = rt::clip(row.header);
    c.headerJustification = row.headerJustification;
    if (row.headerOffset != 0) c.headerIndent = row.headerOffset;
    const QString picture = rt::clip(row.picture);
    // The format holds pictures without the leading "@", which readColumn puts back. A row with no
    // picture gets S20.
    c.picture = picture.isEmpty() ? QStringLiteral("S20") : picture.startsWith(QLatin1Char('@')) ? picture.mid(1) : picture;
    // The explicit field number ties the column to its data whatever the display order or the
    // columns hidden before it.
    c.field = row.listField;
    columns.push_back(std::move(c));
  }
  return rt::buildListFormat(columns);
}

// Rebuilds the displayed table by finding each column's field in the full table. Returns false if
// a column was dropped, being unknown, repeated or damaged; the others are still kept.
bool XploreParseFormat(XploreDisplayColumns& shown, const XploreColumnList& all, const QString& format) {
  shown.clear();
  bool whole = true;
  auto add = [&](int field, const QString& text) {
    const auto row = std::find_if(all.begin(), all.end(), [field](const XploreColumn& c) { return c.listField == field; });
    const bool twice = std::any_of(shown.begin(), shown.end(), [field](const XploreColumn& c) { return c.listField == field; });
    if (row == all.end() || twice) {
      whole = false;
      return;
    }
    // Starting from the full row keeps what a format does not carry, such as the field name and
    // whether the column can be ordered. The format's attributes are laid over it only when this
    // piece parses as exactly one column.
    XploreColumn copy = *row;
    copy.shown = true;
    copy.position = copy.displayPosition = int(shown.size()) + 1;
    const auto columns = columnsOf(text);
    if (columns && columns->size() == 1) readColumn(copy, columns->front());
    shown.push_back(copy);
  };
  const QString s = rt::clip(format);
  const qsizetype n = s.size();
  int field = 0;
  int pending = 0;
  qsizetype start = -1;  // where the column in hand began
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s[i];
    const qsizetype skip = QStringLiteral("(~@TS").indexOf(c);
    // Delimited text is jumped over whole, so that digits or letters in a header or picture are
    // not taken for columns or modifiers. "T" runs to "]" and "S" to ")"; the others are closed by
    // their usual partner.
    const QChar close = skip >= 0 ? QStringLiteral(")~@])")[skip] : c == QLatin1Char('#') ? c : QChar();
    if (!close.isNull()) {
      const qsizetype to = s.indexOf(close, i + 1);
      if (to < 0) {
        // A damaged column is dropped with the rest of the text.
        whole = false;
        // Clearing the start stops the final add after the loop from taking in the damaged column.
        start = -1;
        break;
      }
      // Replaces the counted field before the column is added, which happens only when the next
      // one starts. After "#7#", a plain next column counts as field 8.
      if (c == QLatin1Char('#')) field = s.mid(i + 1, to - i - 1).toInt();
      i = to + 1;
    } else if (c == QLatin1Char('*')) {
      // Extra fields are held back until this column is added, since they follow its own field. In
      // "80L*~A~40R~B~" column A is field 1 and B is field 6.
      pending += 4;
      ++i;
    } else if (c == QLatin1Char('I')) {
      pending += 1;
      ++i;
    } else if (QStringLiteral("|M_/F?LRCD").contains(c)) {
      ++i;
    } else {
      if (start >= 0) {
        add(field, s.mid(start, i - start));
        field += pending;
        pending = 0;
      }
      // Any other character opens a new column: its width digits and the justification letter
      // after them are stepped over, and the previous column has just been added.
      start = i;
      ++field;
      ++i;
      while (i < n && s[i].isDigit()) ++i;
      ++i;
    }
  }
  if (start >= 0) add(field, s.mid(start));
  return whole;
}

// Matches columns to rows by place, not by field number, so the table must already be in the
// format's order. Returns the field of the row at sortColumn, or 0 if there is none; an unreadable
// format changes no row.
int XploreReadColumns(const QString& format, XploreDisplayColumns& shown, int sortColumn) {
  const auto columns = columnsOf(format);
  int sortField = 0;
  for (XploreColumn& row : shown) {
    if (row.displayPosition == 0) continue;
    if (sortColumn != 0 && sortColumn == row.position) sortField = row.listField;
    if (columns && row.position >= 1 && row.position <= int(columns->size()))
      readColumn(row, (*columns)[size_t(row.position - 1)]);
  }
  return sortField;
}

QString XploreColumnOrder(const XploreDisplayColumns& shown, int position) {
  if (position < 1 || position > int(shown.size())) return QString();
  const XploreColumn& row = shown[size_t(position - 1)];
  if (row.orderable != 1) return QString();
  const QString name = rt::clip(row.fieldName);
  // Text columns sort without regard to case: a descending column Name with picture @S20 gives
  // "-UPPER(Name)".
  QString order = rt::Picture(row.picture).typeLetter() == QLatin1Char('S') ? QStringLiteral("UPPER(") + name + QLatin1Char(')') : name;
  return row.descending ? QLatin1Char('-') + order : order;
}

QString XploreColumnHeader(const QString& format, int position) {
  const auto columns = columnsOf(format);
  if (!columns || position < 1 || position > int(columns->size())) return QString();
  return (*columns)[size_t(position - 1)].header.value_or(QString());
}

// Parses and rebuilds the whole format to change one header. A bad position or an unreadable
// format returns the text unchanged.
QString XploreSetColumnHeader(const QString& format, int position, const QString& header) {
  auto columns = columnsOf(format);
  if (!columns || position < 1 || position > int(columns->size())) return format;
  (*columns)[size_t(position - 1)].header = header;
  return rt::buildListFormat(*columns);
}

// ------------------------------------------------------------------------------------------ saved layouts

void XploreRestoreFormat(XploreLayout& list, XploreLayout& defaults, XploreDisplayColumns& shown,
                         const XploreColumnList& all, const QString& section, const QString& listName,
                         const QString& iniFile) {
  const QString reference = rt::Ini::get(section, key("XploreOrigFormatString-", listName), QStringLiteral("0"), iniFile);
  // Copying the list over the defaults would lose this flag, which belongs to the defaults and
  // decides below whether place and size are read.
  const bool restorePosition = defaults.restorePosition;
  defaults = list;
  defaults.restorePosition = restorePosition;
  defaults.format = reference;
  // A saved layout counts only while the designed format is the one it was saved against. After a
  // design change, or with nothing saved ("0"), the list stays as designed.
  if (list.format != reference) {
    defaults.format = list.format;
  } else {
    const QString saved = rt::Ini::get(section, key("XploreFormatString-", listName), QStringLiteral("0"), iniFile);
    if (saved != QLatin1String("0")) {
      list.format = rt::clip(saved);
      XploreDisplayColumns parsed;
      const bool whole = XploreParseFormat(parsed, all, list.format);
      shown = parsed;
      // When a column was dropped or the text cannot be parsed, the format is rebuilt from the
      // surviving rows so that the string and the table agree.
      if (!whole || !columnsOf(list.format)) list.format = XploreBuildFormat(shown);
    }
    // The current value is the fallback, so an absent entry leaves that attribute as it is.
    auto number = [&](const char* name, qint64 current) {
      return rt::Ini::getNumber(section, key(name, listName), current, iniFile);
    };
    list.hscroll = number("XploreHscroll-", list.hscroll) != 0;
    list.vscroll = number("XploreVscroll-", list.vscroll) != 0;
    list.lineHeight = int(number("XploreLineHeight-", list.lineHeight));
    list.typeface = rt::Ini::get(section, key("XploreFont-", listName), list.typeface, iniFile);
    list.fontSize = int(number("XplorePoint-", list.fontSize));
    list.fontColour = qint32(number("XploreColor-", list.fontColour));
    list.fontStyle = qint32(number("XploreStyle-", list.fontStyle));
    if (defaults.restorePosition) {
      list.x = int(number("XploreXpos-", list.x));
      list.y = int(number("XploreYpos-", list.y));
      list.height = int(number("XploreHeight-", list.height));
      list.width = int(number("XploreWidth-", list.width));
    }
  }
  defaults.previousSortColumn = int(rt::Ini::getNumber(section, key("XplorePrevCol-", listName), 1, iniFile));
}

void XploreSaveFormat(const QString& section, const QString& listName, const QString& iniFile,
                      const XploreLayout& defaults, const XploreLayout& list, int sortColumn) {
  std::vector<std::pair<QString, QString>> values;
  auto text = [&](const char* name, const QString& value) { values.emplace_back(key(name, listName), value); };
  auto number = [&](const char* name, qint64 value) { text(name, QString::number(value)); };
  // This is the reference XploreRestoreFormat compares with the designed format, so it must be the
  // default format and not the edited one.
  text("XploreOrigFormatString-", defaults.format);
  text("XploreFormatString-", list.format);
  number("XploreXpos-", list.x);
  number("XploreYpos-", list.y);
  number("XploreHeight-", list.height);
  number("XploreWidth-", list.width);
  number("XploreHscroll-", list.hscroll ? 1 : 0);
  number("XploreVscroll-", list.vscroll ? 1 : 0);
  number("XploreLineHeight-", list.lineHeight);
  text("XploreFont-", list.typeface);
  number("XplorePoint-", list.fontSize);
  number("XploreColor-", list.fontColour);
  number("XploreStyle-", list.fontStyle);
  number("XplorePrevCol-", sortColumn);
  rt::Ini::put(section, values, iniFile);
}

void XploreApplyFormat(XploreLayout& list, XploreDisplayColumns& shown, XploreColumnList& all,
                       const XploreLayout& source, XploreLayout& target) {
  list.format = rt::clip(source.format);
  // A source with height 0 carries no place or size, and the list keeps its own; the target below
  // then receives whatever the list ended up with.
  if (source.height != 0) {
    list.x = source.x;
    list.y = source.y;
    list.height = source.height;
    list.width = source.width;
  }
  list.lineHeight = source.lineHeight;
  list.typeface = source.typeface;
  list.fontSize = source.fontSize;
  list.fontColour = source.fontColour;
  list.fontStyle = source.fontStyle;
  target.x = list.x;
  target.y = list.y;
  target.height = list.height;
  target.width = list.width;
  target.lineHeight = list.lineHeight;
  target.typeface = list.typeface;
  target.fontSize = list.fontSize;
  target.fontColour = list.fontColour;
  target.fontStyle = list.fontStyle;
  shown.clear();
  for (XploreColumn& row : all) {
    row.shownIcon = row.shownAtDesign ? 1 : 0;
    if (!row.shownAtDesign) continue;
    XploreColumn copy = row;
    copy.shown = true;
    copy.position = copy.displayPosition = int(shown.size()) + 1;
    shown.push_back(copy);
  }
  // Columns are read by place, so the table had to be rebuilt in design order first.
  XploreReadColumns(list.format, shown);
}

// ------------------------------------------------------------------------------------------ order state

void XploreOrder::open(int previousSortColumn, const XploreDisplayColumns& shown) {
  // A remembered column beyond those now shown falls back to the first: 5 with three columns
  // becomes 1. An empty table gives 0, meaning no sort column.
  sortColumn_ = previousSortColumn > 0 && previousSortColumn <= int(shown.size()) ? previousSortColumn : 1;
  if (shown.empty()) sortColumn_ = 0;
  sortField_ = sortColumn_ ? shown[size_t(sortColumn_ - 1)].listField : 0;
  byColumn_ = sortColumn_ != 0;
  marker_ = QLatin1Char('>');
  markPending_ = true;
  markerShown_ = false;
}

XploreOrder::Click XploreOrder::headerClick(int position, XploreDisplayColumns& shown, QString& format) {
  if (position < 1 || position > int(shown.size())) return Click::Refused;
  XploreColumn& row = shown[size_t(position - 1)];
  if (row.sortable == 0) {
    rt::messageBox(QStringLiteral("Xplore Template - Re-Order Option"),
                   QStringLiteral("Data cannot be ordered on column: ") + rt::clip(row.header) + QLatin1Char('(') +
                       rt::clip(row.fieldName) + QLatin1Char(')'),
                   rt::Icon::Exclamation);
    return Click::Refused;
  }
  // Must come before the marker and sort column change, because both are used to find the old
  // mark. The new mark is only pending until applyMarker runs.
  takeMarkerOff(format);
  markPending_ = true;
  // A click on the current sort column reverses it; another column starts ascending.
  if (position == sortColumn_) {
    row.descending = !row.descending;
    marker_ = row.descending ? QLatin1Char('<') : QLatin1Char('>');
  } else {
    row.descending = false;
    marker_ = QLatin1Char('>');
    sortColumn_ = position;
  }
  sortField_ = row.listField;
  byColumn_ = true;
  return Click::Ordered;
}

void XploreOrder::keySequence(QString& format) {
  // Comes first, since with the sort column at 0 the marker could no longer be found.
  takeMarkerOff(format);
  byColumn_ = false;
  sortColumn_ = 0;
  sortField_ = 0;
}

QString XploreOrder::order(const XploreDisplayColumns& shown) const {
  return byColumn_ ? XploreColumnOrder(shown, sortColumn_) : QString();
}

void XploreOrder::applyMarker(QString& format) {
  if (!markPending_ || !byColumn_ || sortColumn_ == 0) return;
  // Clearing the request makes a repeated call harmless; otherwise ">Name" would become ">>Name".
  markPending_ = false;
  format = XploreSetColumnHeader(format, sortColumn_, marker_ + rt::clip(XploreColumnHeader(format, sortColumn_)));
  markerShown_ = true;
}

// Only a marker this list put there comes off: a header of the design that starts with ">" keeps it.
void XploreOrder::takeMarkerOff(QString& format) {
  if (!markerShown_ || sortColumn_ == 0) return;
  markerShown_ = false;
  const QString header = XploreColumnHeader(format, sortColumn_);
  if (header.startsWith(marker_)) format = XploreSetColumnHeader(format, sortColumn_, header.mid(1));
}

// Finds the sort column again by its field after columns have moved, as its position may have
// changed. If it is no longer displayed, ordering by column ends.
void XploreOrder::findSortColumn(const XploreDisplayColumns& shown) {
  sortColumn_ = 0;
  for (const XploreColumn& row : shown)
    if (sortField_ != 0 && row.listField == sortField_) sortColumn_ = row.position;
  if (sortColumn_ == 0 && byColumn_) {
    byColumn_ = false;
    sortField_ = 0;
    markerShown_ = false;
  }
}

// For a format replaced by one without the marker: nothing is left to take off, and the next
// applyMarker puts it back if a column still sorts the list.
void XploreOrder::markerLost() {
  markerShown_ = false;
  markPending_ = true;
}

}  // namespace tvp
