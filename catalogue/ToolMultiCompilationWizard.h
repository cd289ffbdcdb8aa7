#pragma once
// The multi-compilation wizard: compilation albums entered one after another. Each new album starts from
// the album buffer as the wizard found it, with the artist "Various", the medium "CD" and this year; OK
// stores it, prints its CD flap page and starts the next one at once, while a store that fails is
// reported and keeps the album open. Leaving removes the album not stored yet (asking first when songs
// were put on it) and answers completed when any album was stored, that last album in the buffer.
//
// Widgets: "ALB:Artist", "ALB:Album", "ALB:FileNumber", "LoadFromClipboard", the songs list "Songs" (side
// GLO:Side only) with "Insert", "Copy", "Change", "Delete", "EditAllSongs" and the four moves; "OK",
// "Cancel".
#include <vector>

#include "catalogue/AlbumSongList.h"
#include "foundation/RecordForm.h"
#include "foundation/RecordFormWindow.h"
#include "foundation/OpenDataFile.h"

class QPushButton;

namespace tvp {

class BrowseListView;

void ToolMultiCompilationWizard(rt::Invocation how);

class CompilationForm : public RecordForm {
  Q_OBJECT

 public:
  explicit CompilationForm(QObject* parent = nullptr);

  // The album not stored yet may go (it has no songs, or the user lets them go with it).
  bool mayClose();

 protected:
  void prepareInsert() override;
  bool primeTry() override;
  void seriesStored() override;

 private:
  TableUse tables_;
};

class ToolMultiCompilationWizardWindow : public RecordFormWindow {
  Q_OBJECT

 public:
  ToolMultiCompilationWizardWindow();
  ~ToolMultiCompilationWizardWindow() override;

  CompilationForm& compilation() const { return static_cast<CompilationForm&>(form()); }
  AlbumSongList& songs() const { return *songs_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RefreshForm();
  void LoadFromClipboard();

  AlbumSongList* songs_;
  BrowseListView* songView_ = nullptr;
  QPushButton* load_ = nullptr;
  std::vector<std::pair<QPushButton*, QString>> songButtons_;
  bool opened_ = false;
};

}  // namespace tvp
