#include "reports/ReportQueryFields.h"

#include <QStringList>
#include <vector>

#include "catalogue/SongFields.h"

namespace tvp {
namespace {

// The song lists' query fields of the tables with these prefixes, in the order given.
QString fieldsOf(const QStringList& prefixes) {
  std::vector<QueryFieldEntry> chosen;
  for (const QString& prefix : prefixes)
    for (const QueryFieldEntry& f : SongQueryFields())
      if (QString::fromLatin1(f.field).section(QLatin1Char(':'), 0, 0) == prefix) chosen.push_back(f);
  return QueryFieldListText(chosen);
}

}  // namespace

QString SongReportQueryFields() { return fieldsOf({QStringLiteral("TUN")}); }
QString DJLogQueryFields() { return fieldsOf({QStringLiteral("CAT"), QStringLiteral("TUN")}); }
QString AlbumsWithSongsQueryFields() { return fieldsOf({QStringLiteral("ALB"), QStringLiteral("TUN")}); }

}  // namespace tvp
