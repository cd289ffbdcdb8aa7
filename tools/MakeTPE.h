#pragma once
// The example file the repair program rebuilds a damaged data file from: an empty data file of the
// table's declared structure beside the data file, named with the extension ".tpe".
#include <QString>

#include "runtime/store/Table.h"

namespace tvp {

// "0" when the example was made; "1" when the data file is not there to make it for, "2" when the file
// is not a data file holding the table, "3" when the example could not be written (the store's error
// says why).
QString ds_MakeTPE(const rt::Table& table);

// The example's path for a data file's path: the file's own name up to its first ".", then ".tpe".
QString examplePath(const QString& dataFile);

}  // namespace tvp
