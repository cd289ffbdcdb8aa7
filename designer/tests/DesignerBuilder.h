#pragma once
// Seeds the designer's library for a test through the store, as the designer writes its own records: each
// call adds one record (taking the library table for the call when the test holds none) and fails the test
// with the store's message when the store refuses it. Fields left out stay blank or zero.
//
//   using namespace bandlay::test;
//   addReportType(1, "Songs");
//   addDesign(7, 1, "Chart");
//   addField({.number = 11, .user = "Artist", .name = "TUN:Artist", .bands = 8, .picture = "@s40"});
#include <gtest/gtest.h>

#include "designer/DesignerTables.h"
#include "runtime/store/Error.h"

namespace bandlay::test {

template <class R>
void addRecord(R& r) {
  rt::Table& table = r.table();
  const bool take = DesignerUseCount(table) == 0;
  if (take) UseDesignerTable(table);
  EXPECT_TRUE(table.add(r)) << rt::errorMessage().toStdString();
  if (take) ReleaseDesignerTable(table);
}

inline void addReportType(qint32 number, const QString& name) {
  R_TypesRecord t(R_Types);
  t.TypeNumber = number, t.TypeName = name;
  addRecord(t);
}

inline void addDesign(qint32 number, qint32 type, const QString& name) {
  R_DesignRecord d(R_Design);
  d.DesignNumber = number, d.TypeNumber = type, d.DesignName = name;
  addRecord(d);
}

// A field the designer offers, and its place among the fields of a report type.
struct NewField {
  qint32 number = 0;
  QString user, name;
  int kinds = 2;  // 1 image, 2 field, 4 check box, 8 text field
  int bands = 0;  // 2 header, 4 footer, 8 detail
  QString picture, justification;
  int resizable = 0;
  qint32 type = 1;
};

inline void addField(const NewField& n) {
  AllFieldsRecord f(AllFields);
  f.FieldNumber = n.number, f.UserFieldName = n.user, f.FieldName = n.name, f.FieldType = quint8(n.kinds);
  f.Band = quint8(n.bands), f.Picture = n.picture, f.Justification = n.justification;
  f.Resizable = quint8(n.resizable);
  addRecord(f);
  FonTypesRecord o(FonTypes);
  o.TypeNumber = n.type, o.FieldNumber = n.number;
  addRecord(o);
}

}  // namespace bandlay::test
