/*
 * Packs a design's report, band and control records into fixed 500-byte blocks and back, and keeps
 * a design's blocks as numbered rows of the contents table. One field table per record type holds
 * the byte positions, and one pair of templates walks it in both directions, so writing and
 * reading share the same offsets. On the way out, MakeRun encodes and orders the blocks and
 * WriteDesignRecords lays them over the rows already stored. On the way in, ReadDesignRecords
 * returns blocks that the caller decodes; decoding checks no values, so bringing geometry into
 * range with ClampToPage is a separate step.
 */
#include "designer/LayoutRecords.h"

#include <QtEndian>
#include <algorithm>
#include <optional>
#include <type_traits>
#include <variant>

#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {

// One field of a record: where its bytes sit in R_C:TheData and which member holds it. Integers take their
// own size, texts the width given.
template <class R>
struct Field {
  using Member = std::variant<quint8 R::*, qint16 R::*, qint32 R::*, QString R::*>;
  // Counted from 0. A field starts where the one before it ends: a text at 17 with width 32 puts
  // the next field at 49.
  int at;
  // The alternative held here selects the branch taken in encodeFields and decodeFields, so a
  // record member of a further type needs its own alternative.
  Member member;
  // In bytes. Stays 0 for integers, whose size follows from the member's type.
  int width = 0;
};

// Slot, place and size lead a band's record and a control's alike.
template <class R>
std::vector<Field<R>> withGeometry(std::initializer_list<Field<R>> rest) {
  // One byte of slot and four 4-byte integers fill bytes 0 to 16, so the fields in `rest` begin at
  // 17. MakeRun relies on the slot being byte 0.
  std::vector<Field<R>> fields{{0, &R::slot}, {1, &R::x}, {5, &R::y}, {9, &R::width}, {13, &R::height}};
  fields.insert(fields.end(), rest);
  return fields;
}

// Built on the first call and shared afterwards, like the two tables below. The offsets are the
// stored format, so moving one makes existing records decode wrongly. A new field goes behind the
// last: fontColour takes bytes 94 to 97, which leaves 98 as the next free one.
const std::vector<Field<LayoutReportRecord>>& reportFields() {
  using R = LayoutReportRecord;
  static const std::vector<Field<R>> fields{
      {0, &R::scale, 1},     {1, &R::orientation, 1}, {2, &R::paperWidth},   {6, &R::paperHeight},
      {10, &R::detailX},     {14, &R::detailY},       {18, &R::detailWidth}, {22, &R::detailHeight},
      {26, &R::fontName, 64}, {90, &R::fontStyle},    {92, &R::fontSize},    {94, &R::fontColour}};
  return fields;
}

const std::vector<Field<LayoutBandRecord>>& bandFields() {
  using R = LayoutBandRecord;
  static const std::vector<Field<R>> fields = withGeometry<R>({{17, &R::name, 32},
                                                               {49, &R::absolute},
                                                               {50, &R::pageBefore},
                                                               {51, &R::pageAfter},
                                                               {52, &R::withPrior},
                                                               {53, &R::withNext}});
  return fields;
}

const std::vector<Field<LayoutControlRecord>>& controlFields() {
  using R = LayoutControlRecord;
  // The text takes bytes 83 to 338, hence 339 for the flag behind it. The last field ends at byte
  // 420, inside the 500.
  static const std::vector<Field<R>> fields = withGeometry<R>(
      {{17, &R::userFieldName, 32}, {49, &R::fieldName, 32}, {81, &R::justification, 1}, {82, &R::resizable},
       {83, &R::text, 256},         {339, &R::transparent},  {340, &R::lineColour},       {344, &R::fillColour},
       {348, &R::rounded},          {349, &R::fontName, 64}, {413, &R::fontStyle},        {415, &R::fontSize},
       {417, &R::fontColour}});
  return fields;
}

template <class R>
QByteArray encodeFields(const std::vector<Field<R>>& fields, const R& r) {
  // Starting from blanks pads the texts and fills the unused bytes, so the loop touches only what
  // a field really writes.
  QByteArray d(TheDataSize, ' ');
  for (const Field<R>& f : fields)
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(r.*member)>;
          if constexpr (std::is_same_v<T, QString>) {
            // Converted before it is cut, so that the width counts stored bytes. A text longer
            // than its field loses its end.
            const QByteArray b = rt::toCodePage1252(r.*member).left(f.width);
            std::copy(b.begin(), b.end(), d.begin() + f.at);
          } else {
            // The offsets are not aligned (x starts at byte 1), so the integer is stored through
            // the endian helper and not through a typed pointer.
            qToLittleEndian<T>(r.*member, d.data() + f.at);
          }
        },
        f.member);
  return d;
}

