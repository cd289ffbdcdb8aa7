/*
 * Creates the application object before the form, then returns the event loop's exit code.
 */
#include "cdlookup/CDLookupMain.h"

#include <QApplication>

#include "cdlookup/TfmCDDB.h"

namespace cdl {

int CDLookupMain(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("CDLookup"));
  TfmCDDB fmCDDB;
  return app.exec();
}

}  // namespace cdl
