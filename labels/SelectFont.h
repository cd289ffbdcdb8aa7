#pragma once
// The favourite-font picker: called by the label windows with RequestCode 4 and one font-number field of the
// label; Select puts the highlighted font's number into the field (0 when no font is stored) and answers
// completed, Cancel leaves the field as it was. On the way the favourite fonts can be added, changed,
// deleted and edited freeform.
#include "foundation/BrowseWindow.h"

namespace tvp {

BrowseDefinition SelectFontDefinition(const QString& format);

// The picker's window keeps its column format under "?Browse:1" of its section, applied whenever stored.
class SelectFontWindow : public BrowseWindow {
  Q_OBJECT
 public:
  explicit SelectFontWindow(QWidget* parent = nullptr);
  void done(int result) override;
};

int SelectFont(qint64& fontId);
// The same on a label's LONG font field.
int SelectFont(qint32& fontId);

}  // namespace tvp
