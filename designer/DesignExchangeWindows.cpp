// "Export Layouts" and "Import Layouts".
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "designer/DesignExchange.h"
#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Window.h"

namespace bandlay {

namespace {

// The window passed as parent owns the list; the object name is what lets the list be found by
// name.
QListWidget* list(rt::Window* w, const char* name) {
  auto* l = new QListWidget(w);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Rebuilds a list with its signals blocked, so neither the clearing nor the new current row
// reaches the currentRowChanged handlers. A caller that depends on the new selection must
// therefore run its follow-up itself, as showDesigns does with designChanged.
void fill(QListWidget* list, const std::vector<NamedNumber>& rows, int row, const std::function<QIcon(qint32)>& icon = {}) {
  const QSignalBlocker block(list);
  list->clear();
  for (const NamedNumber& r : rows) {
    auto* item = new QListWidgetItem(r.name, list);
    item->setData(Qt::UserRole, r.number);
    if (icon) item->setIcon(icon(r.number));
  }
  // A row past the end falls back to the last one: with 3 items, row 3 selects row 2. The count
  // check is needed because std::clamp is undefined when its upper bound, here -1 for an empty
  // list, is below the lower one.
  if (list->count()) list->setCurrentRow(std::clamp(row, 0, list->count() - 1));
}

// Gives 0 when no row is current, so an empty list reads as number 0.
qint32 numberOf(const QListWidget* list) {
  return list->currentItem() ? list->currentItem()->data(Qt::UserRole).toInt() : 0;
}

// A ticked box for a tagged design, an empty one otherwise.
QIcon tagIcon(bool tagged) {
  QStyleOptionButton box;
  box.rect = QRect(0, 0, 13, 13);
  box.state = QStyle::State_Enabled | (tagged ? QStyle::State_On : QStyle::State_Off);
  QPixmap pixmap(13, 13);
  // A new pixmap's contents are uninitialised, so it is cleared before the style paints over it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter);
  return QIcon(pixmap);
}

QString fileTypes() { return DesignerTextOr("FileDialogFileTypes", "Topspeed files|*.tps|All files|*.*"); }

// The file name row, the report types list and the labels the two windows share.
struct ListPair {
  // Plain pointers without ownership: each widget is created with the window as its parent, and
  // the window deletes it.
  QLineEdit* file;
  QListWidget* types;
  QListWidget* designs;
  QLabel* progressLabel;
  QLabel* count;
};

// Builds the rows common to both windows and leaves the space between the lists and the progress
// row for each window's own fields and buttons. The progress label and the count start hidden and
// are shown only while an export or import runs.
ListPair placeListPair(rt::Window* w, const char* progressKey, const char* progressText) {
  ListPair p;
  w->place(new QLabel(DesignerTextOr("PromptFilename", "Filename:"), w), 6, 6, 40, 10);
  p.file = new QLineEdit(w);
  p.file->setObjectName(QStringLiteral("FileName"));
  p.file->setMaxLength(255);
  w->place(p.file, 50, 4, 216, 12);
  w->place(new QLabel(DesignerTextOr("SODReportPrompts", "Reports:"), w), 6, 22, 60, 10);
  p.types = list(w, "ReportTypes");
  w->place(p.types, 6, 34, 134, 100);
  p.designs = list(w, "Designs");
  w->place(p.designs, 148, 34, 134, 100);
  p.progressLabel = new QLabel(DesignerTextOr(progressKey, progressText), w);
  w->place(p.progressLabel, 6, 172, 80, 10);
  p.count = new QLabel(w);
  p.count->setObjectName(QStringLiteral("RecordCount"));
  w->place(p.count, 90, 172, 30, 10);
  p.progressLabel->hide(), p.count->hide();
  return p;
}

// Lets the user tag designs and write the tagged ones to a file. Choosing a type refills the
// designs, and the current design's number is kept in the shared record R_D(), which the tag calls
// work from because they take no argument. Tags survive a change of type, as typeChanged clears
// none, so one export can cover designs of several types.
class ExportWindow : public rt::Window {
 public:
  ExportWindow() : Window(QStringLiteral("ExportDesigns")) {
    setWindowTitle(DesignerTextOr("CaptionExportLayout", "Export Layouts"));
    setHelpTopic(DesignerTextOr("HelpExport", "Export layout"));
    setFixedDesignSize(290, 206);
    // The default answer for a window closed in some other way; only the Close button changes it
    // to Completed.
    setResponse(rt::ResponseCancelled);
    p_ = placeListPair(this, "TextExportControl", "Exporting control:");
    auto* pick = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), this);
    pick->setObjectName(QStringLiteral("SelectFile"));
    pick->setToolTip(DesignerTextOr("TipButtonSelectFile", "Select file"));
    place(pick, 268, 3, 14, 14);
    place(new QLabel(DesignerTextOr("SODDesignPrompt", "Design Name:"), this), 6, 140, 60, 10);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("DesignName"));
    // Display only: designChanged copies the current design's name into it.
    name_->setEnabled(false);
    place(name_, 70, 138, 212, 12);
    auto* tag = DesignerButton(this, "TextButtonTagUntag", "Tag/Untag", "TipButtonTagUntag", "Tag/Untag", "TagUntag");
    auto* untagAll = DesignerButton(this, "TextButtonUntagAll", "Untag all", "TipButtonUntagAll", "Untag all", "UntagAll");
    newFile_ = DesignerButton(this, "TextButtonNewFile", "New file", "TipButtonNewFile", "New file", "NewFile");
    append_ = DesignerButton(this, "TextButtonAppend", "Append", "TipButtonAppend", "Append", "Append");
    auto* close = DesignerButton(this, "TextButtonClose", "Close", "TipButtonClose", "Close", "Close");
    auto* help = DesignerButton(this, "TextButtonHelp", "Help", "TipButtonHelp", "Help", "Help");
    place(tag, 6, 154, 50, 14), place(untagAll, 60, 154, 50, 14), place(newFile_, 120, 154, 50, 14);
    place(append_, 174, 154, 50, 14);
    place(close, 178, 188, 50, 14), place(help, 232, 188, 50, 14);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    place(bar_, 124, 171, 158, 12);
    bar_->hide();
    p_.file->setText(ExchangeFile());
    // New file and Append need a file name, and one made of blanks counts as none.
    fileNamed(!ExchangeFile().trimmed().isEmpty());

