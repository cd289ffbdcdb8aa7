#pragma once
// Deletes and changes of catalogue records that keep related records consistent across stations.
//
// Each operation works on this logical thread's record buffer of its table, inside one transaction over
// the table and the related tables it touches, and either commits all of its changes or none. Deletes
// cascade to dependent records or are refused while dependent records exist; a changed linking key is
// carried into the dependent records or refused. Every failure has been reported to the user (standard
// warnings 12, 13, 15, 17, 34, 35, 38, or that the record was deleted meanwhile) by the time the operation
// returns.
//
//   tvp::RIKeySnapshot key = tvp::RISaveKeyCategories();   // when the form loads the record for change
//   ... the user edits tvp::CAT() ...
//   switch (tvp::RIUpdateCategories(key, true)) {
//     case tvp::RIDone: ...               // written; songs of the old number now have the new one
//     case tvp::RIFailed: ...             // nothing changed (a number albums use is reset in CAT())
//     case tvp::RIChangedElsewhere: ...   // another station changed it: CAT() holds the stored record
//     case tvp::RIRecordGone: ...         // it was deleted meanwhile: nothing to edit any more
//   }
//   if (tvp::RIDeleteCategories() == tvp::RIDone) ...      // refused while albums or songs use it
//
// The snapshot belongs to the form that edits the record, so two forms of one table never share one.
// Linking texts (media names) match without regard to letter case, as the keys compare them; a linking
// value of 0 or blank links nothing.
#include "foundation/Tables.h"
#include "runtime/store/Record.h"
#include "runtime/values/Value.h"

namespace tvp {

enum RIResult : int {
  RIDone = 0,              // committed
  RIFailed = 1,            // nothing committed
  RIChangedElsewhere = 2,  // nothing committed; the buffer now holds the record as another station stored it
  RIRecordGone = 3,        // nothing committed; the record was deleted meanwhile (the user was told)
};

// What an update works from: the record's linking key as it was when the form loaded the record (for
// Media, Categories and Album; the other tables keep none) and the position of the record the update
// last wrote, from which it re-reads the record after a conflict.
class RIKeySnapshot {
 public:
  rt::Table& table() const { return *table_; }
  const rt::Value& key() const { return key_; }
  const rt::Position& position() const { return position_; }

 private:
  friend RIKeySnapshot RISaveKey(rt::Table& t);
  friend int RIUpdate(RIKeySnapshot& snapshot, bool showChanges);
  explicit RIKeySnapshot(rt::Table& t) : table_(&t) {}
  rt::Table* table_;
  rt::Value key_;
  rt::Position position_;
};

// The snapshot of the record in this thread's buffer of the table.
RIKeySnapshot RISaveKey(rt::Table& t);

// Writes this thread's buffer of the snapshot's table (read with change detection armed) and carries a
// changed linking key into the dependent records. When another station changed the record since it was
// read, shows warning 38 (showChanges set, the forms) or 15 "Record Changed by Another Station" (the song
// form), re-reads the stored record into the buffer with change detection armed, and returns
// RIChangedElsewhere. When the record was deleted meanwhile, says so and returns RIRecordGone.
int RIUpdate(RIKeySnapshot& snapshot, bool showChanges);

// Whether the record in the buffer (read with change detection armed) is still stored; when it was
// deleted meanwhile, the user is told that its changes cannot be saved. Only for a record about to be
// left as it is: reading it again takes the stored version as the one read.
bool RIStillStored(rt::Table& t, const rt::Record& rec);

// Deletes the record in this thread's buffer of the table, with the records that depend on it where the
// relation cascades; refused with warning 13 while a restricting dependent record exists.
int RIDelete(rt::Table& t);

// The operations under each table's own name: RISaveKeyMedia(), RIUpdateMedia(snapshot, flag),
// RIDeleteMedia(), and so on for every table the forms change.
#define TVP_RI_OPERATIONS(T)                                                 \
  inline RIKeySnapshot RISaveKey##T() { return RISaveKey(T); }               \
  inline int RIUpdate##T(RIKeySnapshot& snapshot, bool showChanges) {        \
    Q_ASSERT(&snapshot.table() == &T);                                       \
    return RIUpdate(snapshot, showChanges);                                  \
  }                                                                          \
  inline int RIDelete##T() { return RIDelete(T); }

TVP_RI_OPERATIONS(PlaylistMaster)
TVP_RI_OPERATIONS(PlaylistDetails)
TVP_RI_OPERATIONS(Tunavist)
TVP_RI_OPERATIONS(Media)
TVP_RI_OPERATIONS(TVPTips)
TVP_RI_OPERATIONS(Labels)
TVP_RI_OPERATIONS(Fonts)
TVP_RI_OPERATIONS(Categories)
TVP_RI_OPERATIONS(Artists)
TVP_RI_OPERATIONS(Album)
TVP_RI_OPERATIONS(AddWizard)

#undef TVP_RI_OPERATIONS

}  // namespace tvp
