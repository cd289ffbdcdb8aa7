#pragma once
// Record layouts and record buffers.
//
// A table is declared once, as an X-macro list of its fields, memos and keys:
//
//   #define TVP_MEDIA(F, M, K) F(Media, STRING, 20) K(KeyMedia, Unique | NoEmpty, Media)
//
// F(name, type, width) is a field, M(name, size) a memo, K(name, attributes, parts...) a key whose
// attributes combine Unique (the default), Dup, Primary and NoEmpty.
//
// RT_RECORD(MediaRecord, TVP_MEDIA) in a header gives the record struct, with one typed member per field
// and memo (rec.Media), an enum of its keys (MediaRecord::KeyMedia) and the virtual by-name access the
// store, expressions and exchange use. RT_LAYOUT(MediaRecord, TVP_MEDIA) in one .cpp gives the Layout
// (field list, keys, accessors) from which the store derives the SQLite schema and key indexes. The
// table itself (label, prefix, file name, structure version) is an rt::Table built on the layout, and
// RT_RECORD_TABLE(MediaRecord, someTable) names the table a default-constructed record belongs to
// (MediaRecord::defaultTable()); rec.table() is the table a buffer belongs to. Two
// tables may share one layout (a catalogue and its import twin).
//
// Member types: STRING(n) is rt::Str<n> (assignment cuts to n characters; trailing blanks are dropped, so
// "abc" and "abc  " are the same value); LONG qint32; BYTE quint8 (keeps the low 8 bits); SHORT qint16;
// DECIMAL(n) qint64; a memo of size n is rt::Str<n>.
#include <QString>
#include <QVector>
#include <functional>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <vector>

#include "runtime/values/Text.h"
#include "runtime/values/Value.h"

namespace rt {

class Table;
class Record;

template <int N>
class Str {
 public:
  static constexpr int width = N;
  Str() = default;
  Str(const QString& s) : s_(clip(cut(s, N))) {}
  Str(const char* s) : Str(QString::fromUtf8(s)) {}
  Str& operator=(const QString& s) {
    s_ = clip(cut(s, N));
    return *this;
  }
  Str& operator=(const char* s) { return *this = QString::fromUtf8(s); }
  // Takes a text as stored (already cut and clipped when the store wrote it) without copying it again.
  void setStored(QString&& s) {
    if (s.size() > N || (!s.isEmpty() && s.back() == QLatin1Char(' ')))
      s_ = clip(cut(s, N));
    else
      s_ = std::move(s);
  }
  operator const QString&() const { return s_; }
  const QString& text() const { return s_; }
  bool isBlank() const { return s_.isEmpty() || rt::isBlank(s_); }
  // Exact comparison (letter case counts); trailing blanks never count. Key order is compareFolded.
  bool operator==(const Str& o) const { return s_ == o.s_; }
  bool operator==(const QString& o) const { return s_ == clip(o); }
  bool operator==(const char* o) const { return s_ == clip(QString::fromUtf8(o)); }

 private:
  QString s_;
};

enum class FieldType { STRING, LONG, BYTE, SHORT, DECIMAL, MEMO };

// Field and memo of a layout, in declaration order (memos after the fields).
struct FieldDef {
  QString name;       // bare name, "Artist"
  FieldType type;
  int width;          // characters for STRING and MEMO, bytes for numbers (LONG 4, BYTE 1, DECIMAL(6) 6)
  bool isText() const { return type == FieldType::STRING || type == FieldType::MEMO; }
  bool isMemo() const { return type == FieldType::MEMO; }
  // SQL column holding the value, and for text key components the column holding its folded form.
  QString column() const { return name; }
  QString keyColumn() const { return isText() ? QStringLiteral("_f_") + name : name; }
};

namespace keyattr {
enum : int { Unique = 0, Dup = 1, Primary = 2, NoEmpty = 4 };
}

struct KeyDef {
  QString name;             // bare name, "SongsByArtist"
  int attrs = 0;
  std::vector<int> parts;   // field indexes
  bool unique() const { return !(attrs & keyattr::Dup); }
  bool primary() const { return attrs & keyattr::Primary; }
  bool noEmpty() const { return attrs & keyattr::NoEmpty; }
};

// How a layout reaches one member of its record type.
struct Access {
  Value (*get)(const Record&);
  void (*set)(Record&, const Value&);
  // False when the stored value does not fit the member (a number out of its range, a value of another
  // type, a text longer than the member): put there by another program or by damage; the member is then
  // blank or zero. A NULL (no joined record) loads as blank or zero.
  bool (*load)(Record&, sqlite3_stmt*, int column);
  void (*bind)(const Record&, sqlite3_stmt*, int parameter);
  // The member as its key column stores it (folded clipped text, or the number).
  void (*bindKey)(const Record&, sqlite3_stmt*, int parameter);
  // The member of two records of the layout's type, without making values of them.
  bool (*same)(const Record&, const Record&);
  void (*copy)(Record& to, const Record& from);
};

struct KeyDecl {
  const char* name;
  int attrs;
  const char* parts;  // "Artist, Title, Mix"
};

class Layout {
 public:
  using Factory = std::unique_ptr<Record> (*)(Table&);
  Layout(std::vector<FieldDef> fields, std::vector<KeyDecl> keys, std::vector<Access> access, Factory make);

