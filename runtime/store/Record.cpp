/*
 * Turns a record declaration into field and key tables with case-blind lookup by name, converts
 * row positions to text and back, and orders key values. A record's access by name asks its table
 * for the index, then goes through the layout's accessors.
 */
#include "runtime/store/Record.h"

#include "runtime/store/Table.h"

namespace rt {
namespace {
QString typeName(FieldType t) {
  switch (t) {
    case FieldType::STRING: return QStringLiteral("STRING");
    case FieldType::LONG: return QStringLiteral("LONG");
    case FieldType::BYTE: return QStringLiteral("BYTE");
    case FieldType::SHORT: return QStringLiteral("SHORT");
    case FieldType::DECIMAL: return QStringLiteral("DECIMAL");
    case FieldType::MEMO: return QStringLiteral("MEMO");
  }
  return {};
}
}  // namespace

Layout::Layout(std::vector<FieldDef> fields, std::vector<KeyDecl> keys, std::vector<Access> access, Factory make)
    : fields_(std::move(fields)), access_(std::move(access)), make_(make) {
  for (const FieldDef& f : fields_)
    if (!f.isMemo()) ++fieldCount_;
  for (const KeyDecl& d : keys) {
    KeyDef k{QString::fromLatin1(d.name), d.attrs, {}};
    // A primary key stays unique even when declared with Dup: Primary | Dup (3) becomes 2.
    if (k.primary()) k.attrs &= ~keyattr::Dup;
    // Parts arrive as one text, such as "Artist, Title", and find() turns each into an index, so
    // fields_ must be filled before the keys.
    for (const QString& part : QString::fromLatin1(d.parts).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const int i = find(part.trimmed());
      Q_ASSERT_X(i >= 0 && !fields_[size_t(i)].isMemo(), "Layout", "key part is no field");
      k.parts.push_back(i);
    }
    keys_.push_back(std::move(k));
  }
}

int Layout::find(const QString& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int Layout::findKey(const QString& name) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int Layout::recordSize() const {
  int n = 0;
  for (const FieldDef& f : fields_)
    if (!f.isMemo()) n += f.width;
  return n;
}

QString Layout::signature() const {
  QStringList parts;
  // Gives text such as "Artist:STRING:30;Notes:MEMO:500"; reordering fields changes it, changing
  // keys does not.
  for (const FieldDef& f : fields_) parts << f.name + QLatin1Char(':') + typeName(f.type) + QLatin1Char(':') + QString::number(f.width);
  return parts.join(QLatin1Char(';'));
}

QString Position::toText() const { return row_ > 0 ? QString::number(row_) : QString(); }

Position Position::fromText(const QString& text) {
  bool ok = false;
  const qint64 r = text.trimmed().toLongLong(&ok);
  // Text that is no number, or a number below 1, gives an invalid position, so the empty text
  // toText() writes for one reads back the same.
  return ok && r > 0 ? Position(r) : Position();
}

const Layout& Record::layout() const { return table_->layout(); }

int Record::index(const QString& name) const { return table_->field(name); }

Value Record::get(const QString& name) const { return get(index(name)); }

void Record::set(const QString& name, const Value& v) { set(index(name), v); }

int compareKeyValues(const Value& a, const Value& b) {
  if (a.isText() && b.isText()) return compareFolded(a.toText(), b.toText());
  // Reached unless both values are text; a pair neither less nor greater counts as equal.
  const double x = a.toReal(), y = b.toReal();
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace rt
