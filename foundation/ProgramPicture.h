#pragma once
#include <QPixmap>
#include <QString>

namespace tvp {

// A picture the windows name ("tvp2000a.gif", a logo the user chose): the file in the data directory, or
// else a file of that name beside the program, or else the program's own drawing of that name; an empty
// pixmap when none of them exists.
QPixmap ProgramPicture(const QString& file);

}  // namespace tvp
