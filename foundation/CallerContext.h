#pragma once
// What a caller leaves for the forms, wizards and disc routines it calls on its logical thread: the side
// (or disc number) of the album's songs being worked on, and the instance number that keeps one add
// wizard's scratch track rows apart from another's. Each logical thread has its own pair; a started
// procedure begins with both 0.
#include <QtGlobal>

namespace tvp {

// GLO:Side
quint8& GLOSide();
qint32& ThreadInstance();

}  // namespace tvp
