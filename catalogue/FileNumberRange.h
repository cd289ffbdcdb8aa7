#pragma once
// The album file-number range and page style that a caller hands to the CD binder and flap pages and to
// the jobs that delete or transfer a range of albums; process-wide, as every caller sets them just before
// the call on its own thread. "-1" in both file numbers means the album in the album buffer.
#include <QString>

namespace tvp {

QString& StartingFileNumber();  // 30
QString& EndingFileNumber();    // 30
QString& BinderPageStyle();     // 6: "Binder" or "Flap"

}  // namespace tvp
