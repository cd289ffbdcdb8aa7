#pragma once
// The label form's behaviour without its window: a new label (blank or a copy) is primed and pre-added, a
// label whose picture position is unset shows the form's default position, the picture size option sets
// the size, the picture is chosen in the file dialog, and a font field is chosen in the font picker.
#include "foundation/RecordForm.h"

namespace tvp {

FormDefinition UpdateLabelsDefinition();
// The label form's definition as both label windows share it: the table, keys and the label's texts.
FormDefinition LabelFormDefinition(const QString& procedure, const QString& insertCaption);

class LabelForm : public RecordForm {
  Q_OBJECT
 public:
  // Holds Fonts in use while it lives: the form shows and applies the favourite fonts.
  explicit LabelForm(int request, QObject* parent = nullptr);
  ~LabelForm() override;

  // The window has opened: an unset picture position becomes the default one (which the copy taken at
  // open does not hold, so such a label counts as changed).
  void windowOpened();
  // The "Size" option was accepted: Actual and Thumbnail set the size and hide the width and height.
  void sizeChosen();
  bool sizeEntriesShown() const { return sizeEntriesShown_; }
  // "Select File": the chosen picture's path, whole, becomes the image name. False when none was chosen.
  bool chooseImage();
  // A font button: the font picker on one of the label's font fields.
  void chooseFont(qint32& fontId);
  // "Preview": the preview of the label as it stands, which may move the picture.
  void preview();

 protected:
  // A form of its own over the label, with the label form's behaviour.
  LabelForm(FormDefinition definition, int request, QObject* parent);
  void prepareInsert() override;

 private:
  bool sizeEntriesShown_ = true;
};

}  // namespace tvp
