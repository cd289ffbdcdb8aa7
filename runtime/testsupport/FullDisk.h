#pragma once
// A disk that takes no more bytes, in one of two ways: a small file system of its own mounted on a
// directory for the test and filled to its last byte (where the test may mount one), or, standing in for
// it anywhere, a limit on the size of this process's files that refuses every write (the system then
// says EFBIG instead of ENOSPC). What it refuses, and what the system says, are the same for the program:
// a write that fails part way.
//
//   rt::test::FullDisk::eachKind(box.path("disk"), [&](rt::test::FullDisk& disk) {
//     rt::Paths::setDataDir(disk.directory());   ... make the catalogue ...
//     disk.fill();                                ... the writes fail with disk.systemText() ...
//     disk.makeRoom();                            ... they go in again ...
//   });
//
// The file system is unmounted (and the limit lifted) when the object ends.
#include <QString>
#include <functional>
#include <memory>

namespace rt::test {

class FileSizeLimit;
struct SmallFileSystem;

class FullDisk {
 public:
  enum Kind { SmallFileSystem, FileSizeLimit };
  static constexpr qint64 kSize = 8 << 20;

  // Runs `test` on a disk of each kind in turn, each in a directory of its own under `base`, with the kind
  // in the test's trace; a kind that cannot be made here is passed over, saying why.
  static void eachKind(const QString& base, const std::function<void(FullDisk&)>& test);

  // Makes `directory` when missing; SmallFileSystem mounts on it.
  FullDisk(Kind kind, const QString& directory);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  Kind kind() const { return kind_; }
  const char* name() const { return kind_ == SmallFileSystem ? "a full file system" : "a file size limit"; }
  bool ready() const { return refused_.isEmpty(); }
  // Why the file system could not be mounted.
  const QString& refused() const { return refused_; }
  const QString& directory() const { return directory_; }

  // Leaves no room, or about `room` bytes: free on the file system, or past the largest file of the
  // directory under the limit.
  void fill(qint64 room = 0);
  void makeRoom();
  // What the system says of a write the disk refuses.
  QString systemText() const;

 private:
  Kind kind_;
  QString directory_;
  QString refused_;
  std::unique_ptr<rt::test::SmallFileSystem> mounted_;
  std::unique_ptr<rt::test::FileSizeLimit> limit_;
};

}  // namespace rt::test
