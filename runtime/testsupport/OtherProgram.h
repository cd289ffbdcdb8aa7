#pragma once
// Another program writing a data file as any user might, in a process of its own: the sqlite3 shell, or
// Python's sqlite3 module. Neither sets the pragmas this program sets.
//
//   EXPECT_TRUE(rt::test::writeAsAnotherProgram(rt::test::SqlWriter::Shell, file, "REPLACE INTO records(ID) VALUES(1)"));
#include <QString>

namespace rt::test {

enum class SqlWriter { Shell, Python };

// Runs the SQL (statements separated by ";") against the file; false, with what the program said added to
// the test's failures, when it did not run whole.
bool writeAsAnotherProgram(SqlWriter writer, const QString& file, const QString& sql);

}  // namespace rt::test