  const std::vector<FieldDef>& fields() const { return fields_; }  // fields, then memos
  int fieldCount() const { return fieldCount_; }                    // without memos
  const std::vector<KeyDef>& keys() const { return keys_; }
  const Access& access(int i) const { return access_[size_t(i)]; }
  std::unique_ptr<Record> make(Table& t) const { return make_(t); }

  // Index of a field or memo by bare name, without regard to case; -1 when unknown.
  int find(const QString& name) const;
  int findKey(const QString& name) const;
  // Sum of the field widths (the fixed record without memos).
  int recordSize() const;
  // One text naming every field and memo with type and width; two layouts store alike when equal.
  QString signature() const;

 private:
  std::vector<FieldDef> fields_;
  int fieldCount_ = 0;
  std::vector<KeyDef> keys_;
  std::vector<Access> access_;
  Factory make_;
};

// An opaque, re-readable place of a record in its file (its row). Survives every change to other records
// and to the record itself; becomes invalid only when the record is deleted.
class Position {
 public:
  Position() = default;
  explicit Position(qint64 row) : row_(row) {}
  bool isValid() const { return row_ > 0; }
  qint64 row() const { return row_; }
  QString toText() const;
  static Position fromText(const QString& text);
  bool operator==(const Position& o) const { return row_ == o.row_; }

 private:
  qint64 row_ = 0;
};

// A record buffer: the values of one record of a table, and which stored record it was read from.
class Record {
 public:
  explicit Record(Table& t) : table_(&t) {}
  virtual ~Record() = default;

  Table& table() const { return *table_; }
  const Layout& layout() const;

  virtual std::unique_ptr<Record> clone() const = 0;
  // Copies the values of a record of the same layout (and which stored record it is, when both belong to
  // the same table); this buffer keeps its table.
  virtual void assign(const Record& other) = 0;
  // Blanks, zeros, empty memos, and no current record.
  virtual void clear() = 0;
  // Every field and memo equal, letter case counting (a form's "unchanged" test).
  virtual bool sameData(const Record& other) const = 0;

  // By index (fields, then memos) or by name ("TUN:Artist", "Artist", "TUN:Notes"; case-blind). A name
  // is the program's own: one the table does not declare throws rt::UnknownName (Table::field).
  Value get(int i) const { return layout().access(i).get(*this); }
  void set(int i, const Value& v) { layout().access(i).set(*this, v); }
  int index(const QString& name) const;
  Value get(const QString& name) const;
  void set(const QString& name, const Value& v);

  // The stored record this buffer was last read from, added as or written to.
  bool hasRecord() const { return row_ > 0; }
  Position position() const { return Position(row_); }
  // Forgets the stored record (a later PUT or DELETE has nothing to act on) but keeps the values.
  void forget() { row_ = 0; version_ = 0; watched_ = false; }

 protected:
  Record(const Record&) = default;
  // A buffer stays the buffer of its table: assignment takes the values, and the stored record only when
  // both buffers belong to the same table.
  Record& operator=(const Record& o) {
    const bool same = table_ == o.table_;
    row_ = same ? o.row_ : 0;
    version_ = same ? o.version_ : 0;
    watched_ = same && o.watched_;
    return *this;
  }

