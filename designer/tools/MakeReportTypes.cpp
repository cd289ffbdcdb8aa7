// Writes the report-type update file the programs ship from its text description.
//   make_report_types <description> <RPTNEW1.TPS>
#include <QFile>
#include <QTextStream>

#include "designer/ReportTypes.h"

int main(int argc, char** argv) {
  QTextStream err(stderr);
  if (argc != 3) {
    err << "usage: make_report_types <description> <output file>\n";
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    err << in.fileName() << ": " << in.errorString() << "\n";
    return 1;
  }
  QString error;
  if (!bandlay::WriteReportTypesFile(QString::fromUtf8(in.readAll()), QString::fromLocal8Bit(argv[2]), &error)) {
    err << in.fileName() << ": " << error << "\n";
    return 1;
  }
  return 0;
}
