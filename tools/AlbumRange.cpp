/*
 * Builds the settings for a run over one album table, with the range written as a text filter
 * whose names are looked up in a scope layering the two bounds over the catalogue names.
 */
#include "tools/AlbumRange.h"

#include "catalogue/FileNumberRange.h"
#include "foundation/CatalogueNames.h"
#include "foundation/Tables.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const rt::NameScope& rangeNames() {
  // Static because the settings keep only a pointer to this scope, which must outlive the call
  // that hands it out.
  static rt::Bindings names = [] {
    rt::Bindings b(&CatalogueNames());
    b.bindVariable(QStringLiteral("StartingFileNumber"), StartingFileNumber());
    b.bindVariable(QStringLiteral("EndingFileNumber"), EndingFileNumber());
    return b;
  }();
  return names;
}

}  // namespace

ProgressProcess::Settings AlbumRangeSettings(const QString& procedure, rt::Table& albums, const QString& message,
                                             std::vector<rt::Table*> tables) {
  BindTable(albums);
  ProgressProcess::Settings s(procedure, albums, AlbumRecord::KeyFileNumber, message, ProgressProcess::Progress::Records,
                              std::move(tables), {});
  s.assumedTotal = 1000;
  // The prefix comes from the table passed in, so one filter text serves whichever album table is
  // given.
  const QString field = albums.prefix() + QStringLiteral(":FileNumber");
  s.filter = QStringLiteral("UPPER(%1) >= UPPER(StartingFileNumber) AND UPPER(%1) <= UPPER(EndingFileNumber)").arg(field);
  s.names = &rangeNames();
  // Albums without file number stand outside the file-number key, yet a blank start takes them in.
  if (rt::isBlank(StartingFileNumber())) s.emptiesKey = AlbumRecord::KeyAlbumID;
  return s;
}

}  // namespace tvp
