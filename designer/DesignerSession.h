#pragma once
// The designer window's document: which design is open (none, a new one not yet saved, a stored one),
// the commands on it (new, open, save, save as, delete, close), the fields dropped and the controls
// placed with the tools, and which commands the window enables. The window shows it; tests drive it.
#include <QString>
#include <functional>
#include <memory>

#include "designer/DesignerDialogs.h"
#include "designer/LayoutDesigner.h"

namespace bandlay {

class DesignerSession {
 public:
  enum class State { NoDesign, NewDesign, StoredDesign };

  explicit DesignerSession(DesignCanvas& canvas);
  ~DesignerSession();

  // Opens and releases the tables the designer works on (by use count).
  static void UseTables();
  static void ReleaseTables();

  State state() const;
  LayoutDesigner* designer() const { return designer_.get(); }
  const DesignChoice& design() const { return open_; }
  QString caption() const;

  void New();
  void Open();
  // False when nothing was written: the user was told, the design stays changed and the window open.
  bool Save();
  bool SaveAs();
  void Delete();
  // The close question: true when the window may close now. Yes on a changed design saves it first (a
  // save that fails or is cancelled keeps the window open).
  bool MayClose();

  // A field dragged from the field list onto the canvas (canvas units).
  void DropField(qint32 fieldNumber, int x, int y);
  // A tool of the controls window used on the canvas: 1 Box, 2 Line, 3 Image, 4 String. True when placed.
  bool PlaceTool(int tool, int x, int y);

  // The window follows: commands re-enabled, caption, status.
  std::function<void()> changed;
  // What is selected, or how it looks, changed (LayoutDesigner::selectionShown), or the design went.
  std::function<void()> selectionShown;

 private:
  bool askToSave();  // the save question before New and Open; false when the user cancelled
  // What a save writes over: the open design as this station last read or saved it (Save), or whatever the
  // design chosen holds now (Save As, and Replace after another station's save).
  enum class Over { AsOpened, AsStored };
  // Saves the design as `to`, which then is the design open. A design deleted meanwhile is said so, and
  // offered Save As; it is open as a design not saved from then on. A design another station saved since
  // it was opened or saved here is not written over unasked: the user may save it under a new name or
  // replace what the other station saved, or leave it unsaved.
  bool write(const DesignChoice& to, Over over);
  void makeDesigner(const DesignChoice& c);
  void noDesign();
  void notify() const { if (changed) changed(); }

  DesignCanvas* canvas_;
  std::unique_ptr<LayoutDesigner> designer_;
  DesignChoice open_;
  // The open design's row as it was read when the design was opened, or as this station last saved it; a
  // save by another station since raises its version.
  std::unique_ptr<R_DesignRecord> row_;
};

}  // namespace bandlay
