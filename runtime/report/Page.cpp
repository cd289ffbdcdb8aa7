/*
 * Stores report pages as compact bytes and rebuilds them on request. PageQueue::take() encodes a
 * page with PageWriter and keeps the bytes in memory up to a limit, beyond which they go to a
 * temporary file; page() fetches them from either place and decodes them with PageReader. The
 * bytes carry no field names, so writer and reader must handle the same fields in the same order.
 * Fonts and colours are indexes into the queue's tables, so stored pages can be read only with the
 * tables they were written against.
 */
#include "runtime/report/Page.h"

#include <QDir>
#include <algorithm>

namespace rt::report {

// A quarter turn swaps the sides: a box 200 wide and 50 high is laid out as 50 by 200. At 180
// degrees the sides stay as they are.
TextLines TextItem::lines() const {
  const bool turned = rotation == 90 || rotation == 270;
  return layLines(text, font, turned ? rect.h : rect.w, turned ? rect.w : rect.h);
}

QStringList Page::texts() const {
  QStringList out;
  for (const Item& item : items)
    if (const auto* t = std::get_if<TextItem>(&item)) out << t->text;
  return out;
}

// Matches the whole text, case included. The pointers lead into this page's items and hold only
// while that list is unchanged and the page exists.
std::vector<const TextItem*> Page::find(const QString& text) const {
  std::vector<const TextItem*> out;
  for (const Item& item : items)
    if (const auto* t = std::get_if<TextItem>(&item); t && t->text == text) out.push_back(t);
  return out;
}

}  // namespace rt::report

namespace rt::report {

// A page as bytes: numbers as variable-length integers (signed ones zigzagged), texts as UTF-8 after their
// length, fonts and colours as their places in the queue's tables, and each item after the index of its kind.
class PageWriter {
 public:
  PageWriter(PageQueue& queue, QByteArray& out) : q_(queue), out_(out) {}

  void page(const Page& p) {
    number(p.number);
    number(p.size.w.value());
    number(p.size.h.value());
    unsignedNumber(p.landscape);
    // The count precedes the items because PageReader sizes its list from it.
    unsignedNumber(p.items.size());
    for (const Item& item : p.items) {
      // PageReader::page() switches on this index, so changing the order of the alternatives in
      // Item means changing its cases too.
      unsignedNumber(item.index());
      std::visit(*this, item);
    }
  }

  void operator()(const TextItem& t) {
    rect(t.rect);
    text(t.text);
    font(t.font);
    // Alignment takes the low two bits and multiLine the third: alignment 1 with multiLine set
    // gives 5. An alignment above 3 would run into the flag.
    unsignedNumber(unsigned(t.align) | unsigned(t.multiLine) << 2);
    number(t.rotation);
    colour(t.background);
    clip(t.clip);
  }
  void operator()(const BoxItem& b) {
    rect(b.rect);
    colour(b.line);
    colour(b.fill);
    unsignedNumber(b.rounded);
    number(b.lineWidth.value());
    clip(b.clip);
  }
  void operator()(const LineItem& l) {
    rect(l.rect);
    colour(l.colour);
    number(l.lineWidth.value());
    clip(l.clip);
  }
  void operator()(const ImageItem& i) {
    rect(i.rect);
    text(i.fileName);
    clip(i.clip);
  }
  void operator()(const CheckItem& c) {
    rect(c.rect);
    unsignedNumber(c.checked);
    text(c.label);
    font(c.font);
    clip(c.clip);
  }

