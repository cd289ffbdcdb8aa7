/*
 * Keeps the one design being edited and carries out the commands on it: new, open, save, delete
 * and placing controls. The layout designer exists only while a design is open, open_ tells which
 * one it is, with number 0 for one not yet stored, and row_ keeps its stored row as last read or
 * saved. Save hands a copy of that row to the store so that a change made by another station in
 * between is noticed. UseTables must come before the commands that read or write, and
 * ReleaseTables after them.
 */
#include "designer/DesignerSession.h"

#include <limits>

#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace bandlay {

namespace {
// Taking into use and releasing both run over this one list, which keeps the two balanced.
rt::Table* const SessionTables[] = {&BonTypes, &Contents, &R_Design, &AllFields, &FonTypes, &R_Pformats, &R_Types};

void storeErrorMessage(const QString& caption) {
  rt::messageBox(caption, QStringLiteral("Error ") + QString::number(rt::errorCode()) + QLatin1Char('=') +
                              rt::errorMessage(), rt::Icon::Exclamation);
}

// The design's row as it is stored now, read with change detection armed; null when there is none.
std::unique_ptr<R_DesignRecord> storedRow(qint32 design) {
  auto row = std::make_unique<R_DesignRecord>(R_Design);
  row->DesignNumber = design;
  // Has to come before the read, which is the one it arms. Design number 0 skips the read and
  // gives null.
  R_Design.watch();
  if (design && R_Design.get(*row, R_DesignRecord::DesignNumberKey)) return row;
  return nullptr;
}
}  // namespace

DesignerSession::DesignerSession(DesignCanvas& canvas) : canvas_(&canvas) {}

// Ends the designer while the members its callback reaches through this still exist.
DesignerSession::~DesignerSession() { designer_.reset(); }

void DesignerSession::UseTables() {
  for (rt::Table* t : SessionTables) UseDesignerTable(*t);
}

void DesignerSession::ReleaseTables() {
  for (rt::Table* t : SessionTables) ReleaseDesignerTable(*t);
}

DesignerSession::State DesignerSession::state() const {
  if (!designer_) return State::NoDesign;
  return open_.design == 0 ? State::NewDesign : State::StoredDesign;
}

QString DesignerSession::caption() const {
  if (!designer_) return DesignerTextOr("WinCaptionRDesigner", "Report Designer");
  const QString name = open_.design ? open_.designName : DesignerTextOr("WinCaptionRDesignerNew", "Not saved");
  return QStringLiteral("Report Designer (") + open_.typeName + QStringLiteral(" / ") + name + QLatin1Char(')');
}

// The old designer is destroyed before the new one is created, as both work on the same canvas.
// Its callback looks up selectionShown at each call, so a handler set later is still reached.
void DesignerSession::makeDesigner(const DesignChoice& c) {
  designer_.reset();
  open_ = c;
  designer_ = std::make_unique<LayoutDesigner>(*canvas_);
  designer_->selectionShown = [this] {
    if (selectionShown) selectionShown();
  };
  designer_->Init(c.type, DetailBandsOfType(c.type));
}

void DesignerSession::noDesign() {
  designer_.reset();
  open_ = {};
  row_.reset();
  canvas_->setSize(0, 0);
  canvas_->setStatus(StatusPosition, QString());
  canvas_->setStatus(StatusSelection, QString());
  if (selectionShown) selectionShown();
}

// True means the caller may go on: nothing had changed, the changes were saved, or the user gave
// them up with No. Cancel and a save that did not succeed both give false.
bool DesignerSession::askToSave() {
  if (!designer_ || !designer_->IsChanged()) return true;
  const int answer = rt::messageBox(DesignerTextOr("MsgLayoutNotSavedCaption", "Not saved"),
                                    DesignerTextOr("MsgLayoutNotSaved", "Layout not saved, save now??"),
                                    rt::Icon::Question, rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonYes);
  if (answer == rt::ButtonCancel) return false;
  if (answer == rt::ButtonYes) return open_.design ? Save() : SaveAs();
  return true;
}

