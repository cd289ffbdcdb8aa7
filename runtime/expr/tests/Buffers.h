/*
 * Supplies shared data for the expression tests: variables with fixed values, a registry that
 * reads them by name, tables of filter and order texts, and a routine that sorts rows by an order
 * expression. A test constructs Buffers, compiles a filter text against its names and compares the
 * outcome with the flag stored beside the text. The registry reads the live members, so a test can
 * change a member and evaluate again. The flags hold for the initial values, and changing one
 * default can turn several of them. The sorting routine works on rows and bindings that its caller
 * supplies.
 */
#pragma once
// Record buffers, procedure variables and globals as the program binds them, with one state in which
// every filter the program writes has a known outcome.
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

#include "runtime/expr/Bindings.h"
#include "runtime/expr/OrderExpression.h"

namespace rt::test {

// The defaults are chosen as matching and differing pairs, so that the filter table has both
// outcomes. The registry is declared after the variables it reads and is therefore destroyed
// before them.
struct Buffers {
  // Tunavist
  QString tunArtist = QStringLiteral("Abba"), tunTitle = QStringLiteral("The Winner"), tunMedia = QStringLiteral("cd  ");
  QString tunNotes = QStringLiteral("recorded live in Stockholm");
  // Album 12 equals the BRW2, BRW9 and ALB values but not the 13 of BRW1::Sort1. Side 1 differs
  // from the 2 of GLO:Side, and tunLive 0 is what makes "NOT TUN:Live" hold.
  qint64 tunAlbumId = 12, tunCategoryId = 7, tunSide = 1, tunRating = 4, tunLive = 0, tunDoNotPlay = 1, tunTime = 21001;
  // Album, Categories, PlaylistDetails, PlaylistMaster, Labels, AddWizard, ImportAlbums
  QString albArtist = QStringLiteral("ABBA"), albFileNumber = QStringLiteral("b10"), iaFileNumber = QStringLiteral("C1");
  // Category 8 here equals brw1Sort3CategoryId, while tunCategoryId is 7 and equals
  // brw1Sort4CategoryId. A filter that read the wrong one of the two would change its outcome.
  qint64 albAlbumId = 12, albCategoryId = 8, catCategoryId = 8, plaPlaylistId = 4, pldPlaylistId = 4, labLabelId = 5,
         awInstance = 3;
  // globals
  qint64 gloSide = 2, threadInstance = 3;
  // The bounds are compared as folded text. "B10" lies within them because '1' sorts before '9' at
  // the second letter; "C1" passes the lower bound and fails the upper one.
  QString startingFileNumber = QStringLiteral("A"), endingFileNumber = QStringLiteral("B9");
  // procedure variables: the range values of the lists, the label report's saved id
  QString brw1Sort3Media = QStringLiteral("CD                  ");
  // Each of these stands for the value a list was opened with. The 13 is the one album id that
  // matches no record, which gives the table a range that excludes the song.
  qint64 brw1Sort4CategoryId = 7, brw1Sort3CategoryId = 8, brw1Sort1AlbumId = 13, brw2Sort1AlbumId = 12,
         brw9Sort1AlbumId = 12, reportSaveLabelId = 5;

  // every name above, bound to these members
  Bindings names;

  // The variables already have their defaults when this body runs, and the registry exists, so
  // binding here needs no second step from the test.
  Buffers() { bindTo(names); }
  // The registry's readers refer to the members of this very object. A copied registry would go on
  // reading the source's variables, and changes made to the copy would have no effect on its
  // filters.
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;