 private:
  // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02, and zero still takes one byte.
  void unsignedNumber(quint64 v) {
    while (v >= 0x80) {
      out_.append(char(v | 0x80));
      v >>= 7;
    }
    out_.append(char(v));
  }
  // Moves the sign to the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3.
  void number(qint64 v) { unsignedNumber((quint64(v) << 1) ^ quint64(v >> 63)); }
  void rect(const MilRect& r) {
    number(r.x.value());
    number(r.y.value());
    number(r.w.value());
    number(r.h.value());
  }
  void clip(const std::optional<MilRect>& c) {
    unsignedNumber(c.has_value());
    if (c) rect(*c);
  }
  void text(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    // The length counts UTF-8 bytes, not characters, since the reader advances by it.
    unsignedNumber(quint64(utf8.size()));
    out_.append(utf8);
  }
  // A report uses a handful of fonts and colours, most often the one used last.
  template <class T>
  void interned(std::vector<T>& table, const T& value, size_t& last) {
    // The bounds check comes first because the table may still be empty when last is 0.
    if (last >= table.size() || !(table[last] == value)) {
      last = size_t(std::find(table.begin(), table.end(), value) - table.begin());
      // The new entry lands at the index just found. Entries are only appended, so indexes in
      // pages already stored stay valid.
      if (last == table.size()) table.push_back(value);
    }
    unsignedNumber(last);
  }
  void font(const ReportFont& f) { interned(q_.fonts_, f, lastFont_); }
  void colour(const QColor& c) { interned(q_.colours_, c, lastColour_); }

  PageQueue& q_;
  QByteArray& out_;
  size_t lastFont_ = 0, lastColour_ = 0;
};

// Walks p_ forward through one page's bytes without checking for their end, so it needs the whole
// output of PageWriter. The byte array must outlive the reader.
class PageReader {
 public:
  PageReader(const PageQueue& queue, const QByteArray& in) : q_(queue), p_(in.constData()) {}

  Page page() {
    Page p;
    p.number = int(number());
    p.size.w = Mils(int(number()));
    p.size.h = Mils(int(number()));
    p.landscape = unsignedNumber() != 0;
    p.items.resize(size_t(unsignedNumber()));
    for (Item& item : p.items) {
      switch (unsignedNumber()) {
        case 0: item = textItem(); break;
        case 1: item = boxItem(); break;
        case 2: item = lineItem(); break;
        case 3: item = imageItem(); break;
        default: item = checkItem(); break;
      }
    }
    return p;
  }

 private:
  TextItem textItem() {
    TextItem t;
    t.rect = rect();
    t.text = text();
    t.font = q_.fonts_[unsignedNumber()];
    const quint64 flags = unsignedNumber();
    t.align = Align(flags & 3);
    t.multiLine = (flags & 4) != 0;
    t.rotation = int(number());
    t.background = colour();
    t.clip = clip();
    return t;
  }
  BoxItem boxItem() {
    BoxItem b;
    b.rect = rect();
    b.line = colour();
    b.fill = colour();
    b.rounded = unsignedNumber() != 0;
    b.lineWidth = Mils(int(number()));
    b.clip = clip();
    return b;
  }
  LineItem lineItem() {
    LineItem l;
    l.rect = rect();
    l.colour = colour();
    l.lineWidth = Mils(int(number()));
    l.clip = clip();
    return l;
  }
  ImageItem imageItem() {
    ImageItem i;
    i.rect = rect();
    i.fileName = text();
    i.clip = clip();
    return i;
  }
  CheckItem checkItem() {
    CheckItem c;
    c.rect = rect();
    c.checked = unsignedNumber() != 0;
    c.label = text();
    c.font = q_.fonts_[unsignedNumber()];
    c.clip = clip();
    return c;
  }

