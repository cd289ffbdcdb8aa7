#pragma once
// The maintenance window for the catalogue's data files. It lists thirteen tables and, for the tagged
// ones (or the highlighted one when none is tagged), rebuilds their keys, packs them, releases them after
// an interrupted write, hands them to the repair program "tpsfix", or shows their record count and file
// name. It opens the tables itself, exclusively for the actions that change them, outside the use counts.
//
//   tvp::FileManager();      // called from the preferences window; returns when it has closed
#include <QString>
#include <vector>

#include "runtime/ui/Window.h"

class QTreeWidget;

namespace tvp {

struct FileRow {
  QString tag;                      // "1" when tagged
  qint16 icon = 0;                  // 1 shows the tick
  QString description;              // column "Database"
  QString records = QStringLiteral("?");
  QString file;                     // the file's name, or the error of the last Info
  QString label;                    // names the table to work on
  QString owner;                    // the owner text handed to the repair program
};

enum class FileAction { Build, Pack, Release, Fix, Info };

class FileManagerList {
 public:
  // The thirteen tables, by description.
  FileManagerList();

  std::vector<FileRow>& rows() { return rows_; }
  const std::vector<FileRow>& rows() const { return rows_; }

  void tagAll();
  void untagAll();
  // Each row's tick from its tag.
  void redrawTicks();
  // The rows an action works on: the tagged ones in list order, else the highlighted one (if any).
  std::vector<int> targets(int highlighted) const;

 private:
  std::vector<FileRow> rows_;
};

// Runs one action on one row's table and fills the row's columns; a label that names no table does
// nothing. Messages go through the prompts; the repair program is started and not waited for.
void RunFileAction(FileAction action, FileRow& row);

class FileManagerWindow : public rt::Window {
  Q_OBJECT

 public:
  FileManagerWindow();

  FileManagerList& list() { return list_; }
  // Runs the action over its rows in the progress window, then shows the columns again.
  void perform(FileAction action);

  void done(int result) override;

 private:
  void display();
  void restoreFormat();
  void saveFormat();

  FileManagerList list_;
  QTreeWidget* view_;
};

void FileManager(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
