#pragma once
// The album a tool window works on, named by the file number the user types or chosen in the album picker.
#include <QString>

class QLineEdit;

namespace tvp {

// The first album with that file number, into the album buffer.
bool FindAlbumByFileNumber(const QString& fileNumber);
// The album picker, started on the file number in the album buffer; true when the user chose an album.
bool PickAlbum(const QString& fileNumber);
// A file number typed into the field: its album, or (when canPick) the album the user picks instead, whose
// file number the field then shows; when the user picks none the field keeps the focus.
void AcceptFileNumber(QLineEdit& field, bool canPick);

}  // namespace tvp
