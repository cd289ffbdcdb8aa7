#include "designer/LayoutRecords.h"

#include <QtEndian>
#include <algorithm>

#include "runtime/store/Cursor.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {

class Writer {
 public:
  Writer() : d_(TheDataSize, ' ') {}
  void byte(int at, quint8 v) { d_[at] = char(v); }
  void shortInt(int at, qint16 v) { qToLittleEndian<qint16>(v, d_.data() + at); }
  void longInt(int at, qint32 v) { qToLittleEndian<qint32>(v, d_.data() + at); }
  void text(int at, int width, const QString& s) {
    const QByteArray b = rt::toCodePage1252(s).left(width);
    std::copy(b.begin(), b.end(), d_.begin() + at);
  }
  QByteArray data() const { return d_; }

 private:
  QByteArray d_;
};

class Reader {
 public:
  explicit Reader(const QByteArray& d) : d_(d.leftJustified(TheDataSize, ' ', true)) {}
  quint8 byte(int at) const { return quint8(d_[at]); }
  qint16 shortInt(int at) const { return qFromLittleEndian<qint16>(d_.constData() + at); }
  qint32 longInt(int at) const { return qFromLittleEndian<qint32>(d_.constData() + at); }
  QString text(int at, int width) const {
    int end = at + width;
    while (end > at && d_[end - 1] == ' ') --end;
    return rt::fromCodePage1252(QByteArray(d_.constData() + at, end - at));
  }

 private:
  QByteArray d_;
};

void writeGeometry(Writer& w, quint8 slot, qint32 x, qint32 y, qint32 width, qint32 height) {
  w.byte(0, slot);
  w.longInt(1, x);
  w.longInt(5, y);
  w.longInt(9, width);
  w.longInt(13, height);
}
}  // namespace

namespace {
qint32 largestPage(bool millimetres) { return millimetres ? 2540 : 100000; }
void clampPosition(qint32& v, bool mm) { v = std::clamp(v, 0, largestPage(mm)); }
void clampSize(qint32& v, bool mm) { v = v < 0 ? -1 : std::min(v, largestPage(mm)); }
// A band's or a control's place and size.
template <class R>
void clampGeometry(R& r, bool mm) {
  clampPosition(r.x, mm), clampPosition(r.y, mm), clampSize(r.width, mm), clampSize(r.height, mm);
}
}  // namespace

void ClampToPage(LayoutReportRecord& r) {
  const bool mm = r.millimetres();
  for (qint32* v : {&r.paperWidth, &r.paperHeight, &r.detailX, &r.detailY, &r.detailWidth, &r.detailHeight})
    clampPosition(*v, mm);
}

void ClampToPage(LayoutBandRecord& r, bool mm) { clampGeometry(r, mm); }

void ClampToPage(LayoutControlRecord& r, bool mm) { clampGeometry(r, mm); }

QByteArray encode(const LayoutReportRecord& r) {
  Writer w;
  w.text(0, 1, r.scale);
  w.text(1, 1, r.orientation);
  w.longInt(2, r.paperWidth);
  w.longInt(6, r.paperHeight);
  w.longInt(10, r.detailX);
  w.longInt(14, r.detailY);
  w.longInt(18, r.detailWidth);
  w.longInt(22, r.detailHeight);
  w.text(26, 64, r.fontName);
  w.shortInt(90, r.fontStyle);
  w.shortInt(92, r.fontSize);
  w.longInt(94, r.fontColour);
  return w.data();
}

QByteArray encode(const LayoutBandRecord& r) {
  Writer w;
  writeGeometry(w, r.slot, r.x, r.y, r.width, r.height);
  w.text(17, 32, r.name);
  w.byte(49, r.absolute);
  w.byte(50, r.pageBefore);
  w.byte(51, r.pageAfter);
  w.byte(52, r.withPrior);
  w.byte(53, r.withNext);
  return w.data();
}

QByteArray encode(const LayoutControlRecord& r) {
  Writer w;
  writeGeometry(w, r.slot, r.x, r.y, r.width, r.height);
  w.text(17, 32, r.userFieldName);
  w.text(49, 32, r.fieldName);
  w.text(81, 1, r.justification);
  w.byte(82, r.resizable);
  w.text(83, 256, r.text);
  w.byte(339, r.transparent);
  w.longInt(340, r.lineColour);
  w.longInt(344, r.fillColour);
  w.byte(348, r.rounded);
  w.text(349, 64, r.fontName);
  w.shortInt(413, r.fontStyle);
  w.shortInt(415, r.fontSize);
  w.longInt(417, r.fontColour);
  return w.data();
}