    fill(p_.types, ReportTypesByNumber(), 0);
    // Called by hand because fill blocks the signal and the handlers are not connected yet;
    // without it the designs list would start empty.
    typeChanged();
    connect(p_.types, &QListWidget::currentRowChanged, this, [this] { typeChanged(); });
    connect(p_.designs, &QListWidget::currentRowChanged, this, [this] { designChanged(); });
    connect(p_.designs, &QListWidget::itemDoubleClicked, this, [this] { toggle(); });
    // The name is taken over when editing ends, on Enter or when the focus leaves, and not at each
    // keystroke. Setting the text from code does not raise this signal, which is why pickFile
    // repeats the same steps.
    connect(p_.file, &QLineEdit::editingFinished, this, [this] {
      SetExchangeFile(p_.file->text());
      fileNamed(!p_.file->text().trimmed().isEmpty());
    });
    // Enter in the file name only accepts the name typed: it presses no button (the file button would
    // open the dialog over it, New file would write at once).
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false), b->setDefault(false);
    connect(pick, &QPushButton::clicked, this, [this] { pickFile(); });
    connect(tag, &QPushButton::clicked, this, [this] { toggle(); });
    connect(untagAll, &QPushButton::clicked, this, [this] { untag(); });
    connect(newFile_, &QPushButton::clicked, this, [this] { exportTagged(ExportMode::NewFile); });
    connect(append_, &QPushButton::clicked, this, [this] { exportTagged(ExportMode::Append); });
    connect(close, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCompleted); accept(); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
  }

 private:
  void fileNamed(bool named) { newFile_->setEnabled(named), append_->setEnabled(named); }
  void typeChanged() { showDesigns(0); }
  // Lists the chosen type's designs with a tag box each. The icon callback puts each row's number
  // into R_D() before asking whether it is tagged, so after the fill R_D() holds the last row's
  // number and not the selected one's.
  void showDesigns(int row) {
    fill(p_.designs, DesignsOfType(numberOf(p_.types)), row, [](qint32 number) {
      R_D().DesignNumber = number;
      return tagIcon(IsDesignTagged());
    });
    // Puts the selected design back into R_D() after the icon callback has overwritten it, and
    // refreshes the name box, since the blocked signal does not.
    designChanged();
  }
  // With no design selected the number becomes 0 and the name box is emptied.
  void designChanged() {
    R_D().DesignNumber = numberOf(p_.designs);
    name_->setText(p_.designs->currentItem() ? p_.designs->currentItem()->text() : QString());
  }
  void pickFile() {
    // A file dialog may change the working directory of the whole process; restoring it keeps
    // relative paths elsewhere pointing where they did.
    const QString kept = QDir::currentPath();
    const QString file = rt::prompts().saveFile({DesignerTextOr("FileDialogExport", "Select file to export to"),
                                                 QString(), fileTypes(), p_.file->text()});
    // An empty result means the dialog was cancelled, and the earlier file name stays.
    if (!file.isEmpty()) {
      p_.file->setText(file);
      SetExchangeFile(file);
      fileNamed(true);
    }
    QDir::setCurrent(kept);
  }
  // Tags or untags the current design and moves on to the next row, so that repeated presses work
  // down the list. With 5 designs, row 1 leads to row 2, while row 4, the last, asks for row 5 and
  // is held at row 4 by fill.
  void toggle() {
    if (!p_.designs->currentItem()) return;
    // ToggleDesignTag takes no argument, so R_D() must name the current design first.
    designChanged();
    ToggleDesignTag();
    p_.designs->setFocus();
    showDesigns(p_.designs->currentRow() + 1);
  }
  // Clears the tags of all types, not just the listed one, and redraws the boxes with the same row
  // current.
  void untag() {
    ClearDesignTags();
    p_.designs->setFocus();
    showDesigns(p_.designs->currentRow());
  }
  // Writes the tagged designs and then reports the failures one by one. The tags are cleared
  // afterwards even for designs that failed, so these have to be tagged again for another try.
  void exportTagged(ExportMode mode) {
    if (TaggedDesigns().empty()) {
      rt::messageBox(DesignerTextOr("MsgNoDesignSelectedCaption", "No design selected"),
                     DesignerTextOr("MsgNoDesignSelected", "No design selected - nothing to export"));
      return;
    }
    // Hands over the text in the box once more, so that the export uses exactly what the user sees
    // there.
    SetExchangeFile(p_.file->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    p_.progressLabel->show(), bar_->show(), p_.count->show();
    bar_->setValue(0);
    // Called back during the export; the percentage fits the bar's range of 0 to 100.
    const auto failures = ExportTaggedDesigns(mode, [this](int percent, int records) {
      bar_->setValue(percent);
      p_.count->setText(QString::number(records));
    });
    // The wait cursor ends before the failure messages, which need an answer from the user.
    QApplication::restoreOverrideCursor();
    for (const ExchangeFailure& f : failures)
      rt::messageBox(DesignerTextOr("MsgCanNotExportCaption", "Error in Export"),
                     rt::clip(DesignerTextOr("MsgCanNotExport", "Can not export the design, error: ")) + QLatin1Char(' ') +
                         QString::number(f.code) + QStringLiteral(", ") + f.text);
    untag();
    p_.progressLabel->hide(), bar_->hide(), p_.count->hide();
  }

  ListPair p_;
  QLineEdit* name_;
  QPushButton *newFile_, *append_;
  QProgressBar* bar_;
};

