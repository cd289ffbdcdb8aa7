/*
 * Fills a new label with texts taken from an album or from a single song, and decides which wizard
 * pages that label goes through. The two pickers and the start from the current album end in
 * generated(), which has the window redrawn and tells the user what was filled in. primeTry()
 * keeps a copy of the label, and mayCancel() compares the label with that copy.
 */
#include "labels/LabelWizardForm.h"

#include "foundation/OpenDataFile.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "labels/LabelLayouts.h"
#include "labels/LabelRecords.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"

namespace tvp {

FormDefinition LabelWizardDefinition() {
  return LabelFormDefinition(QStringLiteral("LabelWizard"), QStringLiteral("Add Label Wizard"));
}

LabelWizardForm::LabelWizardForm(int request, bool fromCurrentAlbum, QObject* parent)
    : LabelForm(LabelWizardDefinition(), request, parent),
      fromCurrentAlbum_(fromCurrentAlbum),
      steps_([] {
        // The type is read from the label buffer whenever the test runs, not once at construction,
        // so the page order follows a change of type made on an earlier page.
        const auto cd = [] { return EditedAsCDLabel(LAB()); };
        const auto cassette = [cd] { return !cd(); };
        // The entries stand in page order. For a CD label entries 5 and 6 are skipped, which
        // leaves page 4 as the last; for a cassette 3 and 4 are skipped, so page 2 leads to page
        // 5.
        return std::vector<rt::WizardSteps::Step>{{},
                                                  {},
                                                  {.skipped = cassette},
                                                  {.skipped = cassette, .finishDefault = false},
                                                  {.skipped = cd},
                                                  {.skipped = cd}};
      }()) {
  UseTable(Album);
  UseTable(Tunavist);
}

LabelWizardForm::~LabelWizardForm() {
  ReleaseTable(Tunavist);
  ReleaseTable(Album);
}

// The label as it is pre-added, which Cancel compares with.
bool LabelWizardForm::primeTry() {
  added_ = std::make_unique<LabelsRecord>(LAB());
  return true;
}

void LabelWizardForm::wizardOpened() {
  LabelsRecord& label = LAB();
  // The two axes are tested separately, so a label with just one coordinate set keeps that one and
  // gets the layout's value for the other.
  if (label.ImagePositionX == 0 || label.ImagePositionX == kUnsetImagePositionX)
    label.ImagePositionX = kLayoutImagePositionX;
  if (label.ImagePositionY == 0 || label.ImagePositionY == kUnsetImagePositionY)
    label.ImagePositionY = kLayoutImagePositionY;
  emit redisplay();
}

void LabelWizardForm::fillFromCurrentAlbum() {
  if (fromCurrentAlbum_) fillFromAlbum(ALB().AlbumID);
}

void LabelWizardForm::chooseAlbum() {
  // The picker is told what to do through RequestCode and answers through ResponseCode, so the
  // request is set right before the call and the answer read right after it.
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("SelectAlbum"));
  if (rt::ResponseCode() == rt::ResponseCompleted) fillFromAlbum(ALB().AlbumID);
  emit redisplay();
}

void LabelWizardForm::chooseFileNumber() {
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("SelectFileNumber"));
  if (rt::ResponseCode() == rt::ResponseCompleted) {
    // Just the number is taken from the song buffer; the rest is read from the table into a
    // separate record. If that read fails the label keeps its texts.
    TunavistRecord song;
    song.ID = TUN().ID;
    if (Tunavist.get(song, TunavistRecord::KeyID)) fillFromFileNumber(song);
  }
  emit redisplay();
}

// No album (a start without one) fills nothing rather than the songs that belong to no album.
void LabelWizardForm::fillFromAlbum(qint32 albumId) {
  AlbumRecord album;
  album.AlbumID = albumId;
  if (albumId == 0 || !Album.get(album, AlbumRecord::KeyAlbumID)) return;
  generated(LabelTextsFromAlbum(LAB(), album));
}

void LabelWizardForm::fillFromFileNumber(const TunavistRecord& song) { generated(LabelTextsFromFileNumber(LAB(), song)); }

void LabelWizardForm::generated(const LabelSongs& songs) {
  emit redisplay();
  if (songs.lines.empty()) return;
  QString text = QStringLiteral("The text has been updated to use this information.");
  // With 30 songs found and 24 lines on the label, the note says that only the first 24 of its 30
  // songs fit.
  if (songs.found > int(songs.lines.size()))
    text += QStringLiteral("\n\nOnly the first %1 of its %2 songs fit on the label; the others are left out.")
                .arg(songs.lines.size())
                .arg(songs.found);
  rt::messageBox(QStringLiteral("Processing Complete"), text, rt::Icon::Information, rt::ButtonOk, rt::ButtonOk);
}

bool LabelWizardForm::mayCancel() {
  // Without a copy to compare with, the user is asked as well.
  if (added_ && LAB().sameData(*added_)) return true;
  return StandardWarning(Warning::ConfirmCancel) == rt::ButtonYes;
}

}  // namespace tvp
