#pragma once
// Copying designs into a design exchange file and back: the exchange file holds the design rows
// (E_Design) and their layout records (E_Content) exactly as the layout file stores them, so another
// installation imports them byte for byte under new design numbers.
//
//   SetExchangeFileName("/home/me/designs.tps");
//   DesignTags& tags = ThreadDesignTags();  tags.toggle(7);  tags.toggle(3);
//   ExportDesigns(tags.numbers(), /*newFile=*/true, progress);  tags.clear();
//   qint32 number = ImportDesign(3, "Copy of songs", progress);
//
// Each design travels with its records in one transaction: a failure never leaves a design without its
// records, and is reported with the store's error.
#include <QString>
#include <functional>
#include <vector>

namespace bandlay {

// The designs tagged for export, ascending, without duplicates; one list per logical thread.
class DesignTags {
 public:
  bool isTagged(qint32 design) const;
  void toggle(qint32 design);
  void clear() { numbers_.clear(); }
  const std::vector<qint32>& numbers() const { return numbers_; }

 private:
  std::vector<qint32> numbers_;
};
DesignTags& ThreadDesignTags();

// Reports the percentage of designs done and the records copied for the design at hand.
using ExchangeProgress = std::function<void(int percent, int records)>;

// Exports the designs (in the given order) into the exchange file. A new file starts both tables empty;
// an append adds to what the file holds. A design that cannot be written (a duplicate in the file, a file
// that cannot be opened) is reported and skipped; a design deleted meanwhile is skipped silently. The
// number of designs written.
int ExportDesigns(const std::vector<qint32>& designs, bool newFile, const ExchangeProgress& progress);

// The designs of the exchange file of a report type, by name: (number, name).
std::vector<std::pair<qint32, QString>> ExchangeDesigns(qint32 typeNumber);

// Imports the exchange design under the next free design number of the layout file, named `newName`
// when not blank, else by its own name. A design of that type and name that exists already is refused
// with a message, as is an exchange file that cannot be read; a failed write is reported and leaves
// nothing behind. The new design number, 0 when nothing was imported.
qint32 ImportDesign(qint32 exchangeDesign, const QString& newName, const ExchangeProgress& progress);

}  // namespace bandlay