// Copies designs out of an exchange file that must already be open when the window is built,
// because the constructor lists the file's designs at once. The window stays open after an import,
// so several designs can be brought in one after another.
class ImportWindow : public rt::Window {
 public:
  ImportWindow() : Window(QStringLiteral("ImportDesigns")) {
    setWindowTitle(DesignerTextOr("CaptionImportLayout", "Import Layouts"));
    setHelpTopic(DesignerTextOr("HelpImport", "Import layout"));
    setFixedDesignSize(290, 206);
    setResponse(rt::ResponseCancelled);
    p_ = placeListPair(this, "TextImportControl", "Importing control:");
    p_.file->setText(ExchangeFile());
    // The file was chosen before the window opened, so its name is shown but cannot be edited.
    p_.file->setEnabled(false);
    place(new QLabel(DesignerTextOr("ImportNewDesignName", "New design name:"), this), 6, 140, 70, 10);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("NewDesignName"));
    name_->setMaxLength(32);
    place(name_, 80, 138, 202, 12);
    auto* import = DesignerButton(this, "TextButtonImport", "Import", "TipButtonImport", "Import", "Import");
    auto* close = DesignerButton(this, "TextButtonClose", "Close", "TipButtonClose", "Close", "Close");
    auto* help = DesignerButton(this, "TextButtonHelp", "Help", "TipButtonHelp", "Help", "Help");
    place(import, 6, 154, 50, 14), place(close, 178, 188, 50, 14), place(help, 232, 188, 50, 14);

