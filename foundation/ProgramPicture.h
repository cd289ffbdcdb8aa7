#pragma once
#include <QPixmap>
#include <QString>

namespace tvp {

// A picture the windows name ("tvp2000a.gif", a logo the user chose): the file in the data directory, or
// else one of the program's own pictures beside it; an empty pixmap when neither can be read.
QPixmap ProgramPicture(const QString& file);

}  // namespace tvp