// The tables list every member, so none of the struct defaults survives decoding. A blank scale
// byte, for example, gives an empty scale, not "1", and millimetres() then answers false.
template <class R>
R decodeFields(const std::vector<Field<R>>& fields, const QByteArray& data) {
  // Pads or cuts to exactly 500 bytes, so no field reads past the end of a short record.
  const QByteArray d = data.leftJustified(TheDataSize, ' ', true);
  R r;
  for (const Field<R>& f : fields)
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(r.*member)>;
          if constexpr (std::is_same_v<T, QString>) {
            // Drops the padding from the right only. A band name "Header" fills bytes 17 to 22, so
            // `end` walks from 49 down to 23 and six bytes are converted; an all-blank field gives
            // an empty text.
            int end = f.at + f.width;
            while (end > f.at && d[end - 1] == ' ') --end;
            r.*member = rt::fromCodePage1252(QByteArray(d.constData() + f.at, end - f.at));
          } else {
            r.*member = qFromLittleEndian<T>(d.constData() + f.at);
          }
        },
        f.member);
  return r;
}

// A hundred inches at 25.4 millimetres each, or at 1000 thousandths each.
qint32 largestPage(bool millimetres) { return millimetres ? 2540 : 100000; }
void clampPosition(qint32& v, bool mm) { v = std::clamp(v, 0, largestPage(mm)); }
// Any negative size becomes exactly -1, while 0 stays 0. In millimetres, -7 gives -1 and 3000
// gives 2540.
void clampSize(qint32& v, bool mm) { v = v < 0 ? -1 : std::min(v, largestPage(mm)); }
// A band's or a control's place and size.
template <class R>
void clampGeometry(R& r, bool mm) {
  clampPosition(r.x, mm), clampPosition(r.y, mm), clampSize(r.width, mm), clampSize(r.height, mm);
}
}  // namespace

void ClampToPage(LayoutReportRecord& r) {
  const bool mm = r.millimetres();
  // Sizes go through clampPosition here too: a negative paper or detail size becomes 0, not -1 as
  // in a band or control.
  for (qint32* v : {&r.paperWidth, &r.paperHeight, &r.detailX, &r.detailY, &r.detailWidth, &r.detailHeight})
    clampPosition(*v, mm);
}

void ClampToPage(LayoutBandRecord& r, bool mm) { clampGeometry(r, mm); }

void ClampToPage(LayoutControlRecord& r, bool mm) { clampGeometry(r, mm); }

QByteArray encode(const LayoutReportRecord& r) { return encodeFields(reportFields(), r); }
QByteArray encode(const LayoutBandRecord& r) { return encodeFields(bandFields(), r); }
QByteArray encode(const LayoutControlRecord& r) { return encodeFields(controlFields(), r); }
LayoutReportRecord decodeReport(const QByteArray& data) { return decodeFields(reportFields(), data); }
LayoutBandRecord decodeBand(const QByteArray& data) { return decodeFields(bandFields(), data); }
LayoutControlRecord decodeControl(const QByteArray& data) { return decodeFields(controlFields(), data); }

