#pragma once
// The comma-separated exports of a whole table: the user chooses which fields go out, in which order and
// with which picture, and whether a header line of field names comes first; the records then go out in
// a progress window.
//
//   tvp::ChooseSongExportFields(how);    // the songs, with the name of each song's category
//   tvp::ChooseAlbumExportFields(how);   // the albums
//
//   // Without the window: every offered field with its default picture, a header line first.
//   tvp::RunExport(tvp::SongExport(), tvp::ExportFieldList(tvp::SongExport()).chosen(), true,
//                  QStringLiteral("/tmp/songs.csv"));
#include <QString>
#include <memory>
#include <vector>

#include "runtime/store/Table.h"
#include "runtime/ui/Window.h"
#include "tools/ProgressProcess.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace tvp {

class CsvExport;

struct ExportField {
  QString name;     // as the header line writes it ("TUN:Artist")
  QString picture;  // the default
};

// What one export offers and reads.
struct ExportDefinition {
  QString procedure;
  rt::Table* table;
  int key;                           // the order the records go out in
  std::vector<ExportField> fields;   // the offer, in its order
  std::vector<rt::Table*> tables;    // used by the window and the run
  bool joinCategory;                 // "CAT:Category" is the name of the record's category
  // The songs of an album by several artists go out together, where the first of them comes in the
  // order, so that albums made again from the file (by the song that follows another of its title) find
  // them whole.
  bool compilationsTogether = false;
};

const ExportDefinition& SongExport();
const ExportDefinition& AlbumExport();

struct ExportFieldRow {
  bool mark = false;
  QString name;
  QString picture;
};

// The two lists of the window: every field offered, and the fields to write in their order (at first a
// copy of the offer).
class ExportFieldList {
 public:
  explicit ExportFieldList(const ExportDefinition& definition);

  std::vector<ExportFieldRow>& all() { return all_; }
  std::vector<ExportFieldRow>& chosen() { return chosen_; }

  // The marked offered fields go to the end of the chosen ones with their default pictures; one already
  // chosen is marked there instead.
  void add();
  // The marked chosen fields are dropped.
  void remove();
  // Moves a chosen field one place; returns where it now is.
  int shiftUp(int row);
  int shiftDown(int row);

  // "Alpha-numeric", "Numeric" or the picture itself.
  static QString pictureDisplay(const QString& picture);

 private:
  std::vector<ExportFieldRow> all_;
  std::vector<ExportFieldRow> chosen_;
};

// Writes every record to the file (a blank name asks for it); the progress window runs on this thread.
// Returns the response of the run: 1 when it read its last record, 2 when it did not run to its end.
int RunExport(const ExportDefinition& definition, const std::vector<ExportFieldRow>& fields, bool header,
              const QString& fileName = QString());

class ChooseExportFieldsWindow : public rt::Window {
  Q_OBJECT

 public:
  explicit ChooseExportFieldsWindow(const ExportDefinition& definition);
  ~ChooseExportFieldsWindow() override;

  ExportFieldList& lists() { return lists_; }
  void done(int result) override;

 private:
  void takeMarks();
  void display();
  void showPicture();
  void changePicture();
  void ok();

  const ExportDefinition& definition_;
  ExportFieldList lists_;
  QListWidget* all_;
  QListWidget* chosen_;
  QLabel* pictureDisplay_;
  QCheckBox* header_;
  bool released_ = false;
};

void ChooseSongExportFields(rt::Invocation how = rt::Invocation::Started);
void ChooseAlbumExportFields(rt::Invocation how = rt::Invocation::Started);

}  // namespace tvp
