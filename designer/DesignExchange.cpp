#include "designer/DesignExchange.h"

#include <algorithm>

#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Transaction.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {

QString text(const char* key) { return rt::clip(DesignerText(QString::fromLatin1(key))); }
QString errorLine() { return QString::number(rt::errorCode()) + QStringLiteral(", ") + rt::errorMessage(); }

// The library tables a run needs, used for its duration.
class Uses {
 public:
  Uses(std::initializer_list<rt::Table*> tables) : tables_(tables) {
    for (rt::Table* t : tables_) UseDesignerTable(*t);
  }
  ~Uses() {
    for (rt::Table* t : tables_) ReleaseDesignerTable(*t);
  }

 private:
  std::vector<rt::Table*> tables_;
};

// The exchange tables, open for the duration of one run.
class ExchangeOpen {
 public:
  explicit ExchangeOpen(int access) {
    for (rt::Table* t : {&E_Design, &E_Content}) {
      if (!t->open(access) && rt::errorCode() != rt::err::AlreadyOpen) {
        ok_ = false;
        error_ = rt::lastError();
        break;
      }
      opened_.push_back(t);
    }
  }
  ~ExchangeOpen() {
    for (rt::Table* t : opened_) t->close();
  }
  bool ok() const { return ok_; }
  const rt::StoreError& error() const { return error_; }

 private:
  std::vector<rt::Table*> opened_;
  bool ok_ = true;
  rt::StoreError error_;
};

// Copies the records of a design from one contents table to another in sequence order, renumbered to
// `to`; false with the error set at the first failed add.
bool copyRecords(rt::Table& from, qint32 design, rt::Table& into, qint32 to, int& records, const ExchangeProgress& progress,
                 int percent) {
  ContentsRecord r(from);
  r.DesignNumber = design;
  rt::Cursor c(from, ContentsRecord::DesignNumberSeq);
  c.set(r);
  ContentsRecord out(into);
  while (c.next(r) && r.DesignNumber == design) {
    out.clear();
    out.assign(r);
    out.DesignNumber = to;
    if (!into.add(out)) return false;
    progress(percent, ++records);
  }
  return true;
}

bool emptied(rt::Table& t) {
  std::unique_ptr<rt::Record> r = t.layout().make(t);
  rt::Cursor c(t, 0);
  c.setStart();
  while (c.next(*r))
    if (!t.remove(*r)) return false;
  return true;
}

bool rollBack() {
  const rt::StoreError e = rt::lastError();
  rt::rollbackTransaction();
  rt::setError(e);
  return false;
}
}  // namespace

bool DesignTags::isTagged(qint32 design) const { return std::binary_search(numbers_.begin(), numbers_.end(), design); }

void DesignTags::toggle(qint32 design) {
  const auto at = std::lower_bound(numbers_.begin(), numbers_.end(), design);
  if (at != numbers_.end() && *at == design)
    numbers_.erase(at);
  else
    numbers_.insert(at, design);
}

DesignTags& ThreadDesignTags() { return rt::Thread::current().local<DesignTags>(); }

int ExportDesigns(const std::vector<qint32>& designs, bool newFile, const ExchangeProgress& progress) {
  Uses uses{&Contents, &R_Design};
  if (newFile) {
    for (rt::Table* t : {&E_Design, &E_Content}) t->create();
  }
  ExchangeOpen exchange(rt::SharedAccess);
  if (exchange.ok() && newFile) {
    if (!rt::beginTransaction({&E_Design, &E_Content}) || !emptied(E_Design) || !emptied(E_Content) ||
        !rt::commitTransaction())
      rollBack();
  }
  int written = 0;
  const int n = int(designs.size());
  for (int i = 0; i < n; ++i) {
    const int percent = (i + 1) * 100 / n;
    R_DesignRecord d(R_Design);
    d.DesignNumber = designs[size_t(i)];
    if (!R_Design.get(d, R_DesignRecord::DesignNumberKey)) continue;
    int records = 0;
    progress(i * 100 / n, records);
    bool ok = exchange.ok();
    if (!ok) rt::setError(exchange.error());
    if (ok && rt::beginTransaction({&E_Design, &E_Content})) {
      R_DesignRecord e(E_Design);
      e.assign(d);
      ok = E_Design.add(e) && copyRecords(Contents, d.DesignNumber, E_Content, d.DesignNumber, records, progress, percent) &&
           rt::commitTransaction();
      if (!ok) rollBack();
    } else {
      ok = false;
    }
    if (ok)
      ++written;
    else
      rt::messageBox(text("MsgCanNotExportCaption"), text("MsgCanNotExport") + QLatin1Char(' ') + errorLine());
    progress(percent, records);
  }
  return written;
}

std::vector<std::pair<qint32, QString>> ExchangeDesigns(qint32 typeNumber) {
  std::vector<std::pair<qint32, QString>> out;
  ExchangeOpen exchange(rt::ReadOnlyShared);
  if (!exchange.ok()) return out;
  R_DesignRecord e(E_Design);
  e.TypeNumber = typeNumber;
  rt::Cursor c(E_Design, R_DesignRecord::TypeKey);
  c.set(e);
  while (c.next(e) && e.TypeNumber == typeNumber) out.emplace_back(e.DesignNumber, e.DesignName.text());
  return out;
}

qint32 ImportDesign(qint32 exchangeDesign, const QString& newName, const ExchangeProgress& progress) {
  Uses uses{&Contents, &R_Design};
  ExchangeOpen exchange(rt::ReadOnlyShared);
  if (!exchange.ok()) {
    rt::setError(exchange.error());
    rt::messageBox(text("CaptionImportLayout"), E_Design.physicalName() + QStringLiteral(": ") + errorLine(), rt::Icon::Hand);
    return 0;
  }
  R_DesignRecord e(E_Design);
  e.DesignNumber = exchangeDesign;
  if (!E_Design.get(e, R_DesignRecord::DesignNumberKey)) return 0;
  const QString name = rt::isBlank(newName) ? e.DesignName.text() : rt::clip(newName);

  R_DesignRecord d(R_Design);
  d.TypeNumber = e.TypeNumber;
  d.DesignName = name;
  if (R_Design.get(d, R_DesignRecord::TypeKey)) {
    rt::messageBox(rt::clip(name.left(32)) + QLatin1Char(' ') + text("MsgImpDesignExistsCaption"), text("MsgImpDesignExists"),
                   rt::Icon::Hand);
    return 0;
  }
  // The number is taken inside the transaction, so a station saving meanwhile cannot take it too.
  if (!rt::beginTransaction({&R_Design, &Contents})) {
    rt::messageBox(text("CaptionImportLayout"), text("SODMsgErrorAddText") + QLatin1Char(' ') + errorLine(), rt::Icon::Hand);
    return 0;
  }
  R_DesignRecord last(R_Design);
  rt::Cursor c(R_Design, R_DesignRecord::DesignNumberKey);
  c.setEnd();
  const qint32 number = c.previous(last) ? last.DesignNumber + 1 : 1;
  d.clear();
  d.DesignNumber = number;
  d.TypeNumber = e.TypeNumber;
  d.DesignName = name;
  int records = 0;
  if (!R_Design.add(d) || !copyRecords(E_Content, exchangeDesign, Contents, number, records, progress, 100) ||
      !rt::commitTransaction()) {
    rollBack();
    rt::messageBox(text("CaptionImportLayout"), text("SODMsgErrorAddText") + QLatin1Char(' ') + errorLine(), rt::Icon::Hand);
    return 0;
  }
  return number;
}

}  // namespace bandlay
