/*
 * Replaces a text in a blank-padded field in one backward pass.
 */
#include "foundation/ReplaceAll.h"

#include "runtime/values/Text.h"

namespace tvp {

void ReplaceAll(QString& field, int width, const QString& find, const QString& replacement) {
  QString text = rt::pad(field, width);
  const int k = int(find.size());
  // An empty find text would match at every position, so it is skipped.
  if (k > 0)
    for (int i = width - k; i >= 0; --i)
      if (QStringView(text).mid(i, k) == find) text = rt::pad(text.left(i) + replacement + text.mid(i + k), width);
  field = text;
}

}  // namespace tvp
