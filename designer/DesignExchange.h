#pragma once
// Designs carried between installations in an exchange file: the user names a file, the export copies
// tagged designs into its tables E_Design and E_Content exactly as stored, and the import copies a design
// of the file into the layout file under a new number. Each design travels with its layout records in
// one write, so a failure leaves no design without them.
//
//   R_D().DesignNumber = 7;  ToggleDesignTag();
//   SetExchangeFile("/home/me/designs.tps");
//   for (const ExchangeFailure& f : ExportTaggedDesigns(ExportMode::NewFile, progress)) ... report f
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "designer/DesignChoices.h"

namespace bandlay {

// The exchange file named last (process-wide, shared by export and import), and the naming of the two
// exchange tables after it.
QString ExchangeFile();
void SetExchangeFile(const QString& file);

// The tag list of the calling thread, over the design number in the R_Design buffer R_D().
bool IsDesignTagged();
void ToggleDesignTag();
void ClearDesignTags();
std::vector<qint32> TaggedDesigns();

struct ExchangeFailure {
  QString designName;
  int code = 0;
  QString text;
};

enum class ExportMode { NewFile, Append };
// Percent of the tags done, and layout records copied for the design in hand.
using ExportProgress = std::function<void(int percent, int records)>;
// Copies the tagged designs (R_Design and Contents in use) into the exchange file, in ascending design
// number, and empties the tag list. New file first empties the file's exchange tables (creating them);
// Append adds to them. A design that could not be copied whole is left out of the file and listed.
std::vector<ExchangeFailure> ExportTaggedDesigns(ExportMode mode, const ExportProgress& progress);

// The exchange file opened for reading, without creating anything in it; false (the store's error set)
// when it holds no exchange tables or is no data file.
bool OpenExchangeFile(const QString& file);
void CloseExchangeFile();
// The exchange file's designs of a report type, by name.
std::vector<NamedNumber> ExchangeDesignsOfType(qint32 type);

enum class ImportResult { Imported, Exists, Failed };
struct Imported {
  ImportResult result = ImportResult::Failed;
  NamedNumber design;  // the new design, or the name that exists
  int records = 0;
};
// Copies design `fileDesign` of the exchange file (R_Design and Contents in use) as a new design of its
// report type, under `newName` when that is not blank, else under its own name. Nothing is written when
// the type has a design of that name (letter case aside) or when the copy fails (the store's error set).
Imported ImportDesign(qint32 fileDesign, const QString& newName, const std::function<void(int records)>& progress = {});

// The windows, registered as ExportDesigns and ImportDesigns.
void RunExportDesigns();
void RunImportDesigns();
void RegisterDesignExchange();

}  // namespace bandlay
