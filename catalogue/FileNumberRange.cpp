#include "catalogue/FileNumberRange.h"

namespace tvp {

QString& StartingFileNumber() {
  static QString value;
  return value;
}

QString& EndingFileNumber() {
  static QString value;
  return value;
}

QString& BinderPageStyle() {
  static QString value;
  return value;
}

}  // namespace tvp
