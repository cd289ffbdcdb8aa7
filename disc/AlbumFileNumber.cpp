/*
 * Finds the album for a file number, directly or through the picker, and leaves it in the shared
 * buffer ALB().
 */
#include "disc/AlbumFileNumber.h"

#include <QLineEdit>

#include "foundation/Tables.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

namespace tvp {

bool FindAlbumByFileNumber(const QString& fileNumber) {
  // The search uses a record of its own, so a number that is not found leaves ALB() unchanged.
  AlbumRecord album(Album);
  album.FileNumber = fileNumber;
  if (!Album.get(album, AlbumRecord::KeyFileNumber)) return false;
  ALB() = album;
  return true;
}

bool PickAlbum(const QString& fileNumber) {
  ALB().FileNumber = fileNumber;
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("SelectAlbum"));
  return rt::ResponseCode() == rt::ResponseCompleted;
}

void AcceptFileNumber(QLineEdit& field, bool canPick) {
  const QString fileNumber = field.text();
  // A blank field is accepted without a search.
  if (rt::isBlank(fileNumber) || FindAlbumByFileNumber(fileNumber) || !canPick) return;
  if (!PickAlbum(fileNumber)) {
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
    return;
  }
  field.setText(ALB().FileNumber.text());
}

}  // namespace tvp
