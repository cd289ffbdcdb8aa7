/*
 * Asks for a size, date range, category and weighting in a window and fills a new playlist with
 * songs drawn at random. The window's ok() checks the entries, gathers them in a GenerateChoice
 * and hands it to PlaylistDraw::generate(), which adds the playlist first and then draws songs
 * until it is full or the draws run out. The steps share the tables' record buffers: passes()
 * judges the song generate() has just read into TUN(), and each entry takes its playlist number
 * from the PLD() record that addPlaylist() left.
 */
#include "tools/GeneratePlaylist.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "foundation/DateTexts.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Query.h"
#include "runtime/store/Transaction.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"
#include "tools/JobWindows.h"

namespace tvp {
namespace {

// Counted back from today, with the limit included: when today is day 80000, a song released on
// day 79910 is still recent and one from 79909 is not.
constexpr int kRecentDays = 90;
constexpr qint32 kFirstDayNumber = 3000;  // release dates from here up are day numbers, below are years

void addFailed(const QString& file) {
  rt::messageBox(QStringLiteral("Error"), QStringLiteral("There was an error (%1 - %2) adding to the %3 file")
                                              .arg(rt::errorCode())
                                              .arg(rt::clip(rt::errorMessage()), file),
                 rt::Icon::Hand);
}

// The songs in the order they were stored, as their positions; empty when they cannot be read.
std::vector<qint64> storedOrder() {
  std::vector<qint64> rows;
  rt::Query q({&Tunavist});
  // A table that cannot be opened gives the same empty list as a table without songs, so
  // generate() answers NoSongs for both.
  if (!q.ok()) return rows;
  // Draws index this list, not the _id values, so gaps left by deleted songs do not matter: _ids
  // 1, 2 and 5 are draws 1, 2 and 3.
  rt::Statement st(q.connection(), QStringLiteral("SELECT _id FROM ") + q.table(0) + QStringLiteral(" ORDER BY _id"));
  while (st.step()) rows.push_back(st.integer(0));
  return rows;
}

}  // namespace

// Both refusals come before addPlaylist(), so they leave no empty playlist behind. Once the
// playlist is added the result is Made, however few songs were found.
PlaylistDraw::Result PlaylistDraw::generate(const GenerateChoice& choice) {
  const TableUse tables{&Categories, &Tunavist, &PlaylistDetails, &PlaylistMaster};
  const std::vector<qint64> songs = storedOrder();
  if (songs.empty()) {
    rt::messageBox(QStringLiteral("Error"), QStringLiteral("There are no songs to select from"), rt::Icon::Hand);
    return NoSongs;
  }
  // A category that is gone would otherwise filter on whatever number the buffer held.
  qint32 category = 0;
  if (!rt::isBlank(choice.category)) {
    CategoriesRecord& cat = CAT();
    cat.clear();
    cat.Category = choice.category;
    if (!Categories.get(cat, CategoriesRecord::KeyCategory)) {
      rt::messageBox(QStringLiteral("Error"), QStringLiteral("There is no category \"%1\".").arg(rt::clip(choice.category)),
                     rt::Icon::Hand);
      return UnknownCategory;
    }
    // Songs hold the category's number, so the name is looked up once here and passes() compares
    // numbers.
    category = cat.CategoryID;
  }
  if (!addPlaylist()) return NotAdded;

  const qint64 n = qint64(songs.size());
  const bool recentAddition = choice.weighting == QLatin1String("Recent Addition");
  const bool olderAddition = choice.weighting == QLatin1String("Older Addition");
  TunavistRecord& song = TUN();
  rt::WriteBatch batch({&PlaylistDetails});
  int count = 0;
  // A song that is refused still costs a draw. That ends the loop when few or no songs fit the
  // choice.
  for (int draws = 0; count < choice.size && draws < MaxDraws; ++draws) {
    qint64 r = random_(1, n);
    // Half of the draws are repeated within one half of the list. With 10 songs, "Recent Addition"
    // redraws from 5 to 10 and "Older Addition" from 1 to 5, so the other songs stay possible but
    // rarer. With a single song n / 2 is 0, and the max keeps the range at 1 to 1.
    if ((recentAddition || olderAddition) && random_(1, 2) == 1)
      r = recentAddition ? random_(std::max<qint64>(1, n / 2), n) : random_(1, std::max<qint64>(1, n / 2));
    // A song another station deleted since the songs were counted is a draw that found nothing.
    if (!Tunavist.get(song, rt::Position(songs[size_t(r - 1)]))) continue;
    if (!passes(choice, category)) continue;
    // Raised before it is used, so PlaylistSeq starts at 1.
    ++count;
    PlaylistDetailsRecord& entry = PLA();
    entry.clear();
    entry.PlaylistID = PLD().PlaylistID;
    entry.PlaylistSeq = count;
    entry.ID = song.ID;
    batch.record();
    if (!PlaylistDetails.add(entry)) {
      batch.settle();
      addFailed(QStringLiteral("Play List Details"));
    }
  }
  if (!batch.settle()) addFailed(QStringLiteral("Play List Details"));
  return Made;
}

// Judges the song now in TUN(), so it must follow a successful get. Both date limits are
// inclusive, and a limit of 0 is skipped.
bool PlaylistDraw::passes(const GenerateChoice& choice, qint32 category) const {
  const qint32 released = TUN().ReleaseDate;
  if (choice.startDate != 0 && released < choice.startDate) return false;
  if (choice.endDate != 0 && released > choice.endDate) return false;
  if (!rt::isBlank(choice.category) && TUN().CategoryID != category) return false;
  const bool recent = choice.weighting == QLatin1String("Recent Release");
  // The addition weightings were already applied when the position was drawn, so they need nothing
  // more here.
  if (!recent && choice.weighting != QLatin1String("Older Release")) return true;
  // The release weighting applies to about half of the songs that get this far, so a song on the
  // wrong side still passes about every second time. A release date of 0 counts for neither side
  // and passes.
  if (random_(1, 2) != 1 || released == 0) return true;
  // A stored year is recent only from the current year on, because it cannot be measured in days.
  const bool isRecent = released >= kFirstDayNumber ? released >= today_ - kRecentDays : released >= rt::yearOf(today_);
  return isRecent == recent;
}

// The next number after the highest; a description another playlist has already moves the number on to
// the next free one (round to the free ones below at the top of the range, until it comes back).
bool PlaylistDraw::addPlaylist() {
  PlaylistMasterRecord& pld = PLD();
  pld.clear();
  bool numbered = PlaylistMaster.freeNumber(pld, PlaylistMasterRecord::KeyPlaylistID);
  // Kept to notice when the search has come full circle.
  const qint32 first = pld.PlaylistID;
  while (numbered) {
    // If 12 is the next number but some playlist is already described as "Play List #12", the loop
    // goes on to 13 and tries that description.
    pld.PlaylistDescription = QStringLiteral("Play List #") + QString::number(pld.PlaylistID);
    if (!PlaylistMaster.duplicate(pld, PlaylistMasterRecord::KeyPlaylistDescription)) break;
    numbered = PlaylistMaster.freeNumber(pld, PlaylistMasterRecord::KeyPlaylistID, {.after = pld.PlaylistID});
    if (numbered && pld.PlaylistID == first)
      numbered = rt::fail(rt::err::NoFreeNumber, PlaylistMaster.physicalName(),
                          PlaylistMaster.keyName(PlaylistMasterRecord::KeyPlaylistID));
  }
  if (numbered) {
    pld.LastEditDate = today_;
    if (PlaylistMaster.add(pld)) return true;
  }
  // Reached when no number was found as well as when the add failed.
  addFailed(QStringLiteral("Play List Master"));
  return false;
}

// ------------------------------------------------------------------------------------------ the window

GeneratePlaylistWindow::GeneratePlaylistWindow() : Window(QStringLiteral("GeneratePlaylist")) {
  setWindowTitle(QStringLiteral("Generate Play List"));
  setDesignSize(230, 186);
  auto entry = [this](const QString& name, const QString& caption, int y, int width) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    place(e, 130, y, width, 12);
    auto* label = new QLabel(caption, this);
    label->setBuddy(e);
    place(label, 6, y + 2, 0, 10);
    return e;
  };
  size_ = entry(QStringLiteral("Size"), QStringLiteral("Play List Size (Number of Songs):"), 6, 20);
  size_->setMaxLength(2);
  // Two digits allow at most 99 songs, which leaves about ten draws for each song within MaxDraws.
  size_->setValidator(new QIntValidator(0, 99, size_));
  start_ = entry(QStringLiteral("StartDate"), QStringLiteral("Starting Release Date:"), 22, 60);
  end_ = entry(QStringLiteral("EndDate"), QStringLiteral("Ending Release Date:"), 38, 60);
  start_->installEventFilter(this);
  end_->installEventFilter(this);
  category_ = new QComboBox(this);
  category_->setObjectName(QStringLiteral("Category"));
  category_->setEditable(true);
  place(category_, 130, 54, 94, 12);
  auto* categoryLabel = new QLabel(QStringLiteral("Category (Blank for All):"), this);
  categoryLabel->setBuddy(category_);
  place(categoryLabel, 6, 56, 0, 10);
  // lineEdit() is null until the box has been made editable, so this connection must come after
  // setEditable().
  connect(category_->lineEdit(), &QLineEdit::editingFinished, this, [this] { acceptCategory(); });

