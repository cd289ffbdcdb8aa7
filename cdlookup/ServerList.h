#pragma once
// Server lines: "host cddbp port description...", as offered in the server box and read from "Hosts".
#include <QString>
#include <QStringList>
#include <optional>

namespace cdl {

struct ServerAddress {
  QString host;
  quint16 port = 0;
};

// Host and port of a server line; empty when the port is missing or not a usable port number.
std::optional<ServerAddress> parseServerLine(const QString& line);

// The default server line followed by the preset lines.
const QStringList& presetServerLines();

// The server lines of a "Hosts" file: its first line is a header; only lines whose protocol word is
// "cddbp" (in any case) are kept, in file order. Empty when the file does not exist; no lines when it is
// no regular file of at most a megabyte.
std::optional<QStringList> loadHostsFile(const QString& path);

}  // namespace cdl
