#pragma once
// The user's named paper formats: the list window that keeps them and its record form.
//
//   bandlay::PaperFormatsBrowse(rt::Invocation::Started);   // from the designer's Report menu
//   rt::RequestCode() = rt::RequestInsert;  bandlay::PaperFormatForm();
#include "foundation/PageLoadedBrowse.h"
#include "foundation/RecordForm.h"
#include "runtime/ui/Procedure.h"

namespace bandlay {

tvp::BrowseDefinition PaperFormatsDefinition();
tvp::FormDefinition PaperFormatFormDefinition();

// The list of paper formats, always for maintenance (never a picker).
int PaperFormatsBrowse(rt::Invocation how = rt::Invocation::Started);
// The form for the request in RequestCode (1 insert, 2 change, 3 delete) on the R_P buffer; the response.
int PaperFormatForm();

// A new format starts as "1/1000 inch", "Portrait", nothing else filled in.
class PaperFormatRecordForm : public tvp::RecordForm {
 public:
  explicit PaperFormatRecordForm(int request) : RecordForm(PaperFormatFormDefinition(), request) {}

 protected:
  void prepareInsert() override;
};

// Makes the list known by name to the designer window, which starts it from its Report menu.
void RegisterPaperFormats();

// Deletes the current paper format (0), or fails with the user told (1).
int RIDeleteR_Pformats();
// Writes the R_P buffer over the stored record: 0 written, 1 failed, 2 changed by another station (the
// buffer then holds the stored record).
int RIUpdateR_Pformats();

}  // namespace bandlay
