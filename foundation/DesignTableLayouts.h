#pragma once
// The layouts of the designer's three tables that the report printing program reads as well: the designs,
// the report types and the user's default design per type. The designer library and the report program
// declare their records from these, so a table either side creates opens on the other.
//
//   RT_RECORD(DesignRecord, DESIGN_TABLE_DESIGN)

#define DESIGN_TABLE_DESIGN(F, M, K)                \
  F(DesignNumber, LONG, 4)                          \
  F(TypeNumber, LONG, 4)                            \
  F(DesignName, STRING, 32)                         \
  K(DesignNumberKey, Primary, DesignNumber)         \
  K(TypeKey, Unique, TypeNumber, DesignName)

#define DESIGN_TABLE_TYPES(F, M, K)          \
  F(TypeNumber, LONG, 4)                     \
  F(TypeName, STRING, 32)                    \
  F(StandardDesign, LONG, 4)                 \
  F(NumberOfDetails, BYTE, 1)                \
  K(TypeNumberKey, Primary, TypeNumber)      \
  K(TypeNameKey, Unique, TypeName)

#define DESIGN_TABLE_STDDESIGN(F, M, K) \
  F(TypeNr, LONG, 4)                    \
  F(StandardDesign, LONG, 4)            \
  K(TypeNumberKey, Primary | NoEmpty, TypeNr)
