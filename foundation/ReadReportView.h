#pragma once
// The record loop every report source shares: the catalogue's lists, the labels and the layouts that the
// report printing program prints.
#include <QString>

namespace rt {
class View;
}

namespace tvp {

// Reads the next record of a report's view, opening the view at the first read (standard warning 36 when it
// cannot be opened); false at the end, after standard warning 35 naming the table when a read failed.
bool ReadReportView(rt::View& view, bool& opened, const QString& table);

}  // namespace tvp