// Cancelling the report choice leaves the open design and its unsaved changes in place, even after
// No to saving.
void DesignerSession::New() {
  if (!askToSave()) return;
  DesignChoice c;
  if (runSelectReportDialog(c)) {
    c.design = 0;
    c.designName.clear();
    row_.reset();
    makeDesigner(c);
    designer_->ShowAllBands();
  }
  notify();
}

void DesignerSession::Open() {
  if (!askToSave()) return;
  // The dialog opens at the design that is open.
  DesignChoice c = open_;
  if (runSaveOpenDesignDialog(false, c)) {
    // Read before the records, so that a save another station makes while they are read is seen at the
    // next save here.
    row_ = storedRow(c.design);
    makeDesigner(c);
    // A failed load leaves no design open, since makeDesigner has already replaced the former one.
    if (!designer_->LoadDesign(c.design)) noDesign();
  }
  notify();
}

bool DesignerSession::Save() {
  if (!designer_) return false;
  if (!open_.design) return SaveAs();
  return write(open_, Over::AsOpened);
}

bool DesignerSession::SaveAs() {
  if (!designer_) return false;
  DesignChoice c = open_;
  if (!runSaveOpenDesignDialog(true, c)) return false;
  // Only the number and name come from the dialog; the report type stays that of the open design.
  // The target's row is read afresh, because the user has just chosen what to write over.
  DesignChoice to = open_;
  to.design = c.design;
  to.designName = c.designName;
  return write(to, Over::AsStored);
}

// Saves the layout under a design number and sorts out what went wrong. AsOpened compares with the
// row kept since opening, AsStored with the row as it is now. The work is done on a copy, so after
// a failed save row_ still shows the state as opened and the next try finds the conflict again.
bool DesignerSession::write(const DesignChoice& to, Over over) {
  std::unique_ptr<R_DesignRecord> row;
  if (over == Over::AsOpened && to.design == open_.design)
    row = row_ ? std::make_unique<R_DesignRecord>(*row_) : nullptr;
  else
    row = storedRow(to.design);
  // Records the error for a missing row, so that it takes the same path below as a design deleted
  // by another station.
  if (!row) rt::fail(rt::err::RecordNotFound, R_Design.physicalName());
  if (row && designer_->SaveDesign(to.design, row.get())) {
    open_ = to;
    row_ = std::move(row);
    notify();
    return true;
  }
  if (rt::errorCode() == rt::err::ChangedByOther) {
    // Nothing is written until the user chooses; Cancel leaves the design open and changed.
    const int choice = rt::prompts().choose(
        QStringLiteral("Design Changed by Another Station"),
        rt::clip(to.designName) +
            QStringLiteral("\nThis design was saved by another station since you opened or last saved it.  Do "
                           "you want to save your layout as a new design, or replace the design the other station "
                           "saved?"),
        rt::Icon::Exclamation,
        {QStringLiteral("Save As"), QStringLiteral("Replace"), DesignerTextOr("TextButtonCancel", "Cancel")}, 1, true);
    if (choice == 1) return SaveAs();
    // Replace reads the row again and so accepts the other station's save as the new base. Should
    // yet another save slip in before the write, the question comes up again.
    if (choice == 2) return write(to, Over::AsStored);
    return false;
  }
  if (rt::errorCode() != rt::err::RecordNotFound) {
    storeErrorMessage(DesignerTextOr("MsgCapSaveError", "Layout not saved"));
    notify();
    return false;
  }
  // Another station deleted the design meanwhile: what is open is a design not saved, which the user may
  // save under a name again.
  const QString name = rt::clip(to.designName);
  // Only when the missing design is the open one does it become an unsaved design; a vanished Save
  // As target leaves open_ as it was.
  if (open_.design == to.design) {
    open_.design = 0;
    open_.designName.clear();
    row_.reset();
  }
  notify();
  const int answer = rt::messageBox(
      DesignerTextOr("SODMsgErrorAddCapt", "Design Not Saved"),
      name + QStringLiteral("\nThis design does not exist any more: another station deleted it.  "
                            "Do you want to save it as a new design?"),
      rt::Icon::Exclamation, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes);
  return answer == rt::ButtonYes && SaveAs();
}

