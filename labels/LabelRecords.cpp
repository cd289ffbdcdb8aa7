/*
 * Gives a new label its starting values and tells CD labels from others by their exact type text.
 */
#include "labels/LabelRecords.h"

namespace tvp {

void PrimeNewLabel(LabelsRecord& label) {
  label.LabelType = "Cassette";
  label.LabelDescription = "";
  label.ImageSize = "Thumbnail";
  label.ImageSizeX = 1000;
  label.ImageSizeY = "1000";
}

bool EditedAsCDLabel(const LabelsRecord& label) { return label.LabelType.text() == QLatin1String("CD"); }

}  // namespace tvp
