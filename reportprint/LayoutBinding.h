#pragma once
// Laying the chosen design onto a layout report and tying its controls to the catalogue: the design's
// controls are created band by band by the designer library, each control that names a field of the
// report's vocabulary reads that field when its band prints, and each image that names one takes its
// picture file from the record about to print.
//
//   rp::LayoutRun run(report, vocabulary, {{bandlay::ReadPageHeader, 0, header}, {bandlay::ReadDetail, 1, detail}});
//   bandlay::RDREPORTSTART(typeName, designName);
//   rp::ReadDesignIntoReport(run);
//   ... for each record: rp::FillLayoutImages(run); print the detail band ...
#include <QString>
#include <vector>

#include "designer/Bandlay.h"
#include "reportprint/LayoutVocabulary.h"
#include "runtime/report/Report.h"

namespace rp {

// One part of a design laid onto one band of the report: what the library lays on it and the detail number.
struct BandPart {
  bandlay::ReadPart what;
  int detail;
  rt::report::Band* band;
};

struct LayoutImage {
  qint32 control;   // LOC:CTRLNO
  QString field;    // LOC:CTRLFIELD, upper case
  rt::report::Control* image = nullptr;
};

struct LayoutRun {
  LayoutRun(rt::report::Report& r, const LayoutVocabulary& v, std::vector<BandPart> parts)
      : report(r), vocabulary(v), bands(std::move(parts)) {}
  rt::report::Report& report;
  const LayoutVocabulary& vocabulary;
  std::vector<BandPart> bands;
  qint32 controlNumber = 0;
  QString fieldName;
  rt::report::Band* band = nullptr;  // the band being filled
  std::vector<LayoutImage> images;
};

void ReadDesignIntoReport(LayoutRun& run);
void BindLayoutControl(LayoutRun& run);
void FillLayoutImages(LayoutRun& run);

}  // namespace rp
