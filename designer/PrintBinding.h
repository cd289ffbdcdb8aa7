#pragma once
// Laying a stored design onto a caller's report at print time.
//
// A binding selects a report type and one of its designs by name, takes the design's records as they are
// stored at that moment (under the layout lock the designer's load and save also take), and then dresses
// the report: its settings from the report record, and band by band the band's place and flags and its
// controls, handing back each control that shows data. It keeps its own selection and scan position, so
// a designer window running meanwhile cannot move them.
#include <QString>
#include <map>
#include <vector>

#include "designer/Bandlay.h"
#include "designer/LayoutBand.h"
#include "designer/LayoutRecords.h"
#include "runtime/report/Report.h"

namespace bandlay {

class PrintBinding {
 public:
  // Finds the type by name (without regard to case) and the design by the type's number and its name in
  // the open R_Types and R_Design tables, and reads the design's records from the open Contents table.
  // A missing type or design leaves nothing to lay out.
  void select(const QString& typeName, const QString& designName);
  // The type and design selected (0 when not found).
  qint32 typeNumber() const { return type_; }
  qint32 designNumber() const { return design_; }

  // One call of the scan (see RDREADTOREPORT): 1 when a data control was created.
  int read(rt::report::Report& report, ReadPart what, int detail, rt::report::Band* band, qint32& controlNumber,
           QString& fieldName);

 private:
  void applyReport(rt::report::Report& report, const LayoutReportRecord& a);
  // How far each band's controls reach (by slot, in the design's unit), and from there the page footer's
  // top: as the designer finds them on its canvas.
  void measure(const rt::report::Report& report);
  // A band as it prints: on the paper and within its room.
  BandPlace placed(int type, const LayoutBandRecord& b, bool absolute) const;
  qint32 reachOf(int slot) const;
  void applyBand(const rt::report::Report& report, rt::report::Band& band, int type, const LayoutBandRecord& b);
  // A band gets its height once its controls are made: its own or the default one, as high as they reach.
  void finishBand(rt::report::Band& band);
  // Creates the control; true (with fieldName set) when it shows data.
  bool createControl(const rt::report::Report& report, rt::report::Band& band, int kind, const LayoutControlRecord& c,
                     qint32& controlNumber, QString& fieldName) const;
  rt::report::Mils distance(qint32 v) const;
  qint32 designUnits(rt::report::Mils m) const;

  qint32 type_ = 0, design_ = 0;
  std::vector<LayoutRecord> records_;
  size_t next_ = 0;
  bool millimetres_ = false;
  PageRoom page_;           // the design's paper (0 wide: none) and detail area, in its unit
  qint32 detailWidth_ = 0;
  std::map<int, qint32> reach_;  // how far the controls of each band slot reach
  rt::report::Band* laying_ = nullptr;  // the band being laid, until its height is set
  bool bandFound_ = false;              // the band being laid is one of the design's
  int layingType_ = 0;
  qint32 layingHeight_ = 0;             // its height as the design stores it
};

// The binding the exported print-time calls use.
PrintBinding& CurrentPrintBinding();

}  // namespace bandlay