// Latin-1 gives each byte the character of the same number, so integer bytes pass through
// unchanged; the texts inside are already in code page 1252 and must not be converted again.
QString toTheData(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QByteArray fromTheData(const QString& text) { return text.toLatin1().leftJustified(TheDataSize, ' ', true); }

std::vector<LayoutRecord> MakeRun(const DesignLayout& design) {
  std::vector<LayoutRecord> run{{'A', 0, encode(design.report)}};
  for (const DesignBand& b : design.bands) run.push_back({'B', quint8(b.type), encode(b.band)});
  for (const DesignBand& b : design.bands)
    for (const DesignBand::Control& c : b.controls) {
      LayoutControlRecord rec = c.record;
      // The band decides where its controls belong, so a control's own slot is replaced, on a copy
      // that leaves the design untouched.
      rec.slot = b.band.slot;
      run.push_back({'C', quint8(c.kind), encode(rec)});
    }
  // Appended after the design's own records, so that the stable sort leaves them behind those of
  // equal rank.
  run.insert(run.end(), design.kept.begin(), design.kept.end());
  // A slot is one byte, so bands rank 1 to 256 and controls 1000 to 1255, and the groups cannot
  // overlap. A control in slot 4 ranks 1004, after every band and before the unknown types at
  // 2000.
  auto rank = [](const LayoutRecord& r) {
    const int slot = r.data.isEmpty() ? 0 : quint8(r.data.at(0));
    switch (r.type) {
      case 'A': return 0;
      case 'B': return 1 + slot;
      case 'C': return 1000 + slot;
      default: return 2000;
    }
  };
  std::stable_sort(run.begin(), run.end(), [&](const LayoutRecord& a, const LayoutRecord& b) { return rank(a) < rank(b); });
  return run;
}

namespace {
void fill(ContentsRecord& r, qint32 design, qint32 sequence, const LayoutRecord& l) {
  r.DesignNumber = design;
  r.SequenceNumber = sequence;
  r.RecordType = QString(QLatin1Char(l.type));
  r.BCType = l.bcType;
  r.TheData = toTheData(l.data);
}

// Copies each record to the heap, because the cursor reads the next one into the same buffer. The
// copies are what WriteDesignRecords later overwrites or removes.
std::vector<std::unique_ptr<ContentsRecord>> storedRun(rt::Table& contents, qint32 design, int key) {
  std::vector<std::unique_ptr<ContentsRecord>> out;
  ContentsRecord r(contents);
  r.DesignNumber = design;
  rt::Cursor c(contents, key);
  c.set(r);
  while (c.next(r) && r.DesignNumber == design) out.push_back(std::make_unique<ContentsRecord>(r));
  return out;
}
}  // namespace

bool WriteDesignRecords(rt::Table& contents, qint32 designNumber, const std::vector<LayoutRecord>& run,
                        R_DesignRecord* row) {
  // With a row, both tables join the one transaction, so the row and its records are committed
  // together.
  rt::WriteTransaction write(row ? std::vector<rt::Table*>{&contents, &row->table()} : std::vector<rt::Table*>{&contents});
  if (!write.begun()) return false;
  // The row is written on a copy, which the caller's takes only once the whole save is committed.
  std::optional<R_DesignRecord> written;
  if (row) {
    // Read into a buffer of its own, so the caller's row still shows what was read before the save
    // and can be compared with it.
    R_DesignRecord now(row->table());
    now.DesignNumber = designNumber;
    if (!row->table().get(now, R_DesignRecord::DesignNumberKey)) return false;
    // A design of another type or name under that number is another station's, made after ours went.
    if (now.position() != row->position() || now.TypeNumber != row->TypeNumber ||
        rt::fold(now.DesignName.text()) != rt::fold(row->DesignName.text()))
      return rt::fail(rt::err::RecordNotFound, row->table().physicalName());
    written.emplace(*row);
    if (!row->table().put(*written)) return false;
  }
  // All old records are in memory before the first write, so the changes below cannot disturb the
  // reading.
  auto old = storedRun(contents, designNumber, ContentsRecord::DesignNumberSeq);
  size_t i = 0;
  for (; i < run.size(); ++i) {
    // Numbering restarts at 1 and closes gaps: old sequences 1, 2 and 4 with a run of two become 1
    // and 2, and the third record is removed below.
    const qint32 sequence = qint32(i + 1);
    if (i < old.size()) {
      fill(*old[i], designNumber, sequence, run[i]);
      if (!contents.put(*old[i])) return false;
    } else {
      ContentsRecord r(contents);
      fill(r, designNumber, sequence, run[i]);
      if (!contents.add(r)) return false;
    }
  }
  for (; i < old.size(); ++i)
    if (!contents.remove(*old[i])) return false;
  if (!write.commit()) return false;
  if (written) *row = *written;
  return true;
}

std::vector<LayoutRecord> ReadDesignRecords(rt::Table& contents, qint32 designNumber) {
  // Read in sequence order and put in key order here: a design's control records share their key value
  // by the thousand, and ties go by sequence, the order the design was saved in.
  std::vector<LayoutRecord> out;
  for (const auto& r : storedRun(contents, designNumber, ContentsRecord::DesignNumberSeq)) {
    const QString type = r->RecordType.text();
    out.push_back({type.isEmpty() ? ' ' : type[0].toLatin1(), r->BCType, fromTheData(r->TheData)});
  }
  // Compared in upper case, so 'b' sorts with 'B'; the type handed out keeps its stored case.
  auto type = [](const LayoutRecord& r) { return QChar(QLatin1Char(r.type)).toUpper(); };
  std::stable_sort(out.begin(), out.end(), [&type](const LayoutRecord& a, const LayoutRecord& b) {
    return type(a) != type(b) ? type(a) < type(b) : a.bcType < b.bcType;
  });
  return out;
}

}  // namespace bandlay
