/*
 * Defines the designer's tables and their record buffers, and gives the tables their file names. A
 * caller first stores the two file names, then SETRPTDESFILENAMES derives the full table names
 * from them; until then the eight tables of those two files have an empty name. Opening, counting
 * and closing go through the tvp helpers under one set of rules, while RDREBUILDKEYS opens its
 * tables directly and exclusively. Names, tables and buffers are process-wide state, so what one
 * caller changes the others see.
 */
#include "designer/DesignerTables.h"

#include <QDir>
#include <QFileInfo>

#include "designer/Bandlay.h"
#include "foundation/OpenDataFile.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace bandlay {

RT_LAYOUT(R_TypesRecord, DESIGN_TABLE_TYPES)
RT_LAYOUT(BonTypesRecord, BANDLAY_BONTYPES)
RT_LAYOUT(AllFieldsRecord, BANDLAY_ALLFIELDS)
RT_LAYOUT(FonTypesRecord, BANDLAY_FONTYPES)
RT_LAYOUT(R_PformatsRecord, BANDLAY_PFORMATS)
RT_LAYOUT(R_DesignRecord, DESIGN_TABLE_DESIGN)
RT_LAYOUT(ContentsRecord, BANDLAY_CONTENTS)
RT_LAYOUT(R_StdDesRecord, DESIGN_TABLE_STDDESIGN)

rt::Table R_Types("R_Types", "R_T", "", 1, R_TypesRecord::layout());
rt::Table BonTypes("BonTypes", "R_B", "", 1, BonTypesRecord::layout());
rt::Table AllFields("AllFields", "R_F", "", 1, AllFieldsRecord::layout());
rt::Table FonTypes("FonTypes", "R_O", "", 1, FonTypesRecord::layout());
rt::Table R_Pformats("R_Pformats", "R_P", "", 1, R_PformatsRecord::layout());
rt::Table R_Design("R_Design", "R_D", "", 1, R_DesignRecord::layout());
rt::Table Contents("Contents", "R_C", "", 1, ContentsRecord::layout());
rt::Table R_StdDes("R_StdDes", "R_S", "", 1, R_StdDesRecord::layout());
rt::Table E_Design("E_Design", "E_D", "", 1, R_DesignRecord::layout());
rt::Table E_Content("E_Content", "E_C", "", 1, ContentsRecord::layout());
// The update tables have their names from the start, so SETRPTDESFILENAMES leaves them alone. They
// share the layouts of the matching report-type tables, so both sides agree field for field.
rt::Table I_T("I_T", "I_T", QStringLiteral("RptNew1\\!LTypes"), 1, R_TypesRecord::layout());
rt::Table I_O("I_O", "I_O", QStringLiteral("RptNew1\\!FonTypes"), 1, FonTypesRecord::layout());
rt::Table I_B("I_B", "I_B", QStringLiteral("RptNew1\\!BonTypes"), 1, BonTypesRecord::layout());
rt::Table I_F("I_F", "I_F", QStringLiteral("RptNew1\\!AllFields"), 1, AllFieldsRecord::layout());

RT_RECORD_TABLE(R_TypesRecord, ::bandlay::R_Types)
RT_RECORD_TABLE(BonTypesRecord, ::bandlay::BonTypes)
RT_RECORD_TABLE(AllFieldsRecord, ::bandlay::AllFields)
RT_RECORD_TABLE(FonTypesRecord, ::bandlay::FonTypes)
RT_RECORD_TABLE(R_PformatsRecord, ::bandlay::R_Pformats)
RT_RECORD_TABLE(R_DesignRecord, ::bandlay::R_Design)
RT_RECORD_TABLE(ContentsRecord, ::bandlay::Contents)
RT_RECORD_TABLE(R_StdDesRecord, ::bandlay::R_StdDes)

R_TypesRecord& R_T() { static R_TypesRecord r(R_Types); return r; }
BonTypesRecord& R_B() { static BonTypesRecord r(BonTypes); return r; }
AllFieldsRecord& R_F() { static AllFieldsRecord r(AllFields); return r; }
FonTypesRecord& R_O() { static FonTypesRecord r(FonTypes); return r; }
R_PformatsRecord& R_P() { static R_PformatsRecord r(R_Pformats); return r; }
R_DesignRecord& R_D() { static R_DesignRecord r(R_Design); return r; }
ContentsRecord& R_C() { static ContentsRecord r(Contents); return r; }
R_StdDesRecord& R_S() { static R_StdDesRecord r(R_StdDes); return r; }
// A separate buffer although its type is that of R_D, so a stored design and an exchanged one can
// be held side by side.
R_DesignRecord& E_D() { static R_DesignRecord r(E_Design); return r; }
ContentsRecord& E_C() { static ContentsRecord r(E_Content); return r; }