    fill(p_.types, ReportTypesByNumber(), 0);
    typeChanged();
    connect(p_.types, &QListWidget::currentRowChanged, this, [this] { typeChanged(); });
    connect(import, &QPushButton::clicked, this, [this] { importDesign(); });
    connect(close, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCompleted); accept(); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
  }

 private:
  // A new name typed for a design of the former type is dropped with that type's list.
  void typeChanged() {
    fill(p_.designs, ExchangeDesignsOfType(numberOf(p_.types)), 0);
    name_->clear();
  }
  // Passes the typed name on as it is, empty included. If the design exists already, the focus
  // goes to the name box so the user can enter another name and press Import again.
  void importDesign() {
    if (!p_.designs->currentItem()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    p_.progressLabel->show(), p_.count->show();
    p_.count->setText(QStringLiteral("0"));
    const Imported done = ImportDesign(numberOf(p_.designs), name_->text(),
                                       [this](int records) { p_.count->setText(QString::number(records)); });
    p_.progressLabel->hide(), p_.count->hide();
    // Restored before the result is looked at, so that the message boxes appear with the normal
    // cursor.
    QApplication::restoreOverrideCursor();
    if (done.result == ImportResult::Exists) {
      rt::messageBox(done.design.name + QLatin1Char(' ') + rt::clip(DesignerTextOr("MsgImpDesignExistsCaption", "Design already exists")),
                     DesignerTextOr("MsgImpDesignExists", "The design already exists.  Please type in a new name and try again"),
                     rt::Icon::Hand);
      name_->setFocus();
    } else if (done.result == ImportResult::Failed) {
      rt::messageBox(DesignerTextOr("CaptionImportLayout", "Import Layouts"),
                     DesignerTextOr("TextError", "Error") + QLatin1Char(' ') + QString::number(rt::errorCode()) +
                         QStringLiteral(", ") + rt::errorMessage(),
                     rt::Icon::Hand);
    }
  }

  ListPair p_;
  QLineEdit* name_;
};

// Brackets a window with the tables it reads. They are taken into use first because the window's
// constructor already fills its lists, and the release that follows depends on openWindow
// returning only after the window has closed.
template <class W>
void withTables(std::initializer_list<rt::Table*> tables) {
  for (rt::Table* t : tables) UseDesignerTable(*t);
  rt::openWindow<W>(rt::Invocation::Called);
  for (rt::Table* t : tables) ReleaseDesignerTable(*t);
}

// The user picks an exchange file until one opens; false when the dialog is cancelled. A file that is no
// exchange file is told and left as it was.
bool pickExchangeFile() {
  for (;;) {
    const QString kept = QDir::currentPath();
    // Forgets the previous file before each try, so a cancelled dialog does not leave an old name
    // set.
    SetExchangeFile(QString());
    const QString file = rt::prompts().openFile({DesignerTextOr("FileDialogImport", "Select file to import from"),
                                                 QString(), fileTypes(), QString()});
    QDir::setCurrent(kept);
    if (file.isEmpty()) return false;
    if (OpenExchangeFile(file)) return true;
    rt::messageBox(DesignerTextOr("CaptionImportLayout", "Import Layouts"),
                   file + QLatin1Char('\n') + DesignerTextOr("TextError", "Error") + QLatin1Char(' ') +
                       QString::number(rt::errorCode()) + QStringLiteral(", ") + rt::errorMessage(),
                   rt::Icon::Exclamation);
  }
}

}  // namespace

// The tags last for one run of the window: they are cleared here even if it was closed without an
// export.
void RunExportDesigns() {
  withTables<ExportWindow>({&Contents, &R_Design, &R_Types});
  ClearDesignTags();
}

// The file is opened before the window and closed after it; when the user cancels the choice,
// neither the window nor the tables are opened.
void RunImportDesigns() {
  if (!pickExchangeFile()) return;
  withTables<ImportWindow>({&Contents, &R_Design, &R_Types});
  CloseExchangeFile();
}

// Makes both windows callable by name. The invocation handed in is ignored, as withTables opens
// them as Called in either case.
void RegisterDesignExchange() {
  rt::Procedures::add(QStringLiteral("ExportDesigns"), [](rt::Invocation) { RunExportDesigns(); });
  rt::Procedures::add(QStringLiteral("ImportDesigns"), [](rt::Invocation) { RunImportDesigns(); });
}

}  // namespace bandlay
