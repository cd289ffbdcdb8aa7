#pragma once
// Line files: one record a line, no keys. Lines are written UTF-8 with CR LF ends; reading accepts LF,
// CR LF and a last line without an end, takes a line that is no UTF-8 as Latin-1, and cuts a line longer
// than the record to the record's width (without holding more of it). Only a regular file is opened or
// created over: the names come from the user and from data.
#include <QFile>
#include <QString>
#include <memory>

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
  // 2 when missing, 36 when no regular file (or one larger than maxBytes), 52 when already open.
  bool open(bool readOnly = false, qint64 maxBytes = RegularFile::AnySize);
  bool isOpen() const { return file_ != nullptr; }
  void close();
  bool remove();   // deletes the file (closing it first)

  bool append(const QString& line);  // adds one line at the end, cut to the width
  bool next(QString& line);          // the next line from the start; 33 at the end
  // The next line cut one character past the width (so a longer line shows as longer) and its end as
  // written: "\r\n", "\n", or empty for a last line without one; 33 at the end.
  bool nextWithEnd(QString& line, QString& ending);
  qint64 offset() const;             // bytes read so far
  qint64 size() const;               // of the open file
  void setStart();                   // reading starts again at the first line

 private:
  QString name_;
  int width_;
  std::unique_ptr<QFile> file_;
};

}  // namespace rt
