/*
 * Gives printing programs and the designer their entry points. Both first resolve the table names
 * and make sure report types exist. Printing then counts its use of three tables and hands
 * selection and reading to the current print binding, while the designer is started through
 * replaceable window hooks.
 */
#include "designer/Bandlay.h"

#include <QCoreApplication>
#include <QFile>

#include "designer/DesignExchange.h"
#include "designer/DesignerStart.h"
#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "designer/PaperFormats.h"
#include "designer/PrintBinding.h"
#include "designer/ReportDesignerWindow.h"
#include "designer/ReportTypes.h"
#include "runtime/store/Table.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {
const QString UpdateFile = QStringLiteral("RPTNEW1.TPS");
rt::Table* const PrintTables[] = {&R_Types, &R_Design, &Contents};

// How many RDREPORTSTART calls RDREPORTEND has still to release: the use counts it lowers are only those
// the print side raised, so an early close-down never closes a designer's tables.
int& printStarts() {
  static int n = 0;
  return n;
}

DesignerWindowHooks& hooks() {
  static DesignerWindowHooks h = ReportDesignerWindowHooks();
  return h;
}

// A table already in use is only counted, never closed. Otherwise it is opened read-only for the
// count and closed again; one that cannot be opened counts as having no types.
bool typesPresent() {
  ResolveFileCase(R_Types);
  if (DesignerUseCount(R_Types) > 0) return R_Types.records() > 0;
  if (!R_Types.open(rt::ReadOnlyShared)) return false;
  const bool present = R_Types.records() > 0;
  R_Types.close();
  return present;
}
}  // namespace

// An update file already in the data directory is used before the shipped one is copied. It is
// removed only after it was applied, so a failed attempt leaves it for the next call.
bool ProvideReportTypes() {
  SETRPTDESFILENAMES();
  if (typesPresent()) return true;
  const QString update = CaseBlindFile(rt::Paths::dataFile(UpdateFile));
  if (!QFile::exists(update)) {
    const QString shipped = QCoreApplication::applicationDirPath() + QLatin1Char('/') + UpdateFile;
    if (!QFile::exists(shipped) || !QFile::copy(shipped, update)) return false;
  }
  if (!ApplyReportTypeUpdate([](const QString&, int) {})) return false;
  rt::removeDataFile(update);
  return true;
}

void RDREPORTSTART(const QString& typeName, const QString& designName) {
  ProvideReportTypes();
  // The tables are taken into use before the selection is made.
  for (rt::Table* t : PrintTables) UseDesignerTable(*t);
  ++printStarts();
  CurrentPrintBinding().select(typeName, designName);
}

int RDREADTOREPORT(rt::report::Report& report, ReadPart what, int detail, rt::report::Band* band, qint32& controlNumber,
                   QString& fieldName) {
  return CurrentPrintBinding().read(report, what, detail, band, controlNumber, fieldName);
}

void RDREPORTEND() {
  // After two starts, a third end finds the count at 0 and releases nothing.
  if (printStarts() <= 0) return;
  --printStarts();
  for (rt::Table* t : PrintTables) ReleaseDesignerTable(*t);
}

void SetDesignerWindowHooks(DesignerWindowHooks h) { hooks() = std::move(h); }

bool PrepareDesignerStart() {
  RegisterDesignExchange();
  RegisterPaperFormats();
  SETRPTDESFILENAMES();
  LoadTranslations();
  ProvideReportTypes();
  // This result alone decides whether the designer may start; the one from ProvideReportTypes is
  // not looked at.
  if (UpdateNewReports() == 1) return true;
  rt::messageBox(DesignerText(QStringLiteral("MsgCapImportError")), DesignerText(QStringLiteral("MsgImportFailure")),
                 rt::Icon::Hand);
  return false;
}

void THEREPORTDESIGNER() {
  const DesignerWindowHooks& h = hooks();
  // Checked before any preparation, so a second start touches no tables. Hooks left empty are
  // skipped.
  if (h.running && h.running()) {
    if (h.bringForward) h.bringForward();
    return;
  }
  if (!PrepareDesignerStart()) return;
  if (h.open) h.open();
}

}  // namespace bandlay
