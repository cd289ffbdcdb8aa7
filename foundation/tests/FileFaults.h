#pragma once
// Faults another station can put into a data file: a trigger that makes a chosen write or delete fail
// half way through an operation.
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Makes every `event` ("DELETE", "UPDATE") of a record meeting `condition` ("old.ID = 2") fail.
inline void protectRecords(const QString& file, const QString& event, const QString& condition) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
  const QByteArray sql = QStringLiteral("CREATE TRIGGER protect BEFORE %1 ON records WHEN %2 "
                                        "BEGIN SELECT RAISE(ABORT, 'record is protected'); END")
                             .arg(event, condition)
                             .toUtf8();
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << message;
  sqlite3_free(message);
  sqlite3_close(db);
}

inline void unprotectRecords(const QString& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER protect", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}
