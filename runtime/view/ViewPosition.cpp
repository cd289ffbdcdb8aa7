/*
 * Packs a view position into Base64 text and unpacks it again. The bytes carry no field names, so
 * toText and fromText must agree on the order and width of each field.
 */
#include "runtime/view/ViewPosition.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace rt {
namespace {
// These numbers are written into the texts, so renumbering them would make texts already saved
// misread.
enum : quint8 { Whole = 1, Real = 2, Text = 3 };
constexpr quint8 kFormat = 1;
}  // namespace

QString ViewPosition::toText() const {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << kFormat << order_ << quint32(values_.size());
  for (const Value& v : values_) {
    if (v.isText())
      out << quint8(Text) << v.toText();
    else if (v.isReal())
      out << quint8(Real) << v.toReal();
    else
      out << quint8(Whole) << v.toInt();
  }
  out << quint32(rows_.size());
  for (qint64 r : rows_) out << r;
  return QString::fromLatin1(bytes.toBase64());
}

ViewPosition ViewPosition::fromText(const QString& text) {
  const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
  QDataStream in(bytes);
  quint8 format = 0;
  quint32 order = 0, n = 0;
  in >> format >> order >> n;
  // An empty text leaves format at 0 and is refused here.
  if (format != kFormat || n > 1024) return {};
  std::vector<Value> values;
  for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
    quint8 kind = 0;
    in >> kind;
    if (kind == Text) {
      QString s;
      in >> s;
      values.emplace_back(s);
    } else if (kind == Real) {
      double d = 0;
      in >> d;
      values.emplace_back(d);
    } else if (kind == Whole) {
      qint64 i64 = 0;
      in >> i64;
      values.emplace_back(i64);
    } else {
      return {};
    }
  }
  in >> n;
  // The count comes from the text, so it is bounded before it sizes the vector.
  if (n > 64) return {};
  std::vector<qint64> rows(n);
  for (qint64& r : rows) in >> r;
  // Reading past the end only sets the status, so rows cut short are caught here, as are leftover
  // bytes.
  if (in.status() != QDataStream::Ok || !in.atEnd()) return {};
  return ViewPosition(order, std::move(values), std::move(rows));
}

}  // namespace rt
