#pragma once
// The album file-number range and page style that a caller hands to the CD binder and flap pages and to
// the jobs that delete or transfer a range of albums; process-wide, as every caller sets them just before
// the call on its own thread. "-1" in both file numbers means the album in the album buffer.
#include <QString>

#include "runtime/ui/Window.h"

class QLineEdit;

namespace tvp {

QString& StartingFileNumber();  // 30
QString& EndingFileNumber();    // 30
QString& BinderPageStyle();     // 6: "Binder" or "Flap"

// The prompts "&Starting File Number:" and "&Ending File Number:" with their entries on the two texts and
// a look-up button beside each (the album picker; a chosen album's file number goes into the entry), placed
// in the window from row y on.
class AlbumRangeEntries {
 public:
  AlbumRangeEntries(rt::Window& window, int y);

  QLineEdit* starting() const { return starting_; }
  QLineEdit* ending() const { return ending_; }

 private:
  QLineEdit* entry(rt::Window& window, const QString& name, const QString& prompt, QString& (*global)(), int y);

  QLineEdit* starting_;
  QLineEdit* ending_;
};

}  // namespace tvp
