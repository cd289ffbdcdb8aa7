#pragma once
// Files the user names (an export, a saved report) are made whole under a name of their own beside that
// name, and take it only once every byte is on the disk: a write that fails part way (a full disk, a file
// size limit) or a job given up leaves the file that was there as it was, and nothing of itself.
//
//   rt::FileAside out(path);
//   if (!out.open()) ... out.errorText()          // the name leads to no regular file, or none may be made
//   out.file().write(...);                        // a failed write is remembered
//   if (!out.keep()) ... out.errorText()          // the system's words for the step that failed
//
// Every write is checked, also those of a writer that does not look at what its writes return (a painter
// on a PDF file): keep() refuses a file a write failed on, until the file is cut back to before that write.
// The file taken keeps the permissions of the one it replaces (a new one has those of any new file), and a
// name that is a link is written where the link leads.
#include <QFile>
#include <QString>

namespace rt {

// A file whose writes go in whole or fail: one the system cuts short is written on for the rest, which then
// fails with the system's reason. The first failure is kept until the file is cut back to before it. Opened
// buffered, what the buffer holds goes out at writeOut() (or at a write it has no room for), and a failure
// there counts as one of the writes it held.
class CheckedFile : public QFile {
 public:
  using QFile::QFile;
  bool resize(qint64 size) override;
  // Writes out what the buffer holds; false when that or an earlier write failed.
  bool writeOut();
  bool failed() const { return failedAt_ >= 0; }
  // The system's error number of the write that failed.
  int error() const { return error_; }

 protected:
  qint64 writeData(const char* data, qint64 length) override;

 private:
  qint64 failedAt_ = -1;
  int error_ = 0;
};

class FileAside {
 public:
  // `name` as it stands (absolute, or relative to the working directory).
  explicit FileAside(const QString& name);
  // Gives up a file not kept.
  ~FileAside();
  FileAside(const FileAside&) = delete;
  FileAside& operator=(const FileAside&) = delete;

  // Makes the file beside the name, empty, open for reading and writing; once. Unbuffered, each write goes
  // to the system as it is made (for a writer that looks at each); buffered, in blocks (for one that writes
  // many small pieces). False when the name leads to something that is no regular file, to a file that may
  // not be written, or no file can be made.
  enum class Writes { Unbuffered, Buffered };
  bool open(Writes writes = Writes::Unbuffered);
  CheckedFile& file() { return file_; }
  // The name written, past a link.
  const QString& target() const { return target_; }

  // Gives the file the name, once what was written is on the disk. False (and the file gone) when a write
  // failed, or the last of the buffer, the flush to the disk, the close or the rename did.
  bool keep();
  // Removes the file made; the name keeps what it held.
  void giveUp();

  // Why open() or keep() failed: the system's error number (0 for a name that leads to no regular file), and
  // the system's words for it.
  int error() const { return error_; }
  bool noRegularFile() const { return noRegularFile_; }
  QString errorText() const;

 private:
  bool fail(int error);

  QString target_;
  QString aside_;
  CheckedFile file_;
  int fd_ = -1;
  int error_ = 0;
  bool noRegularFile_ = false;
};

}  // namespace rt
