#pragma once
// "Report properties": paper (typed or a named paper format), unit, orientation, detail area and the
// design's default font. The model holds the rules; the window shows it.
#include <QString>
#include <vector>

#include "designer/DesignerDialogs.h"

namespace bandlay {

struct PaperType {
  QString name, unit, orientation;  // unit "1/1000 inch" or "Millimeter"
  qint32 width = 0, height = 0;
};

class ReportPropertiesModel {
 public:
  explicit ReportPropertiesModel(const ReportPropertiesRequest& values);

  ReportPropertiesRequest values;
  QString unit;         // "1/1000 inch" or "Millimeter"
  QString orientation;  // the translated Portrait or Landscape text
  bool paperEditable = true;

  // The blank entry, then every paper format by name (R_Pformats in use).
  static std::vector<PaperType> PaperTypes();
  void choosePaper(const PaperType& p);
  void changeUnit(const QString& newUnit);
  // Upper limits of the detail area's x, y, width and height.
  struct Limits { qint32 x, y, width, height; };
  Limits limits() const;
  ReportPropertiesRequest result() const;
};

bool RunReportPropertiesWindow(ReportPropertiesRequest& request);

}  // namespace bandlay
