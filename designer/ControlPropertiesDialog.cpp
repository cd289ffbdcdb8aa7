/*
 * Holds the working state behind the control properties dialog. The constructor copies the
 * request, lists the data fields that suit the control's kind, report type and band, and settles
 * on one. Changing the kind or picking a field updates the dependent values, shown() tells which
 * parts of the dialog apply, and result() returns the request in stored form.
 */
#include "designer/ControlPropertiesDialog.h"

#include <algorithm>

#include "designer/DesignerTables.h"
#include "designer/LayoutRecords.h"
#include "runtime/store/Cursor.h"

namespace bandlay {

namespace {
// Each kind that can show data has one bit, tested against a field's FieldType: a field with type
// 6 is offered to both Field and Checkbox controls. 0 means that the kind shows no field.
int kindBit(int kind) {
  switch (kind) {
    case KindImage: return 1;
    case KindField: return 2;
    case KindCheckbox: return 4;
    case KindTextField: return 8;
    default: return 0;
  }
}
bool showsField(int kind) { return kindBit(kind) != 0; }
const QString PageNumber = QStringLiteral("Pagenumber");
}  // namespace

QString PictureExample(const QString& picture) {
  QString example;
  runPictureEditor(picture, 50, example, true);
  return example;
}

ControlPropertiesModel::ControlPropertiesModel(const ControlPropertiesRequest& v) : values(v) {
  // A negative size means default. The flag remembers that while the number reads 0, and result()
  // turns it back into -1.
  widthDefault = v.width < 0;
  heightDefault = v.height < 0;
  if (widthDefault) values.width = 0;
  if (heightDefault) values.height = 0;
  if (!showsField(values.kind)) values.userFieldName.clear();
  fillFields();
  if (chosen_ >= 0) chooseField(false);
}

// Several tests compare ranges of kinds, so the result depends on the numeric order of the Kind
// constants.
ControlPropertiesModel::Shown ControlPropertiesModel::shown() const {
  Shown s{};
  const int k = values.kind;
  // An image comes from a file or from a field, so the field list shows only while the file name
  // is blank.
  s.fieldList = (k == KindImage && values.picture.trimmed().isEmpty()) || k == KindField || k == KindCheckbox ||
                k == KindTextField;
  s.entry = k == KindImage || (k >= KindGroup && k <= KindCheckbox);
  s.entryPrompt = k == KindImage ? QStringLiteral("TextsFilename") : k == KindField ? QStringLiteral("TextsPicture")
                                                                                     : QStringLiteral("TextsText");
  s.imageButton = k == KindImage;
  s.pictureButton = k == KindField;
  s.fieldGroup = s.font = k >= KindGroup;
  s.resize = k == KindTextField;
  s.extra = s.line = k == KindBox || k == KindLine;
  s.rounded = s.fill = k == KindBox;
  return s;
}

void ControlPropertiesModel::fillFields() {
  fields_.clear();
  chosen_ = -1;
  const int bit = kindBit(values.kind);
  if (bit) {
    FonTypesRecord o(FonTypes);
    o.TypeNumber = values.reportType;
    o.FieldNumber = 0;
    rt::Cursor c(FonTypes, FonTypesRecord::TypeKey);
    c.set(o);
    AllFieldsRecord f(AllFields);
    // The cursor starts at the report type's first field and stops when the type changes. Fields
    // without an AllFields record are passed over.
    while (c.next(o) && o.TypeNumber == values.reportType) {
      f.FieldNumber = o.FieldNumber;
      if (AllFields.get(f, AllFieldsRecord::FieldNumberKey) && (f.FieldType & bit) && (f.Band & values.bandBit))
        fields_.push_back({f.UserFieldName.text(), f.FieldNumber});
    }
    // The page number is no table field; number 0 marks it for chooseField().
    if (values.kind == KindField) fields_.push_back({PageNumber, 0});
    std::stable_sort(fields_.begin(), fields_.end(), [](const OfferedField& a, const OfferedField& b) {
      return a.userName.compare(b.userName, Qt::CaseInsensitive) < 0;
    });
  }
  // The choice is made after sorting, because it is kept as an index into the list. The name must
  // match exactly, including case.
  const QString own = values.userFieldName.trimmed();
  if (!own.isEmpty()) {
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].userName == own) chosen_ = int(i);
    // A field the control already shows stays its field even where the list would not offer it.
    if (chosen_ < 0 && bit) {
      // -1 marks a field that is not on offer, so chooseField() leaves its values alone.
      fields_.push_back({own, -1});
      chosen_ = int(fields_.size()) - 1;
    }
  } else if (!fields_.empty()) {
    chosen_ = 0;
    values.userFieldName = fields_[0].userName;
  }
}

