#pragma once
// "Control Properties": every property of one control, new or changed. The model holds the values and
// the rules (which elements a kind shows, which fields are offered, what choosing a field or a kind does);
// the window shows it.
#include <QString>
#include <vector>

#include "designer/DesignerDialogs.h"

namespace bandlay {

struct OfferedField {
  QString userName;
  qint32 number = 0;  // 0: the page number
};

class ControlPropertiesModel {
 public:
  explicit ControlPropertiesModel(const ControlPropertiesRequest& values);

  ControlPropertiesRequest values;
  bool widthDefault = false, heightDefault = false;

  // What the kind shows.
  struct Shown {
    bool fieldList, entry, imageButton, pictureButton, fieldGroup, resize, font, extra, rounded, fill, line;
    QString entryPrompt;
  };
  Shown shown() const;
  const std::vector<OfferedField>& fields() const { return fields_; }
  int chosenField() const { return chosen_; }  // index into fields(), -1 with none

  // The kind confirmed again (keeps the field when offered) or changed to another (the first field).
  void setKind(int kind);
  // A field picked in the list.
  void pickField(int index);
  // The image file name confirmed.
  void setImageFile(const QString& file);
  // OK: the values as the dialog hands them back.
  ControlPropertiesRequest result() const;

 private:
  void fillFields();
  void chooseField(bool picked);
  std::vector<OfferedField> fields_;
  int chosen_ = -1;
};

// The example a picture gives (the picture editor's silent mode); empty when the picture gives none.
QString PictureExample(const QString& picture);

bool RunControlPropertiesWindow(ControlPropertiesRequest& request);
// "Enter text": the edited text after OK, the text as it was after Cancel.
QString EnterTextDialog(const QString& text);

}  // namespace bandlay
