#pragma once
// Where the report printing program keeps its windows' places: sections of "rd4tv.INI" with the keys
// "XPos", "YPos", "Width", "Height" and "Maximize"; a maximised window keeps its last normal place.
#include "runtime/ui/WindowPosition.h"

namespace rp {

inline const QString PositionFile = QStringLiteral("rd4tv.INI");

inline rt::PositionKeys PlaceKeys() { return {QStringLiteral("XPos"), QStringLiteral("YPos"), false}; }

}  // namespace rp