  auto* box = new QGroupBox(QStringLiteral("Weighting"), this);
  place(box, 6, 72, 218, 90);
  auto* column = new QVBoxLayout(box);
  weighting_ = new QButtonGroup(this);
  // These captions are also the values ok() passes on as the weighting, and PlaylistDraw compares
  // them literally. A changed caption would silently mean no weighting; "No Weighting" works by
  // matching none of them.
  for (const char* text : {"No Weighting", "Recent Addition", "Recent Release", "Older Addition", "Older Release"}) {
    auto* b = new QRadioButton(QString::fromLatin1(text), box);
    b->setObjectName(QString::fromLatin1(text).remove(QLatin1Char(' ')));
    weighting_->addButton(b);
    column->addWidget(b);
  }
  PlaceOkCancel(*this, 126, 168, [this] { ok(); });
  whenPlaced([this] {
    setMinimumSize(designSize());
    keepPosition();
  });
  // Put off until the event loop runs, because done() called from the constructor would come
  // before the window is running.
  QTimer::singleShot(0, this, [this] {
    if (!fillCategories()) done(QDialog::Rejected);
  });
}

// The names of every category, sorted; a read error closes the window.
bool GeneratePlaylistWindow::fillCategories() {
  filled_ = true;
  const TableUse use{&Categories};
  QStringList names;
  CategoriesRecord cat;
  rt::Cursor c(Categories, CategoriesRecord::KeyCategoryID);
  c.setStart();
  while (c.next(cat)) names << rt::clip(cat.Category.text());
  // NoRecord is the normal end of the loop; any other code means the list is incomplete.
  if (rt::errorCode() != rt::err::NoRecord) {
    StandardWarning(Warning::RecordRetrievalError, Categories.label());
    return false;
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return rt::compareFolded(a, b) < 0; });
  // Adding items to an empty box selects the first one, so the text is saved before and put back
  // after.
  const QString typed = category_->currentText();
  category_->addItems(names);
  category_->setEditText(names.isEmpty() ? QString() : typed);
  return true;
}