  quint64 unsignedNumber() {
    quint64 v = 0;
    // Reverses the writer's loop: 0xAC 0x02 gives 44, then 2 shifted by 7, which is 256, together
    // 300.
    for (int shift = 0;; shift += 7) {
      const auto byte = quint8(*p_++);
      v |= quint64(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return v;
    }
  }
  qint64 number() {
    const quint64 v = unsignedNumber();
    // Undoes the zigzag: 5 gives 2 ^ -1, which is -3.
    return qint64(v >> 1) ^ -qint64(v & 1);
  }
  MilRect rect() {
    // Separate declarators are initialised from left to right, which keeps the reads in the
    // written order; function arguments would not guarantee that.
    const int x = int(number()), y = int(number()), w = int(number()), h = int(number());
    return {x, y, w, h};
  }
  std::optional<MilRect> clip() {
    if (!unsignedNumber()) return std::nullopt;
    return rect();
  }
  QString text() {
    const auto size = qsizetype(unsignedNumber());
    const QString s = QString::fromUtf8(p_, size);
    p_ += size;
    return s;
  }
  QColor colour() { return q_.colours_[unsignedNumber()]; }

  const PageQueue& q_;
  const char* p_;
};

void PageQueue::take(Page&& page) {
  scratch_.resize(0);
  PageWriter(*this, scratch_).page(page);
  Stored stored;
  // spill() stands last because it writes. After one failure the recorded error stops further
  // attempts, and pages stay in memory even beyond the limit.
  if (held_ + scratch_.size() > HeldBytes && spillError_.isEmpty() && spill(stored, scratch_)) {
    pages_.push_back(std::move(stored));
    return;
  }
  // Copied out of the scratch buffer so that the page holds no more than its bytes.
  stored.bytes = QByteArray(scratch_.constData(), scratch_.size());
  // Counts only bytes kept in memory; spilled pages add nothing.
  held_ += stored.bytes.size();
  pages_.push_back(std::move(stored));
}

bool PageQueue::spill(Stored& stored, const QByteArray& bytes) {
  if (!file_) {
    // A TMPDIR that names no directory leaves no temporary directory, rather than the working one.
    const QString dir = QDir::tempPath();
    if (dir.isEmpty()) {
      spillError_ = QStringLiteral("%1: no such directory").arg(qEnvironmentVariable("TMPDIR"));
      return false;
    }
    auto file = std::make_shared<QTemporaryFile>(dir + QStringLiteral("/tvp-pages-XXXXXX"));
    // Unbuffered: a write the disk does not take fails there and leaves nothing pending for later reads.
    if (!static_cast<QFile&>(*file).open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
      spillError_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dir), file->errorString());
      return false;
    }
    // Kept only once open, so a set file_ is always usable by later spills.
    file_ = std::move(file);
  }
  const qint64 at = file_->size();
  // Reading a page moves the file position, so each write first seeks back to the end.
  if (!file_->seek(at) || file_->write(bytes) != bytes.size()) {
    spillError_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file_->fileName()), file_->errorString());
    return false;
  }
  // Set only after a complete write: bytesOf() takes a negative position to mean the bytes are in
  // memory, where take() puts them if this fails.
  stored.at = at;
  stored.size = bytes.size();
  return true;
}

QByteArray PageQueue::bytesOf(const Stored& stored) const {
  if (stored.at < 0) return stored.bytes;
  QByteArray bytes;
  // A failed seek or short read yields too few bytes, which page() detects by comparing sizes.
  if (file_ && file_->seek(stored.at)) bytes = file_->read(stored.size);
  return bytes;
}

Page PageQueue::page(int index) const {
  // at() throws for an index out of range, including a negative one, which becomes a huge size_t.
  const Stored& stored = pages_.at(size_t(index));
  const QByteArray bytes = bytesOf(stored);
  // A page the file no longer gives back whole prints blank rather than as whatever was read.
  if (stored.at >= 0 && bytes.size() != stored.size) return Page{};
  return PageReader(*this, bytes).page();
}

std::vector<Page> PageQueue::pages() const {
  std::vector<Page> out;
  out.reserve(pages_.size());
  for (int i = 0; i < count(); ++i) out.push_back(page(i));
  return out;
}

// Pages and tables go together, since stored indexes mean nothing without their tables. Clearing
// the error lets spilling be tried again.
void PageQueue::clear() {
  pages_.clear();
  held_ = 0;
  file_.reset();
  spillError_.clear();
  fonts_.clear();
  colours_.clear();
}

}  // namespace rt::report
