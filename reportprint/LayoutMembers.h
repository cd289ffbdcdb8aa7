#pragma once
// The nineteen layout reports: each is the one layout report run with its own parameters — report type,
// query, the table it reads in which order and with which joins, its group field, the parts of the
// design it lays out and the field names it understands.
#include <QString>
#include <vector>

#include "reportprint/LayoutVocabulary.h"

namespace rp {

enum class LayoutKind { Songs, Albums, SingleTable, PlaylistDetails, Playlists };

// Which parts of the design are laid out, in the order they are asked for.
enum class BandList {
  Full,           // page header, page footer, group header (detail 2), detail (1), group footer (3)
  PageAndDetail,  // page header, page footer, detail
  GroupAndDetail  // group header, detail, group footer
};


struct LayoutMember {
  QString procedure;
  QString reportType;
  QString queryId;             // blank: the report has no query
  LayoutKind kind;
  rt::Table* main;             // the table the view reads and whose records are counted
  int key;                     // the view's order, a key of the main table
  QString groupField;          // blank: no group break
  BandList bands;
  LayoutVocabulary vocabulary;
  QString fieldList;           // the query wizard's field list
  bool mediaJoin = false;      // songs: joined to Media as well
  bool albumFromBuffer = false;  // songs of the album in the Album buffer, no join to Album, a page form band
  bool quietWithoutDesign = false;  // no message when the design picker is left without a choice
};

const std::vector<LayoutMember>& LayoutMembers();
const LayoutMember* LayoutMemberNamed(const QString& procedure);

// The field list texts of the query wizard, for tests and the members.
QString SongFieldList(bool withMedia);
QString AlbumFieldList(bool designEntriesTwice);
QString SingleFieldList(const QString& caption, const QString& field, const QString& picture, int length);
QString PlaylistFieldList();

}  // namespace rp