namespace {
struct Names {
  QString rptDes1, layoutfile;
  QString rTypes, rDesign, rStdDes;
};
Names& names() {
  static Names n;
  return n;
}

QString table(const QString& file, const char* suffix) { return rt::clip(file) + QLatin1String(suffix); }
}  // namespace

void setRptDes1Name(const QString& name) { names().rptDes1 = rt::cut(name, 255); }
QString rptDes1Name() { return names().rptDes1; }
void setLayoutfileName(const QString& name) { names().layoutfile = rt::cut(name, 255); }
QString layoutfileName() { return names().layoutfile; }
QString rTypesName() { return names().rTypes; }
QString rDesignName() { return names().rDesign; }
QString rStdDesName() { return names().rStdDes; }

// Call it after both setters, which only store their names. It builds on the stored names each
// time, so it also replaces a spelling set by ResolveFileCase.
void SETRPTDESFILENAMES() {
  Names& n = names();
  BonTypes.setFileName(table(n.rptDes1, "\\!BonTypes"));
  AllFields.setFileName(table(n.rptDes1, "\\!AllFields"));
  FonTypes.setFileName(table(n.rptDes1, "\\!FonTypes"));
  R_Pformats.setFileName(table(n.rptDes1, "\\!PaperFor"));
  // The kept names are cut after the suffix is added. The longest suffix here, "\!StdDesign", has
  // 11 characters, so file names of up to 244 fit whole into 255.
  n.rTypes = rt::cut(table(n.rptDes1, "\\!LTypes"), 255);
  R_Types.setFileName(n.rTypes);
  Contents.setFileName(table(n.layoutfile, "\\!Contents"));
  n.rDesign = rt::cut(table(n.layoutfile, "\\!Layouts"), 255);
  R_Design.setFileName(n.rDesign);
  n.rStdDes = rt::cut(table(n.layoutfile, "\\!StdDesign"), 255);
  R_StdDes.setFileName(n.rStdDes);
}

void SetExchangeFileName(const QString& file) {
  E_Design.setFileName(table(file, "\\!E_Design"));
  E_Content.setFileName(table(file, "\\!E_Content"));
}

QString CaseBlindFile(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return path;
  const QDir dir = info.dir();
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  // When several files differ only in case, the first one listed wins.
  for (const QString& e : entries)
    if (e.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return path;
}

// Only the file part is looked up; the table part is put back behind it, since setFileName takes
// the full name.
void ResolveFileCase(rt::Table& t) {
  const QString physical = t.physicalName();
  const QString found = CaseBlindFile(physical);
  if (found != physical) t.setFileName(found + QStringLiteral("\\!") + t.sqlTable());
}

namespace {
// Never converted: an outdated or unreadable file is reported.
const tvp::OpenRules kDesignerRules{rt::SharedAccess, tvp::Conversion::Never, true, &ResolveFileCase};
}  // namespace

void DesignerOpenDataFile(rt::Table& t) { tvp::OpenDataFile(t, kDesignerRules); }

// One count per table whoever opens it: the list and form machinery counts through FileUseCount.
int& DesignerUseCount(const rt::Table& t) { return tvp::FileUseCount(t); }

void UseDesignerTable(rt::Table& t) { tvp::UseTable(t, kDesignerRules); }

void ReleaseDesignerTable(rt::Table& t) { tvp::ReleaseTable(t); }

// Needs both file names set beforehand. It works beside the use counts, opening and closing each
// table itself.
void RDREBUILDKEYS() {
  SETRPTDESFILENAMES();
  for (rt::Table* t : {&BonTypes, &AllFields, &FonTypes, &R_Pformats, &R_Types, &Contents, &R_Design, &R_StdDes}) {
    ResolveFileCase(*t);
    // Without exclusive access a table is passed over and the loop goes on with the next.
    if (!t->open(rt::ExclusiveAccess)) continue;
    t->send(QStringLiteral("FULLBUILD=ON"));
    t->rebuildKeys();
    t->close();
  }
}

}  // namespace bandlay
