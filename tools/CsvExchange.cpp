#include "tools/CsvExchange.h"

#include <QRegularExpression>

#include "runtime/store/Error.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const QChar Quote = QLatin1Char('"');
const QString Doubled = QStringLiteral("\"\"");

QString quoted(QString text) {
  text.replace(Quote, Doubled);
  return Quote + text + Quote;
}

bool plainNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  return number.match(text).hasMatch();
}

void failure(const QString& action, const QString& file) {
  rt::messageBox(action + QLatin1Char(' ') + rt::clip(file), errorLine(), rt::Icon::Hand);
}

bool restBlank(const QString& line, int from) {
  for (int i = from; i < line.size(); ++i)
    if (line[i] != QLatin1Char(' ')) return false;
  return true;
}

// The quote closing the quoted field that opens at `open`: the first quote after it that is not
// doubled; -1 when there is none. `doubled` tells whether a doubled quote came before it.
int closingQuote(const QString& line, int open, bool& doubled) {
  int from = open + 1;
  doubled = false;
  for (;;) {
    const int q = int(line.indexOf(Quote, from));
    if (q < 0) return -1;
    if (q + 1 < line.size() && line[q + 1] == Quote) {
      doubled = true;
      from = q + 2;
      continue;
    }
    return q;
  }
}

}  // namespace

PictureClass classOfPicture(const QString& picture) {
  const QString p = rt::clip(picture);
  const QChar c = p.size() > 1 ? p[1].toUpper() : QChar();
  if (c == QLatin1Char('S')) return PictureClass::Text;
  if (c == QLatin1Char('N')) return PictureClass::Numeric;
  return PictureClass::Formatting;
}

QString describePicture(const QString& picture, const QString& textWord) {
  switch (classOfPicture(picture)) {
    case PictureClass::Text: return textWord;
    case PictureClass::Numeric: return QStringLiteral("Numeric");
    case PictureClass::Formatting: break;
  }
  return picture;
}

QString errorLine() {
  // A file-system error is told in the system's words.
  const rt::StoreError& e = rt::lastError();
  const QString text = e.code == rt::err::FileSystem && !rt::isBlank(e.driverMessage) ? e.driverMessage : e.message;
  return QStringLiteral("Error #%1 - %2").arg(e.code).arg(rt::clip(text));
}

QString csvField(const rt::Value& value, bool isHeader, const QString& picture) {
  switch (classOfPicture(picture)) {
    case PictureClass::Text: {
      QString text = rt::cut(value.toText(), CsvExport::FieldWidth);
      if (isHeader && text.contains(QLatin1Char('['))) {
        text.replace(QLatin1Char(','), QLatin1Char('_')).replace(QLatin1Char('['), QLatin1Char('_'));
        text.replace(QLatin1Char(']'), QLatin1Char(' '));
      }
      return quoted(rt::clip(text));
    }
    case PictureClass::Numeric: {
      // A text that is not a number is quoted: unquoted, its commas would split it on reading.
      const QString text = rt::trimmed(value.toText());
      return plainNumber(text) ? text : quoted(rt::clip(rt::cut(value.toText(), CsvExport::FieldWidth)));
    }
    case PictureClass::Formatting: {
      // A date or time of 0 is none (a song never played): an empty field, which reads back as 0.
      const rt::Picture p(rt::clip(picture));
      const bool dateOrTime = p.kind() == rt::Picture::Kind::Date || p.kind() == rt::Picture::Kind::Time;
      if (dateOrTime && value.toInt() == 0) return quoted(QString());
      return quoted(rt::formatPicture(value, rt::clip(picture)));
    }
  }
  return QString();
}

CsvExport::CsvExport() : file_(QString(), LineWidth) {}
CsvExport::~CsvExport() = default;

bool CsvExport::ExportCreateFile(const QString& name) {
  QString chosen = name;
  if (rt::isBlank(chosen)) {
    rt::FileRequest r;
    r.caption = QStringLiteral("Export File");
    r.filter = QStringLiteral("Export Files|*.CSV|All Files|*.*");
    r.defaultName = file_.name();
    chosen = rt::prompts().saveFile(r);
    if (chosen.isEmpty()) return false;
  }
  file_.setName(chosen);
  givenUp_ = false;
  // Made beside its name and given it at the end: an export given up (a full disk) leaves no part of a file,
  // and the file it was to replace as it was.
  if (!file_.createAside()) {
    failure(QStringLiteral("Cannot CREATE"), chosen);
    return false;
  }
  return true;
}

void CsvExport::ExportBeginLine() {
  line_.clear();
  first_ = true;
}

void CsvExport::ExportAddField(const rt::Value& value, bool isHeader, const QString& picture) {
  if (!first_) line_ += QLatin1Char(',');
  line_ += csvField(value, isHeader, picture);
  first_ = false;
}

bool CsvExport::ExportWriteLine() {
  while (!file_.append(line_)) {
    const int choice = rt::prompts().choose(QStringLiteral("Cannot ADD to ") + rt::clip(file_.name()), errorLine(),
                                            rt::Icon::Hand, {QStringLiteral("&Abort"), QStringLiteral("&Retry")}, 1);
    if (choice != 2) {
      givenUp_ = true;
      return false;
    }
  }
  return true;
}

void CsvExport::ExportCloseFile() {
  if (!file_.isOpen()) return;
  if (givenUp_)
    file_.close();
  else if (!file_.keep())
    failure(QStringLiteral("Cannot CLOSE"), file_.name());
}

CsvImport::CsvImport() : file_(QString(), CsvExport::LineWidth) {
  file_.setLineBytes([this](QByteArrayView bytes) { scan(bytes); });
  file_.setCrEndsLine(true);
}
CsvImport::~CsvImport() = default;