 private:
  friend class Table;
  friend class Cursor;
  friend class RowReader;
  friend class RowPass;
  Table* table_;
  qint64 row_ = 0;
  qint64 version_ = 0;
  bool watched_ = false;
};

// Orders two values as keys do: numbers numerically across every numeric type, text without regard to
// case with trailing blanks insignificant; a number against a text compares the text's number.
int compareKeyValues(const Value& a, const Value& b);

namespace detail {
// Binds a text as UTF-8, upper-cased as fold() does it for a key column. A record's texts are mostly empty or
// plain ASCII (a bulk job binds some forty a record): an empty one is bound as it is, and a plain one written
// once into memory SQLite takes over, instead of converted, then copied by SQLite.
inline void bindText(sqlite3_stmt* st, int p, const QString& s, bool folded) {
  if (s.isEmpty()) {
    sqlite3_bind_text(st, p, "", 0, SQLITE_STATIC);
    return;
  }
  const qsizetype n = s.size();
  if (auto* out = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(n) + 1))) {
    const QChar* c = s.constData();
    qsizetype i = 0;
    for (; i < n && c[i].unicode() < 0x80; ++i) {
      const char16_t u = c[i].unicode();
      out[i] = char(folded && u >= u'a' && u <= u'z' ? u - (u'a' - u'A') : u);
    }
    if (i == n) {
      out[n] = '\0';
      sqlite3_bind_text64(st, p, out, sqlite3_uint64(n), sqlite3_free, SQLITE_UTF8);
      return;
    }
    sqlite3_free(out);
  }
  const QByteArray u = (folded ? fold(s) : s).toUtf8();
  sqlite3_bind_text(st, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

template <class T>
struct Member;

template <int N>
struct Member<Str<N>> {
  static Value get(const Str<N>& m) { return Value(m.text()); }
  static void set(Str<N>& m, const Value& v) { m = v.toText(); }
  // A text fits when the member holds it whole (trailing blanks aside).
  static bool load(Str<N>& m, sqlite3_stmt* st, int c) {
    const int type = sqlite3_column_type(st, c);
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    qint64 n = sqlite3_column_bytes(st, c);
    // A character takes at most four bytes: a longer text fits only by its trailing blanks, and one that
    // does not is never converted.
    while (n > 4 * qint64(N) && t[n - 1] == ' ') --n;
    QString s;
    if (n <= 4 * qint64(N)) s = QString::fromUtf8(t, n);
    const bool fits = (type == SQLITE_TEXT || type == SQLITE_NULL) && n <= 4 * qint64(N) &&
                      (s.size() <= N || characters(clip(s)) <= N);
    if (fits)
      m.setStored(std::move(s));
    else
      m = QString();
    return fits;
  }
  static void bind(const Str<N>& m, sqlite3_stmt* st, int p) { bindText(st, p, m.text(), false); }
  static void bindKey(const Str<N>& m, sqlite3_stmt* st, int p) { bindText(st, p, m.text(), true); }
};

template <class I>
struct IntMember {
  static Value get(const I& m) { return Value(qint64(m)); }
  static void set(I& m, const Value& v) { m = I(v.toInt()); }
  static bool load(I& m, sqlite3_stmt* st, int c) {
    const int type = sqlite3_column_type(st, c);
    const qint64 v = sqlite3_column_int64(st, c);
    const bool fits = type == SQLITE_NULL ||
                      (type == SQLITE_INTEGER && v >= std::numeric_limits<I>::min() && v <= std::numeric_limits<I>::max());
    m = fits ? I(v) : I(0);
    return fits;
  }
  static void bind(const I& m, sqlite3_stmt* st, int p) { sqlite3_bind_int64(st, p, qint64(m)); }
  static void bindKey(const I& m, sqlite3_stmt* st, int p) { sqlite3_bind_int64(st, p, qint64(m)); }
};
template <> struct Member<qint32> : IntMember<qint32> {};
template <> struct Member<quint8> : IntMember<quint8> {};
template <> struct Member<qint16> : IntMember<qint16> {};
template <> struct Member<qint64> : IntMember<qint64> {};

template <class R, class T, T R::*M>
Access makeAccess() {
  using Mb = Member<T>;
  return Access{
      [](const Record& r) { return Mb::get(static_cast<const R&>(r).*M); },
      [](Record& r, const Value& v) { Mb::set(static_cast<R&>(r).*M, v); },
      [](Record& r, sqlite3_stmt* st, int c) { return Mb::load(static_cast<R&>(r).*M, st, c); },
      [](const Record& r, sqlite3_stmt* st, int p) { Mb::bind(static_cast<const R&>(r).*M, st, p); },
      [](const Record& r, sqlite3_stmt* st, int p) { Mb::bindKey(static_cast<const R&>(r).*M, st, p); },
      [](const Record& a, const Record& b) { return static_cast<const R&>(a).*M == static_cast<const R&>(b).*M; },
      [](Record& to, const Record& from) { static_cast<R&>(to).*M = static_cast<const R&>(from).*M; },
  };
}
}  // namespace detail

}  // namespace rt

