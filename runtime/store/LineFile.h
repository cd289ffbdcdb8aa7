#pragma once
// Line files: one record a line, no keys. Lines are written UTF-8 with CR LF ends; reading accepts LF,
// CR LF and a last line without an end (and CR alone where the reader asks for it), takes a line that is no
// UTF-8 as code page 1252, and cuts a line longer than the record to the record's width (without holding
// more of it). A file another program wrote as UTF-16 (with a byte-order mark of either order, or without one
// where the zero bytes of its first block show the order) is read and added to as UTF-16; a UTF-8 byte-order mark is no
// part of the first line. Only a regular file is opened or created over: the names come from the user and
// from data.
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

#include "runtime/values/FileAside.h"
#include "runtime/values/RegularFile.h"

namespace rt {

class LineFile {
 public:
  // name: as the programs write it, resolved against the data directory; width: the record's characters.
  LineFile(QString name, int width);
  ~LineFile();

  void setName(const QString& name) { name_ = name; }
  const QString& name() const { return name_; }
  int width() const { return width_; }
  QString physicalName() const;

  bool create();   // an empty file (an existing one is emptied); leaves it closed; 36 when no regular file
  // A file made whole before it takes the name: made empty under a name of its own beside the file (beside
  // the file a link names) and opened; keep() then gives it the name, replacing a file there, and close()
  // removes it. 36 when the name is that of no regular file, 5 when the file there may not be written.
  bool createAside();
  bool keep();
  // 2 when missing, 36 when no regular file (or one larger than maxBytes), 52 when already open.
  bool open(bool readOnly = false, qint64 maxBytes = RegularFile::AnySize);
  bool isOpen() const { return file_ != nullptr; }
  // Whether the file opened looks like text by its first block: false for an archive (as office programs'
  // documents and sheets are), an older binary office file, a PDF, UTF-32, or a block of many control
  // characters.
  bool isText() const { return text_; }
  void close();
  bool remove();   // deletes the file (closing it first)

  // Adds one line at the end, cut to the width; a line not written whole (a full disk) leaves nothing of
  // itself, so that the same line can be added again.
  bool append(const QString& line);
  bool next(QString& line);          // the next line from the start; 33 at the end
  // The next line cut one character past the width (so a longer line shows as longer) and its end as
  // written: "\r\n", "\n", or empty for a last line without one; 33 at the end.
  bool nextWithEnd(QString& line, QString& ending);
  qint64 offset() const;             // bytes read so far
  qint64 size() const;               // of the open file
  void setStart();                   // reading starts again at the first line
  void setOffset(qint64 at);         // reading goes on at a line that began at that offset
  // Is given every character of each line read (without its end), also those past the width that are not
  // kept: a reader that must know what the whole line held looks at them here. They come as bytes in which
  // an ASCII character is its own byte and no other character is one.
  void setLineBytes(std::function<void(QByteArrayView)> seen) { seen_ = std::move(seen); }
  // A CR alone ends a line too, as in files of programs that end lines so. Off, a CR inside a line is
  // part of it: a line of a server's reply cannot make a second line by it.
  void setCrEndsLine(bool on) { crEnds_ = on; }

 private:
  enum class Encoding { Utf8, Utf16LE, Utf16BE };
  static constexpr qint64 HeadBytes = 4096;
  void readHead();
  QByteArray readLine(qint64 keep, QString& ending);
  bool refill();
  int unit() const { return encoding_ == Encoding::Utf8 ? 1 : 2; }
  char16_t unitAt(const char* at) const;
  const char* lineEnd(const char* from, const char* to) const;
  void see(const char* from, qsizetype n);
  QString text(QByteArrayView bytes) const;

  QString name_;
  int width_;
  QFile* file_ = nullptr;  // the file open, owned or made aside
  std::unique_ptr<QFile> owned_;
  std::unique_ptr<FileAside> aside_;  // the file being made by createAside(), until kept or closed
  QByteArray block_;  // read from the file and not yet taken, from at_ on
  qsizetype at_ = 0;
  std::function<void(QByteArrayView)> seen_;
  bool crEnds_ = false;
  Encoding encoding_ = Encoding::Utf8;
  qint64 start_ = 0;  // of the first line, past a byte-order mark
  bool text_ = true;
};

}  // namespace rt
