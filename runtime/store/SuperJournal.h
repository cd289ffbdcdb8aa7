#pragma once
// A commit across several files leaves a super-journal ("<file>-mj<random>") beside the first file for the
// moment it takes to commit; a crash in that moment can leave it behind for good. It still matters while
// a hot journal of one of the files names it: rolling that journal back asks whether the super-journal
// exists. One that no journal names is left over and only takes room.
#include <QString>

namespace rt {

// Removes the super-journals in the directory that no journal names and that are older than a running
// commit could be. Returns how many it removed.
int removeStaleSuperJournals(const QString& dir);

}  // namespace rt