LayoutReportRecord decodeReport(const QByteArray& data) {
  const Reader d(data);
  LayoutReportRecord r;
  r.scale = d.text(0, 1);
  r.orientation = d.text(1, 1);
  r.paperWidth = d.longInt(2);
  r.paperHeight = d.longInt(6);
  r.detailX = d.longInt(10);
  r.detailY = d.longInt(14);
  r.detailWidth = d.longInt(18);
  r.detailHeight = d.longInt(22);
  r.fontName = d.text(26, 64);
  r.fontStyle = d.shortInt(90);
  r.fontSize = d.shortInt(92);
  r.fontColour = d.longInt(94);
  return r;
}

LayoutBandRecord decodeBand(const QByteArray& data) {
  const Reader d(data);
  LayoutBandRecord r;
  r.slot = d.byte(0);
  r.x = d.longInt(1);
  r.y = d.longInt(5);
  r.width = d.longInt(9);
  r.height = d.longInt(13);
  r.name = d.text(17, 32);
  r.absolute = d.byte(49);
  r.pageBefore = d.byte(50);
  r.pageAfter = d.byte(51);
  r.withPrior = d.byte(52);
  r.withNext = d.byte(53);
  return r;
}

LayoutControlRecord decodeControl(const QByteArray& data) {
  const Reader d(data);
  LayoutControlRecord r;
  r.slot = d.byte(0);
  r.x = d.longInt(1);
  r.y = d.longInt(5);
  r.width = d.longInt(9);
  r.height = d.longInt(13);
  r.userFieldName = d.text(17, 32);
  r.fieldName = d.text(49, 32);
  r.justification = d.text(81, 1);
  r.resizable = d.byte(82);
  r.text = d.text(83, 256);
  r.transparent = d.byte(339);
  r.lineColour = d.longInt(340);
  r.fillColour = d.longInt(344);
  r.rounded = d.byte(348);
  r.fontName = d.text(349, 64);
  r.fontStyle = d.shortInt(413);
  r.fontSize = d.shortInt(415);
  r.fontColour = d.longInt(417);
  return r;
}

QString toTheData(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QByteArray fromTheData(const QString& text) { return text.toLatin1().leftJustified(TheDataSize, ' ', true); }

std::vector<LayoutRecord> MakeRun(const DesignLayout& design) {
  std::vector<LayoutRecord> run{{'A', 0, encode(design.report)}};
  for (const DesignBand& b : design.bands) run.push_back({'B', quint8(b.type), encode(b.band)});
  for (const DesignBand& b : design.bands)
    for (const DesignBand::Control& c : b.controls) {
      LayoutControlRecord rec = c.record;
      rec.slot = b.band.slot;
      run.push_back({'C', quint8(c.kind), encode(rec)});
    }
  run.insert(run.end(), design.kept.begin(), design.kept.end());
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

bool WriteDesignRecords(rt::Table& contents, qint32 designNumber, const std::vector<LayoutRecord>& run) {
  auto old = storedRun(contents, designNumber, ContentsRecord::DesignNumberSeq);
  rt::WriteTransaction write({&contents});
  if (!write.begun()) return false;
  size_t i = 0;
  for (; i < run.size(); ++i) {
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
  return write.commit();
}

std::vector<LayoutRecord> ReadDesignRecords(rt::Table& contents, qint32 designNumber) {
  // Read in sequence order and put in key order here: a design's control records share their key value
  // by the thousand, and ties go by sequence, the order the design was saved in.
  std::vector<LayoutRecord> out;
  for (const auto& r : storedRun(contents, designNumber, ContentsRecord::DesignNumberSeq)) {
    const QString type = r->RecordType.text();
    out.push_back({type.isEmpty() ? ' ' : type[0].toLatin1(), r->BCType, fromTheData(r->TheData)});
  }
  auto type = [](const LayoutRecord& r) { return QChar(QLatin1Char(r.type)).toUpper(); };
  std::stable_sort(out.begin(), out.end(), [&type](const LayoutRecord& a, const LayoutRecord& b) {
    return type(a) != type(b) ? type(a) < type(b) : a.bcType < b.bcType;
  });
  return out;
}

}  // namespace bandlay
