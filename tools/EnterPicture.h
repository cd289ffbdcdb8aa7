#pragma once
// The small window in which the exchange windows let the user change a field's display picture.
#include <QString>

#include "runtime/ui/Window.h"

class QLineEdit;

namespace tvp {

class EnterPictureWindow : public rt::Window {
  Q_OBJECT

 public:
  explicit EnterPictureWindow(const QString& picture);

  QString picture() const;
  // Takes the entry when it begins with "@"; otherwise says so and puts the focus back on it.
  bool acceptEntry();

 private:
  QLineEdit* entry_;
};

// Runs on the caller's thread; the picture typed, or a blank text when cancelled (the picture is then
// left as it was).
QString EnterPicture(const QString& picture);

}  // namespace tvp
