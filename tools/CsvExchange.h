#pragma once
// The comma-separated exchange files: one record a line, fields separated by ",", each field written
// according to its display picture.
//
//   tvp::CsvExport out;
//   if (out.ExportCreateFile(QString())) {          // blank: the save dialog
//     out.ExportBeginLine();
//     out.ExportAddField(QStringLiteral("Song \"Two\""), false, QStringLiteral("@s50"));
//     out.ExportAddField(3, false, QStringLiteral("@n3"));
//     out.ExportWriteLine();                        // "Song ""Two""",3
//     out.ExportCloseFile();
//   }
//
// A text picture quotes the text and doubles its quotes; a numeric picture writes the plain number
// unquoted; any other picture writes the formatted value in quotes. On reading, a quoted field runs to
// the quote that is not doubled and may hold line breaks, so a record can span several lines of the
// file; every other field runs to the next ",". A quote that no later quote closes takes the rest of its
// line only, and the next line is the next record. Lines may end in CR LF, LF or CR; a line that is no
// UTF-8 is read as code page 1252, and a file written as UTF-16 is read as such (see rt::LineFile).
//
// Each run has its own file, line and field: two exchanges at once do not disturb each other.
#include <QString>

#include "runtime/store/LineFile.h"
#include "runtime/values/Value.h"

namespace tvp {

enum class PictureClass { Text, Numeric, Formatting };
// By the picture's second character: "S"/"s" text, "N"/"n" numeric, anything else formatting.
PictureClass classOfPicture(const QString& picture);

// How the exchange windows show a picture: the text word for a text picture, "Numeric" for a numeric
// one, the picture itself for any other.
QString describePicture(const QString& picture, const QString& textWord);

// "Error #<code> - <error text>" of the current error; the text of a file-system error is the system's.
QString errorLine();

// One field as a line holds it.
QString csvField(const rt::Value& value, bool isHeader, const QString& picture);

class CsvExport {
 public:
  static constexpr int LineWidth = 16000;
  static constexpr int FieldWidth = 4000;

  CsvExport();
  ~CsvExport();

  // A non-blank name is the file; a blank one asks for it ("Export File"). Creates the file and opens it;
  // false when cancelled or failed (the failure shown). The file is made beside its name and replaces a
  // file of that name when it is closed.
  bool ExportCreateFile(const QString& name);
  void ExportBeginLine();
  void ExportAddField(const rt::Value& value, bool isHeader, const QString& picture);
  // Adds the line to the file; a failure asks Abort or Retry, and Abort gives false: the export is given
  // up, and closing it leaves no file of it.
  bool ExportWriteLine();
  void ExportCloseFile();

  const QString& line() const { return line_; }
  QString fileName() const { return file_.name(); }

 private:
  rt::LineFile file_;
  QString line_;
  bool first_ = true;
  bool givenUp_ = false;
};

class CsvImport {
 public:
  enum FieldKind { NoField = 0, Quoted = 1, Unquoted = 2 };
  enum class Fault { None, Unclosed, TooLong };

  CsvImport();
  ~CsvImport();

  // A non-blank name is the file; a blank one asks for it ("Import File") and asks again while the file
  // chosen is empty. Returns the file's size in bytes, 0 when cancelled, empty or not opened.
  qint64 ImportOpenFile(const QString& name);
  // Back before the first record.
  void ImportStartReading();
  // The next record; returns the bytes it took in the file, 0 at the end of the file.
  qint64 ImportReadLine();
  // The next field of the record into field(): its kind, NoField when the record has no further field.
  int ImportNextField();
  // Turns the field read by a formatting picture into its value's digits, once per field.
  void ImportConvertField(const QString& picture);
  // The same where the picture is known clipped, and whether it is a formatting picture.
  void ImportConvertField(const QString& clipped, bool formatting);
  void ImportCloseFile();

  const QString& field() const { return field_; }
  const QString& line() const { return line_; }
  // The separator of a record read that holds no "," outside quotes but holds ";" or a tab there, the
  // first of them: the file uses that instead. Null for any other record.
  QChar otherSeparator() const;
  QString fileName() const { return file_.name(); }
  // What was wrong with the record just read, and the file line it began on (from 1). A record too long
  // for the line holds no fields.
  Fault fault() const { return fault_; }
  // Whether the record just read held NUL characters (zero bytes), which it no longer holds: no text of a
  // song can hold one, and the characters around it are as the file gives them.
  bool heldNul() const { return nul_; }
  // Whether the file looks like text by its first block (rt::LineFile::isText).
  bool isText() const { return file_.isText(); }
  int lineNumber() const { return lineNumber_; }
  qint64 bytesRead() const { return file_.offset(); }

 private:
  bool physical(QString& text, QString& ending);
  void scan(QByteArrayView bytes);

  rt::LineFile file_;
  QString line_;
  QString field_;
  int position_ = -1;  // of the next field in line_; -1 when there is none
  bool converted_ = false;
  Fault fault_ = Fault::None;
  bool nul_ = false;
  int lineNumber_ = 0;
  int nextLine_ = 1;
  enum class Scan { FieldStart, Plain, Quoted, QuoteSeen } scan_ = Scan::FieldStart;
};

}  // namespace tvp
