/*
 * Runs one SQL script against a data file through an external interpreter, waits for it to end,
 * and turns a failure into a test failure carrying its error output.
 */
#include "runtime/testsupport/OtherProgram.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace rt::test {

bool writeAsAnotherProgram(SqlWriter writer, const QString& file, const QString& sql) {
  QProcess p;
  // With -bail the shell stops at the first statement that fails instead of going on to the rest.
  if (writer == SqlWriter::Shell)
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file, sql});
  else
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                        QStringLiteral("import sqlite3, sys\n"
                                                       "db = sqlite3.connect(sys.argv[1])\n"
                                                       "db.executescript(sys.argv[2])\n"
                                                       "db.close()\n"),
                                        file, sql});
  // The wait is false both when the program could not start and when 60 seconds pass.
  const bool ran = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!ran)
    ADD_FAILURE() << (writer == SqlWriter::Shell ? "sqlite3: " : "python3: ") << sql.toStdString() << ": "
                  << p.readAllStandardError().toStdString();
  return ran;
}

}  // namespace rt::test
