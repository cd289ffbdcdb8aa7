#pragma once
// The artist form: RequestCode 1 adds an artist at OK (offering the current album's artist), 2 changes
// it, 3 deletes it.
#include "foundation/RecordForm.h"

namespace tvp {

FormDefinition UpdateArtistsDefinition();

class UpdateArtistsForm : public RecordForm {
 public:
  using RecordForm::RecordForm;

 protected:
  void prepareInsert() override;
};

int UpdateArtists();

}  // namespace tvp
