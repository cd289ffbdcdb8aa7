/*
 * Steps a report's view one record per call, opening it on the first.
 */
#include "foundation/ReadReportView.h"

#include "foundation/StandardWarning.h"
#include "runtime/store/Error.h"
#include "runtime/view/View.h"

namespace tvp {

bool ReadReportView(rt::View& view, bool& opened, const QString& table) {
  if (!opened) {
    // Set before the attempt, so a failed open warns once and later calls just return false.
    opened = true;
    if (!view.open()) StandardWarning(Warning::ViewOpenError);
  }
  if (!view.isOpen()) return false;
  if (view.next()) return true;
  if (rt::errorCode() != rt::err::NoRecord) StandardWarning(Warning::RecordRetrievalError, table);
  return false;
}

}  // namespace tvp