void DesignerSession::Delete() {
  if (!designer_) return;
  if (rt::messageBox(DesignerTextOr("MsgLayoutDeleteCaption", "Delete layout"),
                     DesignerTextOr("MsgLayoutDelete", "Are you sure you want to delete this layout?"),
                     rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonNo) != rt::ButtonYes)
    return;
  const DesignChoice doomed = open_;
  designer_.reset();
  if (doomed.design) {
    // The design, its records, its type's standard-design mark and the default-design rows naming it go
    // together or not at all.
    UseDesignerTable(R_StdDes);
    rt::WriteTransaction write({&R_Types, &Contents, &R_Design, &R_StdDes});
    bool ok = write.begun();
    // The first text covers the start of the transaction, the type's mark and the design's
    // records; the second covers everything from the design row to the commit.
    QString failedAt = QStringLiteral("Unexpected error 1");
    if (ok) {
      R_TypesRecord t(R_Types);
      t.TypeNumber = doomed.type;
      // A missing type row, or a mark naming another design, is no error and changes nothing.
      if (R_Types.get(t, R_TypesRecord::TypeNumberKey) && t.StandardDesign == doomed.design) {
        t.StandardDesign = 0;
        ok = R_Types.put(t);
      }
    }
    if (ok) {
      ContentsRecord r(Contents);
      r.DesignNumber = doomed.design;
      // Starts behind the design's last possible record and deletes backwards until another
      // design's record turns up. For design 7 with records 1 to 3 the order is 3, 2, 1, and a
      // record of design 6 ends the loop.
      r.SequenceNumber = std::numeric_limits<qint32>::max();
      rt::Cursor c(Contents, ContentsRecord::DesignNumberSeq);
      c.set(r);
      while (ok && c.previous(r) && r.DesignNumber == doomed.design) ok = Contents.remove(r);
    }
    if (ok) {
      failedAt = QStringLiteral("Unexpected error 2");
      R_DesignRecord d(R_Design);
      d.DesignNumber = doomed.design;
      // Unlike the type row, the design's own row must exist; if it is gone, the whole delete is
      // rolled back.
      ok = R_Design.get(d, R_DesignRecord::DesignNumberKey) && R_Design.remove(d);
    }
    if (ok) {
      R_StdDesRecord s(R_StdDes);
      rt::Cursor c(R_StdDes, R_StdDesRecord::TypeNumberKey);
      c.setStart();
      // The cursor runs in type order, not by design, so the whole table is read to find the rows
      // naming this design.
      while (ok && c.next(s))
        if (s.StandardDesign == doomed.design) ok = R_StdDes.remove(s);
    }
    if (ok) ok = write.commit();
    if (!ok) {
      // Rolled back before the message, so that no transaction stays open while the user reads it.
      write.rollback();
      storeErrorMessage(failedAt);
    }
    ReleaseDesignerTable(R_StdDes);
  }
  noDesign();
  notify();
}

bool DesignerSession::MayClose() {
  if (!designer_ || !designer_->IsChanged()) return true;
  const int answer = rt::messageBox(DesignerTextOr("MsgLayoutNotSavedCaption", "Not saved"),
                                    DesignerTextOr("MsgLayoutNotSaved", "Layout not saved, save now??"),
                                    rt::Icon::Question, rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonYes);
  if (answer == rt::ButtonNo) return true;
  if (answer == rt::ButtonCancel) return false;
  return open_.design ? Save() : SaveAs();
}

