/*
 * Reads and changes the tables of report types, designs and default designs for the dialogs and
 * the exchange. Lookups fill the key fields of a record, get the row by that key and hand back
 * plain numbers and names, so callers hold no records. A type's default is a row of its own in
 * R_StdDes, and having no row means having no default. The tables must be in use before a call.
 */
#include "designer/DesignChoices.h"

#include <algorithm>
#include <limits>

#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"

namespace bandlay {

namespace {
// Walks the whole table in the order of the key. The same record is refilled for each row, so f
// must copy what it wants to keep.
template <class R, class F>
void forEachRow(rt::Table& t, int key, F&& f) {
  R r(t);
  rt::Cursor c(t, key);
  c.setStart();
  while (c.next(r)) f(r);
}
}  // namespace

std::vector<NamedNumber> ReportTypesByName() {
  std::vector<NamedNumber> out;
  forEachRow<R_TypesRecord>(R_Types, R_TypesRecord::TypeNameKey,
                            [&](const R_TypesRecord& r) { out.push_back({r.TypeNumber, r.TypeName.text()}); });
  return out;
}

std::vector<NamedNumber> ReportTypesByNumber() {
  std::vector<NamedNumber> out;
  forEachRow<R_TypesRecord>(R_Types, R_TypesRecord::TypeNumberKey,
                            [&](const R_TypesRecord& r) { out.push_back({r.TypeNumber, r.TypeName.text()}); });
  return out;
}

// Goes through the designs of all types by number and filters, which gives the rows in number
// order.
std::vector<NamedNumber> DesignsOfType(qint32 type) {
  std::vector<NamedNumber> out;
  forEachRow<R_DesignRecord>(R_Design, R_DesignRecord::DesignNumberKey, [&](const R_DesignRecord& r) {
    if (r.TypeNumber == type) out.push_back({r.DesignNumber, r.DesignName.text()});
  });
  return out;
}

std::optional<NamedNumber> FindDesign(qint32 type, const QString& name) {
  R_DesignRecord d(R_Design);
  d.TypeNumber = type;
  d.DesignName = name;
  if (!R_Design.get(d, R_DesignRecord::TypeKey)) return std::nullopt;
  return NamedNumber{d.DesignNumber, d.DesignName.text()};
}

std::optional<NamedNumber> AddDesign(qint32 type, const QString& name) {
  rt::WriteTransaction write({&R_Design});
  if (!write.begun()) return std::nullopt;
  R_DesignRecord added(R_Design);
  added.TypeNumber = type;
  added.DesignName = name;
  // The order is fixed: the number must be set before the row is added, and only a commit makes
  // both count. The first step that fails skips the rest.
  if (!NumberNewDesign(added) || !R_Design.add(added) || !write.commit()) return std::nullopt;
  return NamedNumber{added.DesignNumber, added.DesignName.text()};
}

bool NumberNewDesign(R_DesignRecord& design) {
  design.DesignNumber = 0;
  return R_Design.freeNumber(design, R_DesignRecord::DesignNumberKey);
}

qint32 DefaultDesign(qint32 type) {
  R_StdDesRecord s(R_StdDes);
  s.TypeNr = type;
  return R_StdDes.get(s, R_StdDesRecord::TypeNumberKey) ? s.StandardDesign : 0;
}

// A default whose design row no longer exists also gives the "(None)" text.
QString DefaultDesignText(qint32 type) {
  const qint32 design = DefaultDesign(type);
  if (design) {
    R_DesignRecord d(R_Design);
    d.DesignNumber = design;
    if (R_Design.get(d, R_DesignRecord::DesignNumberKey)) return d.DesignName.text();
  }
  return DesignerTextOr("SODNoStandardText", "(None)");
}

// Keeps the default as a row per type. If type 3 has none, clicking design 7 adds a row; clicking
// 9 then changes that row to 9; clicking 9 again removes it.
bool ToggleDefaultDesign(qint32 type, qint32 design) {
  R_StdDesRecord s(R_StdDes);
  s.TypeNr = type;
  if (!R_StdDes.get(s, R_StdDesRecord::TypeNumberKey)) {
    R_StdDesRecord added(R_StdDes);
    added.TypeNr = type;
    added.StandardDesign = design;
    return R_StdDes.add(added);
  }
  if (s.StandardDesign == design) return R_StdDes.remove(s);
  s.StandardDesign = design;
  return R_StdDes.put(s);
}

}  // namespace bandlay