// A typed name must be one of the list's; it then reads as the list writes it.
bool GeneratePlaylistWindow::acceptCategory() {
  const QString typed = rt::clip(category_->currentText());
  if (typed.isEmpty()) return true;
  for (int i = 0; i < category_->count(); ++i)
    if (rt::compareFolded(category_->itemText(i), typed) == 0) {
      category_->setCurrentIndex(i);
      return true;
    }
  // The focus may still be moving when editingFinished arrives, so it is set back only after that
  // move is complete.
  QTimer::singleShot(0, category_, [this] { category_->setFocus(Qt::OtherFocusReason); });
  return false;
}

// A date entry is checked as the user leaves it for another control of the window; on the way to OK,
// OK checks it, and Cancel gives everything up.
bool GeneratePlaylistWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == start_ || watched == end_)) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    const QWidget* to = QApplication::focusWidget();
    const bool withinWindow = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    // OK and Cancel are recognised by the object names PlaceOkCancel() gives them, so the names
    // must change together. The focus widget is already the new control when FocusOut arrives.
    if (withinWindow && to && to->objectName() != QLatin1String("OK") && to->objectName() != QLatin1String("Cancel"))
      acceptDate(static_cast<QLineEdit*>(watched));
  }
  return Window::eventFilter(watched, event);
}

// A date the picture cannot read is refused: a beep, the date the entry held shown again, and the focus
// back in the entry. A date taken is shown as the picture writes it.
bool GeneratePlaylistWindow::acceptDate(QLineEdit* entry) {
  const QString picture = QLatin1Char('@') + DatePicture();
  // A reference, so a date taken is stored in the member at once, while a refused one leaves the
  // old value there for the entry to show again.
  qint32& date = entry == start_ ? startDate_ : endDate_;
  const bool fits = rt::fitsPicture(entry->text(), picture);
  if (fits) date = qint32(rt::deformatPicture(entry->text(), picture).toInt());
  else rt::beep();
  entry->setText(StoredDateText(date, picture));
  if (!fits)
    QTimer::singleShot(0, entry, [entry] {
      entry->setFocus(Qt::OtherFocusReason);
      entry->selectAll();
    });
  return fits;
}

void GeneratePlaylistWindow::ok() {
  // Stops at the first refused entry, so only one of them claims the focus. The dates are checked
  // again because moving to OK skipped their check.
  if (!acceptDate(start_) || !acceptDate(end_) || !acceptCategory()) return;
  GenerateChoice c;
  // An empty entry reads as 0, which draws no songs.
  c.size = size_->text().toInt();
  c.startDate = startDate_;
  c.endDate = endDate_;
  c.category = category_->currentText();
  if (QAbstractButton* chosen = weighting_->checkedButton()) c.weighting = chosen->text();
  // bounded() excludes its limit, hence the + 1: for 5 to 10 it yields 0 to 5, which is added to
  // 5.
  PlaylistDraw draw(rt::today(), [](qint64 low, qint64 high) { return low + qint64(QRandomGenerator::global()->bounded(quint64(high - low + 1))); });
  // Only an unknown category keeps the window open, with the focus on the entry to correct.
  if (draw.generate(c) == PlaylistDraw::UnknownCategory) {
    category_->setFocus(Qt::OtherFocusReason);
    return;
  }
  setResponse(rt::ResponseCompleted);
  accept();
}

void GeneratePlaylist() {
  GeneratePlaylistWindow w;
  w.run(rt::Invocation::Called);
}

}  // namespace tvp
