#pragma once
// A small file system of its own, mounted where the test says for the test and unmounted at its end; where
// no file system can be mounted (no privilege for it) `mounted` is false and `refused` says why, and the
// test skips. And a temporary directory set for a test (a full one, one that is no directory).
//
//   rt::test::SmallFileSystem small(box.path("small"), "2m");
//   if (!small.mounted) GTEST_SKIP() << small.refused.toStdString();
#include <QByteArray>
#include <QString>

namespace rt::test {

struct SmallFileSystem {
  SmallFileSystem(const QString& where, const char* size);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool grow(const char* size);
  // Writes a file ("fill") that takes the room left to its last byte, or all but about `room` bytes of it;
  // empty() removes it again.
  void fill(qint64 room = 0) const;
  void empty() const;

  QString path;
  bool mounted = false;
  QString refused;
};

// The temporary directory the process uses (TMPDIR), set for a test and put back at its end.
struct TemporaryDirectoryIs {
  explicit TemporaryDirectoryIs(const QString& dir);
  ~TemporaryDirectoryIs();
  TemporaryDirectoryIs(const TemporaryDirectoryIs&) = delete;
  TemporaryDirectoryIs& operator=(const TemporaryDirectoryIs&) = delete;

 private:
  QByteArray before_;
  bool had_;
};

}  // namespace rt::test
