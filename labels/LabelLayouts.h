#pragma once
// The printed layouts of labels: the CD label (back inlay with its two spines, and the front cover) and the
// cassette J-card in its standard and alternative forms, each a table of elements in thousandths of an inch
// from the top left corner of the label's page area, 0.25 inch in from the paper's edges.
//
//   rt::report::Report report;
//   rt::report::Band& detail = DeclareLabelReport(report, LabelLayout::CD, label);
//   rt::report::Printout out(report);
//   out.print(detail);
//
// The texts are read from the label when the band is printed; the favourite fonts, the picture and the
// justifications are the label's when the report is declared.
#include "foundation/Tables.h"
#include "runtime/report/Report.h"
#include "runtime/store/NameUses.h"

namespace tvp {

enum class LabelLayout {
  CD,
  Cassette,
  AltCassette,
  // The standard cassette layout as the on-screen preview places it: side B's letter and both contents
  // columns sit slightly differently.
  CassettePreview,
};

// The picture position of the CD layout itself.
constexpr qint32 kLayoutImagePositionX = 6792;
constexpr qint32 kLayoutImagePositionY = 8052;

// Declares the page area, the report's font and the layout's one detail band, with the label's settings
// applied; the label must outlive the printing of the band. Needs Fonts in use.
rt::report::Band& DeclareLabelReport(rt::report::Report& report, LabelLayout layout, const LabelsRecord& label);

// The label fields a layout reads: the texts and the picture it shows, its favourite fonts and justifications.
rt::NameUseList NamesOf(LabelLayout layout);

}  // namespace tvp
