/*
 * Supplies CDDB server lines, from a built-in list or a hosts file, and turns a chosen line into a
 * host and port. Both sources give lines of the same form: host, protocol, port, then free text.
 * Loading checks only the protocol word and parsing only the port, so a line that loaded can still
 * fail to parse.
 */
#include "cdlookup/ServerList.h"

#include <QFile>

#include "cdlookup/TokenReader.h"
#include "runtime/values/RegularFile.h"

namespace cdl {

std::optional<ServerAddress> parseServerLine(const QString& line) {
  const QByteArray text = line.toUtf8();
  qsizetype pos = 0;
  const QByteArray host = EatToken(text, pos);
  EatToken(text, pos);
  const std::optional<qint64> port = EatNum(text, pos);
  // The range is tested while the number is still 64 bits wide; the cast to quint16 would turn
  // 65537 into 1.
  if (!port || *port < 1 || *port > 65535) return std::nullopt;
  return ServerAddress{QString::fromUtf8(host), quint16(*port)};
}

const QStringList& presetServerLines() {
  static const QStringList lines{
      QStringLiteral("freedb.freedb.org cddbp 888 N000.00 W000.00 Random server"),
      QStringLiteral("at.freedb.org cddbp 888 N048.12 E016.22 Vienna, Austria"),
      QStringLiteral("au.freedb.org cddbp 888 S033.52 E151.12 Sydney, Australia"),
      QStringLiteral("ca.freedb.org cddbp 888 N045.30 W073.34 Montreal, Canada"),
      QStringLiteral("ca2.freedb.org cddbp 888 N043.39 W079.23 Toronto, Canada"),
      QStringLiteral("de.freedb.org cddbp 888 N050.06 E008.41 Frankfurt, Germany"),
      QStringLiteral("es.freedb.org cddbp 888 N040.25 W003.42 Madrid, Spain"),
      QStringLiteral("fi.freedb.org cddbp 888 N060.10 E024.56 Helsinki, Finland"),
      QStringLiteral("fr.freedb.org cddbp 888 N048.51 E002.21 Paris, France"),
      QStringLiteral("it.freedb.org cddbp 888 N041.54 E012.29 Rome, Italy"),
      QStringLiteral("jp.freedb.org cddbp 888 N035.41 E139.41 Tokyo, Japan"),
      QStringLiteral("lu.freedb.org cddbp 888 N049.37 E006.08 Luxembourg"),
      QStringLiteral("nl.freedb.org cddbp 888 N052.22 E004.54 Amsterdam, Netherlands"),
      QStringLiteral("no.freedb.org cddbp 888 N059.55 E010.45 Oslo, Norway"),
      QStringLiteral("ru.freedb.org cddbp 888 N055.45 E037.37 Moscow, Russia"),
      QStringLiteral("se.freedb.org cddbp 888 N059.20 E018.03 Stockholm, Sweden"),
      QStringLiteral("uk.freedb.org cddbp 888 N051.30 W000.07 London, United Kingdom"),
      QStringLiteral("us.freedb.org cddbp 888 N037.23 W122.01 San Jose, California, USA"),
      QStringLiteral("gnudb.gnudb.org cddbp 8880 N000.00 W000.00 Random server"),
  };
  return lines;
}

// A missing file gives nullopt, but one that cannot be opened or has no cddbp line gives an empty
// list, so callers can tell them apart.
std::optional<QStringList> loadHostsFile(const QString& path) {
  QFile file;
  if (!QFile::exists(path)) return std::nullopt;
  QStringList lines;
  // A server list is a page of text: a pipe, a device or a runaway file gives none.
  if (!rt::RegularFile::open(file, path, 1024 * 1024)) return lines;
  // The first line is skipped whatever it holds, so a server there is not listed.
  file.readLine();
  while (!file.atEnd()) {
    QByteArray text = file.readLine();
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    qsizetype pos = 0;
    EatToken(text, pos);
    // Case is ignored, and the whole line is kept for parseServerLine to split again.
    if (EatToken(text, pos).toLower() == "cddbp") lines << QString::fromUtf8(text);
  }
  return lines;
}

}  // namespace cdl
