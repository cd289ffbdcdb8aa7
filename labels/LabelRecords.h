#pragma once
// What every label window shares about the Labels record: how a new label starts and how its type reads.
#include "foundation/Tables.h"

namespace tvp {

// The picture position the label form shows for a label whose position is not set (0).
constexpr qint32 kUnsetImagePositionX = 3771;
constexpr qint32 kUnsetImagePositionY = 8438;

// A new label (blank, or a copy of the label in the record) becomes a cassette label without a
// description and with a thumbnail-sized picture; everything else it holds stays.
void PrimeNewLabel(LabelsRecord& label);

// The label form and the wizard edit a label as a CD label only when its type is exactly "CD".
bool EditedAsCDLabel(const LabelsRecord& label);

}  // namespace tvp