#define RT_FIELD_TYPE_STRING(w) ::rt::Str<w>
#define RT_FIELD_TYPE_LONG(w) qint32
#define RT_FIELD_TYPE_BYTE(w) quint8
#define RT_FIELD_TYPE_SHORT(w) qint16
#define RT_FIELD_TYPE_DECIMAL(w) qint64

#define RT_SKIP(...)
#define RT_RECORD_FIELD(name, type, width) RT_FIELD_TYPE_##type(width) name{};
#define RT_RECORD_MEMO(name, size) ::rt::Str<size> name;
#define RT_RECORD_KEYENUM(name, ...) name,
#define RT_RECORD_EQ(name, ...) &&name == r.name

#define RT_RECORD(Type, LIST)                                                                  \
  struct Type final : ::rt::Record {                                                           \
    LIST(RT_RECORD_FIELD, RT_RECORD_MEMO, RT_SKIP)                                             \
    enum Key : int { LIST(RT_SKIP, RT_SKIP, RT_RECORD_KEYENUM) };                              \
    Type() : ::rt::Record(defaultTable()) {}                                                   \
    explicit Type(::rt::Table& t) : ::rt::Record(t) {}                                         \
    Type(const Type&) = default;                                                               \
    Type& operator=(const Type&) = default;                                                    \
    static const ::rt::Layout& layout();                                                       \
    static ::rt::Table& defaultTable();                                                        \
    std::unique_ptr<::rt::Record> clone() const override { return std::make_unique<Type>(*this); } \
    void assign(const ::rt::Record& o) override { *this = static_cast<const Type&>(o); }      \
    void clear() override { *this = Type(this->table()); }                                     \
    bool sameData(const ::rt::Record& o) const override {                                      \
      const Type& r = static_cast<const Type&>(o);                                             \
      return true LIST(RT_RECORD_EQ, RT_RECORD_EQ, RT_SKIP);                                   \
    }                                                                                          \
  };

#define RT_LAYOUT_FIELD(name, type, width) ::rt::FieldDef{QStringLiteral(#name), ::rt::FieldType::type, width},
#define RT_LAYOUT_MEMO(name, size) ::rt::FieldDef{QStringLiteral(#name), ::rt::FieldType::MEMO, size},
#define RT_LAYOUT_KEY(name, attrs, ...) \
  ::rt::KeyDecl{#name, [] { using namespace ::rt::keyattr; return int(attrs); }(), #__VA_ARGS__},
#define RT_LAYOUT_ACCESS(name, ...) ::rt::detail::makeAccess<Self, decltype(Self::name), &Self::name>(),

#define RT_LAYOUT(Type, LIST)                                                                           \
  const ::rt::Layout& Type::layout() {                                                                  \
    using Self = Type;                                                                                  \
    static const ::rt::Layout l({LIST(RT_LAYOUT_FIELD, RT_LAYOUT_MEMO, RT_SKIP)},                       \
                                {LIST(RT_SKIP, RT_SKIP, RT_LAYOUT_KEY)},                                \
                                {LIST(RT_LAYOUT_ACCESS, RT_LAYOUT_ACCESS, RT_SKIP)},                    \
                                [](::rt::Table& t) -> std::unique_ptr<::rt::Record> {                   \
                                  return std::make_unique<Self>(t);                                     \
                                });                                                                     \
    return l;                                                                                           \
  }

#define RT_RECORD_TABLE(Type, tableObject) \
  ::rt::Table& Type::defaultTable() { return tableObject; }