// `picked` is true when the user chose the field and false when the model settles on one itself.
// In the second case a Field's own picture survives if it starts with '@', while justification and
// resizable still follow the field.
void ControlPropertiesModel::chooseField(bool picked) {
  if (chosen_ < 0) return;
  const OfferedField& f = fields_[size_t(chosen_)];
  values.userFieldName = f.userName;
  QString picture, justification = QStringLiteral("L");
  quint8 resizable = 0;
  if (f.number == 0) {
    values.fieldName = PageNumber;
    picture = QStringLiteral("@pPage <<#p");
  } else if (f.number < 0) {
    return;  // the control's own field, kept as it is
  } else {
    AllFieldsRecord r(AllFields);
    r.FieldNumber = f.number;
    if (!AllFields.get(r, AllFieldsRecord::FieldNumberKey)) return;
    values.fieldName = r.FieldName.text();
    picture = r.Picture.text();
    justification = r.Justification.text().isEmpty() ? QStringLiteral("D") : r.Justification.text();
    resizable = r.Resizable;
  }
  if (values.kind == KindField && (picked || !values.picture.startsWith(QLatin1Char('@')))) values.picture = picture;
  // Picking a field for an image drops the file name, as only one of them can be the source.
  if (values.kind == KindImage && picked) values.picture.clear();
  values.justification = justification;
  values.resizable = resizable;
}

namespace {
// What the text of a control of each kind is: an image file, a display picture, a caption or text, or
// nothing the kind uses.
enum class TextRole { None, ImageFile, Picture, Caption };
TextRole textRole(int kind) {
  switch (kind) {
    case KindImage: return TextRole::ImageFile;
    case KindField: return TextRole::Picture;
    case KindGroup:
    case KindString:
    case KindCheckbox: return TextRole::Caption;
    default: return TextRole::None;
  }
}
bool usesFont(int kind) { return kind >= KindGroup; }
}  // namespace

void ControlPropertiesModel::setKind(int kind) {
  if (kind != values.kind) {
    // A control takes nothing of its old kind that its new kind does not use: a Field's picture is no
    // image file name, and a TextField has no picture at all.
    const ControlPropertiesRequest fresh;
    // Compared before values.kind changes. Group to String keeps the text, as both hold a caption;
    // Field to Checkbox clears it, as a picture is no caption.
    if (textRole(kind) != textRole(values.kind)) values.picture.clear();
    if (!usesFont(kind)) {
      values.fontName = fresh.fontName, values.fontStyle = fresh.fontStyle;
      values.fontSize = fresh.fontSize, values.fontColour = fresh.fontColour;
      values.justification = fresh.justification, values.transparent = fresh.transparent;
    }
    // Going from Box to Line keeps the line colour but resets the fill and the rounding.
    if (kind != KindBox && kind != KindLine) values.lineColour = fresh.lineColour;
    if (kind != KindBox) values.fillColour = fresh.fillColour, values.rounded = fresh.rounded;
    values.kind = kind;
    // With the names cleared, fillFields() takes the first field of the new list.
    values.userFieldName.clear();
    values.fieldName.clear();
  }
  fillFields();
  chooseField(false);
}

void ControlPropertiesModel::pickField(int index) {
  // An index outside the list changes nothing.
  if (index < 0 || index >= int(fields_.size())) return;
  chosen_ = index;
  chooseField(true);
}

void ControlPropertiesModel::setImageFile(const QString& file) { values.picture = file; }

// Works on a copy, so the model stays usable afterwards. A default flag that is set wins over any
// number in the size, and names or text that the kind does not use are left out.
ControlPropertiesRequest ControlPropertiesModel::result() const {
  ControlPropertiesRequest r = values;
  if (widthDefault) r.width = -1;
  if (heightDefault) r.height = -1;
  if (!showsField(r.kind)) r.userFieldName.clear(), r.fieldName.clear();
  if (textRole(r.kind) == TextRole::None) r.picture.clear();
  return r;
}

}  // namespace bandlay