 private:
  // A name used in the filter table must be bound here, or compiling that filter fails with an
  // unknown name. Binding hands over the variable and not its present value: a test that later
  // assigns to tunMedia sees the new text through TUN:Media.
  void bindTo(Bindings& b) const {
    b.bindVariable(QStringLiteral("TUN:Artist"), tunArtist);
    b.bindVariable(QStringLiteral("TUN:Title"), tunTitle);
    b.bindVariable(QStringLiteral("TUN:Media"), tunMedia);
    b.bindVariable(QStringLiteral("TUN:Notes"), tunNotes);
    b.bindVariable(QStringLiteral("TUN:AlbumID"), tunAlbumId);
    b.bindVariable(QStringLiteral("TUN:CategoryID"), tunCategoryId);
    b.bindVariable(QStringLiteral("TUN:Side"), tunSide);
    b.bindVariable(QStringLiteral("TUN:Rating"), tunRating);
    b.bindVariable(QStringLiteral("TUN:Live"), tunLive);
    b.bindVariable(QStringLiteral("TUN:DoNotPlay"), tunDoNotPlay);
    b.bindVariable(QStringLiteral("TUN:Time"), tunTime);
    b.bindVariable(QStringLiteral("ALB:Artist"), albArtist);
    b.bindVariable(QStringLiteral("ALB:FileNumber"), albFileNumber);
    b.bindVariable(QStringLiteral("IA:FileNumber"), iaFileNumber);
    b.bindVariable(QStringLiteral("ALB:AlbumID"), albAlbumId);
    b.bindVariable(QStringLiteral("ALB:CategoryID"), albCategoryId);
    b.bindVariable(QStringLiteral("CAT:CategoryID"), catCategoryId);
    b.bindVariable(QStringLiteral("PLA:PlaylistID"), plaPlaylistId);
    b.bindVariable(QStringLiteral("PLD:PlaylistID"), pldPlaylistId);
    b.bindVariable(QStringLiteral("LAB:LabelID"), labLabelId);
    b.bindVariable(QStringLiteral("AW:Instance"), awInstance);
    b.bindVariable(QStringLiteral("GLO:Side"), gloSide);
    b.bindVariable(QStringLiteral("ThreadInstance"), threadInstance);
    b.bindVariable(QStringLiteral("StartingFileNumber"), startingFileNumber);
    b.bindVariable(QStringLiteral("EndingFileNumber"), endingFileNumber);
    b.bindVariable(QStringLiteral("BRW1::Sort3:Reset:MED:Media"), brw1Sort3Media);
    b.bindVariable(QStringLiteral("BRW1::Sort4:Reset:CAT:CategoryID"), brw1Sort4CategoryId);
    b.bindVariable(QStringLiteral("BRW1::Sort3:Reset:CAT:CategoryID"), brw1Sort3CategoryId);
    b.bindVariable(QStringLiteral("BRW1::Sort1:Reset:ALB:AlbumID"), brw1Sort1AlbumId);
    b.bindVariable(QStringLiteral("BRW2::Sort1:Reset:ALB:AlbumID"), brw2Sort1AlbumId);
    b.bindVariable(QStringLiteral("BRW9::Sort1:Reset:ALB:AlbumID"), brw9Sort1AlbumId);
    b.bindVariable(QStringLiteral("Report:Save::LAB:LabelID"), reportSaveLabelId);
  }
};

// The text is compiled with Buffers::names and its test() must equal the flag. When a default in
// Buffers changes, check every row that reads it: setting tunSide to 2 would turn both rows that
// contain TUN:Side=GLO:Side.
struct FilterCase {
  const char* text;
  bool expected;  // under the state of Buffers
};

// Every filter text the program writes (ranges, fixed filters, ranges joined with a query).
inline const FilterCase kSystemFilters[] = {
    {"TUN:Side=GLO:Side", false},
    {"UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)", true},
    {"TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID", true},
    {"(UPPER(TUN:Media) = UPPER(BRW1::Sort3:Reset:MED:Media)) AND (BEGINS(UPPER(TUN:Artist), UPPER('ab')))", true},
    {"(TUN:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID) AND (NOT TUN:Live)", true},
    {"TUN:AlbumID = BRW2::Sort1:Reset:ALB:AlbumID", true},
    {"TUN:AlbumID = BRW2::Sort1:Reset:ALB:AlbumID AND (TUN:Side=GLO:Side)", false},
    {"TUN:AlbumID = BRW1::Sort1:Reset:ALB:AlbumID", false},
    {"TUN:AlbumID = BRW9::Sort1:Reset:ALB:AlbumID", true},
    {"ALB:CategoryID = BRW1::Sort3:Reset:CAT:CategoryID", true},
    {"ALB:CategoryID = BRW1::Sort4:Reset:CAT:CategoryID", false},
    {"(ALB:CategoryID = BRW1::Sort3:Reset:CAT:CategoryID) AND (UPPER(ALB:Artist) = UPPER('abba'))", true},
    {"(AW:Instance=ThreadInstance)", true},
    {"TUN:CategoryID = CAT:CategoryID", false},
    {"ALB:CategoryID = CAT:CategoryID", true},
    {"TUN:AlbumID = ALB:AlbumID", true},
    {"TUN:AlbumID = ALB:AlbumID AND (TUN:Rating >= 3)", true},
    {"PLA:PlaylistID = PLD:PlaylistID", true},
    {"LAB:LabelID = Report:Save::LAB:LabelID", true},
    // "b10" lies between "A" and "B9" as text, although 10 > 9
    {"UPPER(ALB:FileNumber) >= UPPER(StartingFileNumber) AND UPPER(ALB:FileNumber) <= UPPER(EndingFileNumber)", true},
    {"UPPER(IA:FileNumber) >= UPPER(StartingFileNumber) AND UPPER(IA:FileNumber) <= UPPER(EndingFileNumber)", false},
};

// Every order text the program writes.
inline const char* const kSystemOrders[] = {
    "UPPER(ALB:Album),UPPER(ALB:Artist)",
    "UPPER(ALB:Artist),UPPER(ALB:Album)",
    "UPPER(ALB:FileNumber)",
    "ALB:CategoryID,UPPER(ALB:Album),UPPER(ALB:Artist)",
    "ALB:CategoryID,UPPER(ALB:Artist),UPPER(ALB:Album)",
    "UPPER(TUN:Artist),UPPER(TUN:Title),UPPER(TUN:Mix)",
    "UPPER(TUN:Title),UPPER(TUN:Artist)",
    "UPPER(TUN:Album),UPPER(TUN:Artist),TUN:Side,TUN:TrackNumber,UPPER(TUN:Title)",
    "UPPER(TUN:Media),UPPER(TUN:FileNumber),UPPER(TUN:Title)",
    "TUN:CategoryID,UPPER(TUN:Artist),UPPER(TUN:Title),UPPER(TUN:Album)",
    "TUN:ChartNumber,UPPER(TUN:Artist),UPPER(TUN:Title)",
    "UPPER(TUN:UserDefinedKeyField),UPPER(TUN:Artist),UPPER(TUN:Title)",
    "TUN:BeatsPerMinute,UPPER(TUN:Title),UPPER(TUN:Artist)",
    "UPPER(TUN:Mix),UPPER(TUN:Title),UPPER(TUN:Artist)",
    "PLA:PlaylistID,PLA:PlaylistSeq",
    "-UPPER(TUN:Artist)",
    "-TUN:Time",
    "UPPER(CAT:Category)",
};

// What each row gives, in the order the expression puts the rows in (ties keep the rows' order); current
// points at each row while its key is evaluated.
template <class Row, class Out>
std::vector<Out> inOrder(const OrderExpression& order, const std::vector<Row>& rows, const Row*& current,
                         const std::function<Out(const Row&)>& pick) {
  // Keys are computed once per row and kept beside the picked result, so the sort compares stored
  // values and never has to move current while it runs.
  std::vector<std::pair<std::vector<Value>, Out>> keyed;
  for (const auto& r : rows) {
    // This must come before evaluate(), because the caller's bindings read the row through
    // current. After the call it still points into rows at the last one, or is unchanged when rows
    // is empty.
    current = &r;
    keyed.push_back({order.evaluate(), pick(r)});
  }
  // The comparison is strict: rows with equal keys yield false both ways, as the sort requires,
  // and the stable sort then leaves them in their input order. Tests rely on this for tied rows.
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return order.compare(a.first, b.first) < 0; });
  std::vector<Out> out;
  // The results are moved out, as keyed is discarded on return.
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

}  // namespace rt::test