qint64 CsvImport::ImportOpenFile(const QString& name) {
  const bool ask = rt::isBlank(name);
  for (;;) {
    QString chosen = name;
    if (ask) {
      rt::FileRequest r;
      r.caption = QStringLiteral("Import File");
      r.filter = QStringLiteral("Import Files|*.CSV|All Files|*.*");
      r.defaultName = file_.name();
      chosen = rt::prompts().openFile(r);
      if (chosen.isEmpty()) return 0;
    }
    file_.close();
    file_.setName(chosen);
    if (!file_.open(true)) {
      failure(QStringLiteral("Cannot OPEN"), chosen);
      return 0;
    }
    const qint64 size = file_.size();
    if (size > 0) {
      ImportStartReading();
      return size;
    }
    file_.close();
    if (!ask) return 0;
    rt::messageBox(QStringLiteral("Attention!"), QStringLiteral("That file is empty!  Please pick another file."),
                   rt::Icon::Information);
  }
}

void CsvImport::ImportStartReading() {
  file_.setStart();
  nextLine_ = 1;
  line_.clear();
  position_ = -1;
}

// Follows the fields of a record over its characters as ImportNextField will split them, to know whether a
// line ends inside a quoted field. Quotes and commas come as bytes of their own, whatever the file's text.
void CsvImport::scan(QByteArrayView bytes) {
  for (const char c : bytes) {
    switch (scan_) {
      case Scan::FieldStart: scan_ = c == '"' ? Scan::Quoted : c == ',' ? Scan::FieldStart : Scan::Plain; break;
      case Scan::Plain:
        if (c == ',') scan_ = Scan::FieldStart;
        break;
      case Scan::Quoted:
        if (c == '"') scan_ = Scan::QuoteSeen;
        break;
      // A doubled quote goes on with the field; after a closing quote one character is passed over.
      case Scan::QuoteSeen: scan_ = c == '"' ? Scan::Quoted : Scan::FieldStart; break;
    }
  }
}

bool CsvImport::physical(QString& text, QString& ending) {
  if (!file_.nextWithEnd(text, ending)) return false;
  ++nextLine_;
  return true;
}

qint64 CsvImport::ImportReadLine() {
  const qint64 before = file_.offset();
  fault_ = Fault::None;
  nul_ = false;
  position_ = -1;
  line_.clear();
  lineNumber_ = nextLine_;
  scan_ = Scan::FieldStart;
  QString ending;
  if (!physical(line_, ending)) return 0;
  const QString first = line_;
  const qint64 afterFirst = file_.offset();
  bool tooLong = line_.size() > CsvExport::LineWidth;
  // A quoted field goes on over line breaks; what is past the record's width is only followed, not kept.
  while (scan_ == Scan::Quoted) {
    QString more, moreEnding;
    if (!physical(more, moreEnding)) {
      file_.setOffset(afterFirst);
      nextLine_ = lineNumber_ + 1;
      line_ = first;
      tooLong = first.size() > CsvExport::LineWidth;
      fault_ = Fault::Unclosed;
      break;
    }
    if (!tooLong) {
      line_ += ending + more;
      tooLong = line_.size() > CsvExport::LineWidth;
    }
    ending = moreEnding;
  }
  if (tooLong) {
    fault_ = Fault::TooLong;
    line_.clear();
  }
  nul_ = line_.contains(QChar(0));
  if (nul_) line_.remove(QChar(0));
  position_ = 0;
  return file_.offset() - before;
}

int CsvImport::ImportNextField() {
  converted_ = false;
  if (position_ < 0 || restBlank(line_, position_)) {
    field_.clear();
    position_ = -1;
    return NoField;
  }
  if (line_[position_] == Quote) {
    bool doubled = false;
    const int close = closingQuote(line_, position_, doubled);
    if (close >= 0) {
      field_ = line_.mid(position_ + 1, close - position_ - 1);
      position_ = close + 2;
    } else {
      field_ = line_.mid(position_ + 1);
      position_ = -1;
      doubled = field_.contains(Doubled);
    }
    if (doubled) field_.replace(Doubled, QString(Quote));
    if (field_.size() > CsvExport::FieldWidth) field_.truncate(CsvExport::FieldWidth);
    return Quoted;
  }
  const int comma = line_.indexOf(QLatin1Char(','), position_);
  if (comma >= 0) {
    field_ = line_.mid(position_, comma - position_);
    position_ = comma + 1;
  } else {
    field_ = line_.mid(position_);
    position_ = -1;
  }
  if (field_.size() > CsvExport::FieldWidth) field_.truncate(CsvExport::FieldWidth);
  return Unquoted;
}

void CsvImport::ImportConvertField(const QString& picture) {
  ImportConvertField(rt::clip(picture), classOfPicture(picture) == PictureClass::Formatting);
}

void CsvImport::ImportConvertField(const QString& clipped, bool formatting) {
  if (converted_) return;
  if (formatting) field_ = rt::deformatPicture(field_, clipped).toText();
  converted_ = true;
}

QChar CsvImport::otherSeparator() const {
  bool quoted = false;
  QChar other;
  for (const QChar c : line_) {
    if (c == Quote)
      quoted = !quoted;
    else if (quoted)
      continue;
    else if (c == QLatin1Char(','))
      return QChar();
    else if (other.isNull() && (c == QLatin1Char(';') || c == QLatin1Char('\t')))
      other = c;
  }
  return other;
}

void CsvImport::ImportCloseFile() { file_.close(); }

}  // namespace tvp