// Places a database field at a point on the canvas. Nothing happens unless the field is both
// offered for the open report type and present in the field table, or when no band lies under the
// point.
void DesignerSession::DropField(qint32 fieldNumber, int x, int y) {
  if (!designer_) return;
  FonTypesRecord o(FonTypes);
  o.TypeNumber = open_.type;
  o.FieldNumber = fieldNumber;
  AllFieldsRecord f(AllFields);
  f.FieldNumber = fieldNumber;
  if (!FonTypes.get(o, FonTypesRecord::TypeKey) || !AllFields.get(f, AllFieldsRecord::FieldNumberKey)) return;
  LayoutDesigner& d = *designer_;
  d.ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
  // BandAtMouse and PlaceControlAtMouse work from the canvas's mouse position, so it is set first.
  canvas_->setMouse(x, y);
  const qint32 slot = d.BandAtMouse();
  if (!slot) return;
  d.SELECTEDCTRL = SelectBand, d.CURRENTBAND = slot, d.CURRENTCONTROL = 0;
  const int mask = f.Band;
  struct Refusal { int type, bits; const char *key, *text, *capKey, *cap; };
  static const Refusal refusals[] = {
      {BandPageForm, 1, "MsgCanNotPlaceControlOnForm", "You can not place this field on the page form",
       "MsgCanNotPlaceControlOnFormCaption", "Placement on form not allowed"},
      {BandPageHeader, 2, "MsgCanNotPlaceControlOnHeader", "You can not place this field on the page header",
       "MsgCanNotPlaceControlOnHeaderCaption", "Placement on header not allowed"},
      {BandPageFooter, 4, "MsgCanNotPlaceControlOnFooter", "You can not place this field on the page footer",
       "MsgCanNotPlaceControlOnFooterCaption", "Placement on footer not allowed"},
      {BandDetail, 8 | 16, "MsgCanNotPlaceControlOnDetail", "You can not place this field on a detail band",
       "MsgCanNotPlaceControlOnDetailCaption", "Placement on detail not allowed"},
  };
  // A band takes the field only if the mask holds one of its bits. Mask 9, that is 1 + 8, allows
  // the page form and detail bands but refuses header and footer; a detail band accepts either 8
  // or 16.
  for (const Refusal& r : refusals) {
    if (d.band(slot)->BANDTYPE == r.type && !(mask & r.bits)) {
      d.ShowSelection();
      rt::messageBox(DesignerTextOr(r.capKey, r.cap), DesignerTextOr(r.key, r.text), rt::Icon::Exclamation);
      notify();
      return;
    }
  }
  auto c = std::make_unique<LayoutControl>(*canvas_);
  c->CONTROLTYPE = KindField;
  c->USERFIELDNAME = f.UserFieldName.text();
  c->FIELDNAME = f.FieldName.text();
  c->RESIZABLE = f.Resizable;
  c->PICTURE = LayoutControl::FieldPicture(f.Picture.text());
  c->JUSTIFICATION = QStringLiteral("L");
  // Face, style and size are set outright, so the field does not take them from the design's
  // default font; colour 0 counts as unset.
  c->FONTNAME = QStringLiteral("Arial"), c->FONTSTYLE = 400, c->FONTSIZE = 10, c->FONTCOLOR = 0;
  d.PlaceControlAtMouse(slot, std::move(c));
  notify();
}

// Places a new control that is not tied to a field and tells whether it was placed. Tool numbers 1
// to 4 index the table of kinds, whose first entry only fills position 0: tool 3 gives KindImage.
// The range check must come before the lookup.
bool DesignerSession::PlaceTool(int tool, int x, int y) {
  if (!designer_) return false;
  static const int kinds[] = {0, KindBox, KindLine, KindImage, KindString};
  if (tool < 1 || tool > 4) return false;
  LayoutDesigner& d = *designer_;
  canvas_->setMouse(x, y);
  const qint32 slot = d.BandAtMouse();
  if (!slot) return false;
  d.SELECTEDCTRL = SelectBand, d.CURRENTBAND = slot, d.CURRENTCONTROL = 0;
  const bool placed = d.PlaceControlAtMouse(slot, d.NewControl(kinds[tool])) != nullptr;
  // The band was selected above, so a refused placement still has to show that selection.
  if (!placed) d.ShowSelection();
  notify();
  return placed;
}

}  // namespace bandlay
