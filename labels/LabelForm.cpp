/*
 * Holds the rules of the label form apart from its widgets. The definition functions list the
 * table, keys and controls; the methods answer the window's events by editing the current label
 * record and then emit redisplay, since the controls do not see a change made directly in the
 * record. File choice, font choice and preview are handed to other procedures.
 */
#include "labels/LabelForm.h"

#include <QFileInfo>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "labels/LabelRecords.h"
#include "labels/SelectFont.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"

namespace tvp {

namespace {

FormControl control(const char* name, const char* picture) {
  return {QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(picture), {}};
}

}  // namespace

// Sets no caption for changing a label; a caller that wants one adds it, as UpdateLabelsDefinition
// does.
FormDefinition LabelFormDefinition(const QString& procedure, const QString& insertCaption) {
  FormDefinition d;
  d.procedure = procedure;
  d.table = &Labels;
  d.insertCaption = insertCaption;
  d.identifierKey = QStringLiteral("LAB:KeyLabelID");
  d.uniqueKeys = {{QStringLiteral("LAB:KeyLabelID"), {}}, {QStringLiteral("LAB:KeyLabelDescription"), {}}};
  d.recallKey = rt::key::CtrlApostrophe;
  d.controls = {control("LAB:LabelType", "@s9"),          control("LAB:LabelDescription", "@s30"),
                control("LAB:CDSpine", "@s100"),          control("LAB:CDTitle", "@s100"),
                control("LAB:ImageName", "@s255"),        control("LAB:CassetteTitle", "@s1024"),
                control("LAB:CassetteFlap", "@s1024"),    control("LAB:CDInsideText", "@s3000"),
                control("LAB:CDCoverText", "@s3000"),     control("LAB:CassetteContentsA", "@s3000"),
                control("LAB:CassetteContentsB", "@s3000")};
  return d;
}

FormDefinition UpdateLabelsDefinition() {
  FormDefinition d = LabelFormDefinition(QStringLiteral("UpdateLabels"), QStringLiteral("Adding a Label"));
  d.changeCaption = QStringLiteral("Changing a Label");
  // The picture's width is a number but its height is text, hence the different pictures for
  // ImageSizeX and ImageSizeY.
  for (auto [name, picture] : {std::pair{"LAB:CDSpineJustification", "@s6"}, {"LAB:CDTextJustification", "@s6"},
                               {"LAB:CDBackCoverJustification", "@s6"}, {"LAB:ImagePositionX", "@n_7"},
                               {"LAB:ImagePositionY", "@n_7"}, {"LAB:ImageSize", "@s20"},
                               {"LAB:ImageSizeX", "@n_7"}, {"LAB:ImageSizeY", "@s20"}})
    d.controls.push_back(control(name, picture));
  return d;
}

LabelForm::LabelForm(int request, QObject* parent) : LabelForm(UpdateLabelsDefinition(), request, parent) {}

LabelForm::LabelForm(FormDefinition definition, int request, QObject* parent)
    : RecordForm(std::move(definition), request, parent) {
  // Paired with the release in the destructor. ReadFavoriteFont needs Fonts in use whenever the
  // window shows a font.
  UseTable(Fonts);
}

LabelForm::~LabelForm() { ReleaseTable(Fonts); }

void LabelForm::prepareInsert() { PrimeNewLabel(LAB()); }

void LabelForm::windowOpened() {
  LabelsRecord& label = LAB();
  // 0 stands for unset, and each axis is tested by itself: a label with X at 500 and Y at 0 keeps
  // its X and gets the default Y. A position of exactly 0 therefore does not survive the next
  // opening.
  if (label.ImagePositionX == 0) label.ImagePositionX = kUnsetImagePositionX;
  if (label.ImagePositionY == 0) label.ImagePositionY = kUnsetImagePositionY;
  emit redisplay();
}

void LabelForm::sizeChosen() {
  LabelsRecord& label = LAB();
  const QString size = label.ImageSize.text();
  sizeEntriesShown_ = size == QLatin1String("Other");
  // A stored size of 0 makes the layouts print the picture at its own size, while 1000 mils is one
  // inch, so a thumbnail is one inch square. Any other option, "Other" included, leaves the stored
  // width and height alone.
  if (size == QLatin1String("Actual")) {
    label.ImageSizeX = 0;
    label.ImageSizeY = "0";
  } else if (size == QLatin1String("Thumbnail")) {
    label.ImageSizeX = 1000;
    label.ImageSizeY = "1000";
  }
  emit redisplay();
}

bool LabelForm::chooseImage() {
  const QString current = LAB().ImageName.text();
  rt::FileRequest r;
  r.caption = QStringLiteral("Choose a File");
  r.filter = QStringLiteral("All Files|*.*|GIF Files|*.GIF|BMP Files|*.BMP|JPEG Files|*.JPG|PNG Files|*.PNG");
  // The dialog opens on the current picture. A name stored without a folder is resolved against
  // the working directory.
  if (!current.isEmpty()) {
    r.directory = QFileInfo(current).absolutePath();
    r.defaultName = QFileInfo(current).fileName();
  }
  const QString chosen = rt::prompts().openFile(r);
  // An empty answer means no file was picked: the label keeps its image name and no redisplay is
  // sent.
  if (chosen.isEmpty()) return false;
  LAB().ImageName = chosen;
  emit redisplay();
  return true;
}

void LabelForm::chooseFont(qint32& fontId) {
  // The request code must be set before the picker starts, as it is not among the arguments.
  // fontId is the label's own field, passed by reference.
  rt::RequestCode() = rt::RequestSelect;
  SelectFont(fontId);
  emit redisplay();
}

void LabelForm::preview() {
  rt::Procedures::call(QStringLiteral("PreviewLabel"));
  // Needed after the call because the preview can change the picture's position in the record.
  emit redisplay();
}

}  // namespace tvp
