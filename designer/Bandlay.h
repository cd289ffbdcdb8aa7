#pragma once
// The report designer library's interface: what a program that prints through user designs calls.
//
//   bandlay::setRptDes1Name("rptdes1.tps");
//   bandlay::setLayoutfileName("r_layout.tps");
//   bandlay::SETRPTDESFILENAMES();                      // R_Types/R_Design/R_StdDes names now readable
//   ...
//   bandlay::RDREPORTSTART(typeName, designName);
//   report: remove every control, keep the bands
//   qint32 counter = 0;  QString name;
//   bandlay::RDREADTOREPORT(report, bandlay::ReadSettings, 0, nullptr, counter, name);   // counter = 100
//   while (bandlay::RDREADTOREPORT(report, bandlay::ReadPageHeader, 0, header, counter, name) == 1)
//     bind(counter, name);
//   ...
//   bandlay::RDREPORTEND();                              // when the report closes
//
// Table names are physical names "<file>\!<table>" with the file resolved in the data directory without
// regard to letter case ("rptdes1.tps" and "RPTDES1.TPS" are one file).
#include <QString>

#include "runtime/report/Report.h"

#if defined(BANDLAY_BUILD)
#define BANDLAY_API __attribute__((visibility("default")))
#else
#define BANDLAY_API
#endif

namespace bandlay {

// --- name globals (each at most 255 characters)
// Inputs, set by the caller before any other call: base names of the report-type file and the layout file.
BANDLAY_API void setRptDes1Name(const QString& name);      // Glo:RptDes1:Name
BANDLAY_API QString rptDes1Name();
BANDLAY_API void setLayoutfileName(const QString& name);   // Glo:Layoutfile:Name
BANDLAY_API QString layoutfileName();
// Outputs of SETRPTDESFILENAMES: the physical names of the report-type, design and default-design tables.
BANDLAY_API QString rTypesName();                           // Glo:R_Types:Name    "<rptdes1>\!LTypes"
BANDLAY_API QString rDesignName();                          // Glo:R_Design:Name   "<layout>\!Layouts"
BANDLAY_API QString rStdDesName();                          // Glo:R_StdDes:Name   "<layout>\!StdDesign"

// Builds the names of the library's eight tables from the two inputs (trailing blanks clipped). Opens nothing.
BANDLAY_API void SETRPTDESFILENAMES();

// Repair entry: rebuilds the keys of every library table it can open exclusively; tables held by
// someone else are skipped. Reports nothing.
BANDLAY_API void RDREBUILDKEYS();

// Selects the report type (by name, without regard to case) and its design (by name) that the following
// RDREADTOREPORT calls lay out, opening the type, design and contents tables. A missing type or design is
// not reported: the later calls create nothing.
BANDLAY_API void RDREPORTSTART(const QString& typeName, const QString& designName);

// What a call of RDREADTOREPORT lays onto the report.
enum ReadPart : int {
  ReadClosing = 0,
  ReadSettings = 1,
  ReadPageForm = 4,
  ReadPageHeader = 5,
  ReadPageFooter = 6,
  ReadDetail = 7,
};

// Lays the selected design onto `report`.
//   ReadSettings: report settings (unit, landscape, detail area, default font); sets controlNumber to 100;
//     returns 0.
//   ReadPageForm, ReadPageHeader, ReadPageFooter, ReadDetail (detail band `detail`: 1, 2, 3 ...): sets
//     `band` from the design's band record and creates the band's controls in it, numbered by raising
//     controlNumber. Returns 1 each time a control that shows data was created: controlNumber is its number
//     and fieldName its data field name in upper case ("TUN:ARTIST"); call again (fieldName unchanged) for
//     the next. Returns 0 with fieldName blank when the band has no more controls. The first call for a band
//     must have fieldName blank.
//   anything else (also ReadClosing with everything 0, the closing call): returns 0 and does nothing.
BANDLAY_API int RDREADTOREPORT(rt::report::Report& report, ReadPart what, int detail, rt::report::Band* band,
                               qint32& controlNumber, QString& fieldName);

// Releases what RDREPORTSTART opened; harmless without a preceding RDREPORTSTART and when called twice.
BANDLAY_API void RDREPORTEND();

// Puts the report types shipped with the programs ("RPTNEW1.TPS" beside them) into a data directory whose
// report-type file holds none yet; the designer and RDREPORTSTART do this themselves. True when the
// directory has report types afterwards.
BANDLAY_API bool ProvideReportTypes();

// The report designer window. Runs until the user closes it; one designer per process: a second start
// brings the running one forward and returns at once.
BANDLAY_API void THEREPORTDESIGNER();

}  // namespace bandlay
