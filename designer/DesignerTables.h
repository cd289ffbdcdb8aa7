#pragma once
// The designer's tables: report types, their detail bands and printable fields, paper formats (the
// report-type file), designs and their layout records (the layout file), the exchange file's two tables
// and the four tables of the report-type update file.
//
// Each table lives in a multi-table file and is named "<file>\!<table>". The report-type and layout file
// names come from the caller (setRptDes1Name, setLayoutfileName; SETRPTDESFILENAMES builds the table
// names); the exchange file is the one the user picks; the update file is "RptNew1". Record buffers,
// positions and use counts exist once per process, shared by every logical thread of the library.
//
//   UseDesignerTable(R_Types);            // count 0 -> 1 opens it (DesignerOpenDataFile)
//   R_TypesRecord& t = R_T();  t.TypeName = "Songs";
//   R_Types.get(t, R_TypesRecord::TypeNameKey);
//   ReleaseDesignerTable(R_Types);
#include "foundation/DesignTableLayouts.h"
#include "runtime/store/Record.h"
#include "runtime/store/Table.h"

namespace bandlay {

#define BANDLAY_BONTYPES(F, M, K)                           \
  F(TypeNumber, LONG, 4)                                    \
  F(DetailNumber, BYTE, 1)                                  \
  F(DetailName, STRING, 32)                                 \
  F(Absolute, BYTE, 1)                                      \
  F(PageBefore, BYTE, 1)                                    \
  F(PageAfter, BYTE, 1)                                     \
  F(WithPrior, BYTE, 1)                                     \
  F(WithNext, BYTE, 1)                                      \
  F(XPos, LONG, 4)                                          \
  F(YPos, LONG, 4)                                          \
  F(Width, LONG, 4)                                         \
  F(Height, LONG, 4)                                        \
  K(TypeNumberKey, Primary, TypeNumber, DetailNumber)       \
  K(NameKey, Unique, TypeNumber, DetailName)

#define BANDLAY_ALLFIELDS(F, M, K)       \
  F(FieldNumber, LONG, 4)                \
  F(UserFieldName, STRING, 32)           \
  F(FieldName, STRING, 32)               \
  F(FieldType, BYTE, 1)                  \
  F(Band, BYTE, 1)                       \
  F(Justification, STRING, 1)            \
  F(Resizable, BYTE, 1)                  \
  F(Picture, STRING, 256)                \
  K(FieldNumberKey, Primary, FieldNumber) \
  K(FieldNameKey, Dup, FieldName)        \
  K(UserFieldKey, Dup, UserFieldName)

#define BANDLAY_FONTYPES(F, M, K)                     \
  F(TypeNumber, LONG, 4)                              \
  F(FieldNumber, LONG, 4)                             \
  K(TypeKey, Primary, TypeNumber, FieldNumber)        \
  K(FieldKey, Unique, FieldNumber, TypeNumber)

#define BANDLAY_PFORMATS(F, M, K)        \
  F(FormatName, STRING, 40)              \
  F(PaperScale, STRING, 20)              \
  F(PaperOrientation, STRING, 20)        \
  F(PaperWidth, LONG, 4)                 \
  F(PaperHeight, LONG, 4)                \
  K(FormatKey, Primary, FormatName)

#define BANDLAY_CONTENTS(F, M, K)                                        \
  F(DesignNumber, LONG, 4)                                               \
  F(SequenceNumber, LONG, 4)                                             \
  F(RecordType, STRING, 1)                                               \
  F(BCType, BYTE, 1)                                                     \
  F(TheData, STRING, 500)                                                \
  K(DesignNumberKey, Dup | NoEmpty, DesignNumber, RecordType, BCType)    \
  K(DesignNumberSeq, Primary, DesignNumber, SequenceNumber)

RT_RECORD(R_TypesRecord, DESIGN_TABLE_TYPES)
RT_RECORD(BonTypesRecord, BANDLAY_BONTYPES)
RT_RECORD(AllFieldsRecord, BANDLAY_ALLFIELDS)
RT_RECORD(FonTypesRecord, BANDLAY_FONTYPES)
RT_RECORD(R_PformatsRecord, BANDLAY_PFORMATS)
RT_RECORD(R_DesignRecord, DESIGN_TABLE_DESIGN)
RT_RECORD(ContentsRecord, BANDLAY_CONTENTS)
RT_RECORD(R_StdDesRecord, DESIGN_TABLE_STDDESIGN)

// The report-type file.
extern rt::Table R_Types;     // R_T, LTypes
extern rt::Table BonTypes;    // R_B
extern rt::Table AllFields;   // R_F
extern rt::Table FonTypes;    // R_O
extern rt::Table R_Pformats;  // R_P, PaperFor
// The layout file.
extern rt::Table R_Design;    // R_D, Layouts
extern rt::Table Contents;    // R_C
extern rt::Table R_StdDes;    // R_S, StdDesign
// The exchange file (named by ExchangeFileName).
extern rt::Table E_Design;    // E_D, layout of R_Design
extern rt::Table E_Content;   // E_C, layout of Contents
// The update file "RptNew1".
extern rt::Table I_T;         // LTypes
extern rt::Table I_O;         // FonTypes
extern rt::Table I_B;         // BonTypes
extern rt::Table I_F;         // AllFields

// The library's record buffers (one per table, process-wide).
R_TypesRecord& R_T();
BonTypesRecord& R_B();
AllFieldsRecord& R_F();
FonTypesRecord& R_O();
R_PformatsRecord& R_P();
R_DesignRecord& R_D();
ContentsRecord& R_C();
R_StdDesRecord& R_S();
R_DesignRecord& E_D();
ContentsRecord& E_C();

// Names the exchange tables after the file the user picked: "<file>\!E_Design", "<file>\!E_Content".
void SetExchangeFileName(const QString& file);

// The library's own use count of a table; open on 0 -> 1, close on 1 -> 0.
int& DesignerUseCount(const rt::Table& t);
void UseDesignerTable(rt::Table& t);
void ReleaseDesignerTable(rt::Table& t);

// Opens a table for shared reading and writing, creating it when missing. Recovers a file left locked,
// offers to rebuild invalid keys, and ends the program through the standard warnings when the table still
// does not open. Never converts an outdated file.
void DesignerOpenDataFile(rt::Table& t);

// Points the table at the spelling its file has on disk when only the letter case differs.
void ResolveFileCase(rt::Table& t);

// The file name as it exists in its directory when only its letter case differs ("RPTDES1.TPS" finds
// "rptdes1.tps"); the name as given when no such file exists.
QString CaseBlindFile(const QString& path);

}  // namespace bandlay
