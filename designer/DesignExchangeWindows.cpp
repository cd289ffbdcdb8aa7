#include "designer/DesignExchangeWindows.h"

#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/DesignChoices.h"
#include "designer/DesignExchange.h"
#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "designer/PaperFormats.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {

QString text(const char* key) { return rt::clip(DesignerText(QString::fromLatin1(key))); }

// The exchange file name, shared by export and import for the life of the process.
QString& exchangeFile() {
  static QString name;
  return name;
}

QPushButton* button(QWidget* parent, const char* name, const char* textKey, const char* tipKey) {
  auto* b = new QPushButton(text(textKey), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(text(tipKey));
  b->setAutoDefault(false);
  return b;
}

// What both windows share: the tables they use, the report types list, the progress line and Close/Help.
class ExchangeWindow : public rt::Window {
 public:
  ExchangeWindow(const QString& procedure, const char* caption, const char* helpKey, const char* progressKey)
      : rt::Window(procedure) {
    for (rt::Table* t : {&R_Types, &R_Design, &Contents}) UseDesignerTable(*t);
    setWindowTitle(text(caption));
    setHelpTopic(text(helpKey));
    setResponse(rt::ResponseCancelled);
    auto* layout = new QVBoxLayout(this);
    fileRow_ = new QHBoxLayout;
    fileRow_->addWidget(new QLabel(text("PromptFilename"), this));
    file_ = new QLineEdit(exchangeFile(), this);
    file_->setObjectName(QStringLiteral("FileName"));
    file_->setMaxLength(255);
    fileRow_->addWidget(file_, 1);
    layout->addLayout(fileRow_);
    lists_ = new QGridLayout;
    lists_->addWidget(new QLabel(text("SODReportPrompts"), this), 0, 0);
    types_ = new QListWidget(this);
    types_->setObjectName(QStringLiteral("ReportTypes"));
    lists_->addWidget(types_, 1, 0);
    designs_ = new QListWidget(this);
    designs_->setObjectName(QStringLiteral("Designs"));
    lists_->addWidget(designs_, 1, 1);
    layout->addLayout(lists_, 1);
    actions_ = new QHBoxLayout;
    layout->addLayout(actions_);
    auto* progressRow = new QHBoxLayout;
    progressLabel_ = new QLabel(text(progressKey), this);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Progress"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("RecordCount"));
    progressRow->addWidget(progressLabel_);
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(count_);
    layout->addLayout(progressRow);
    showProgress(false);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    QPushButton* close = button(this, "Close", "TextButtonClose", "TipButtonClose");
    connect(close, &QPushButton::clicked, this, [this] {
      setResponse(rt::ResponseCompleted);
      done(QDialog::Accepted);
    });
    QPushButton* help = button(this, "Help", "TextButtonHelp", "TipButtonHelp");
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    closeRow->addWidget(close);
    closeRow->addWidget(help);
    layout->addLayout(closeRow);
    for (const NamedNumber& t : ReportTypesByNumber()) {
      auto* item = new QListWidgetItem(t.name, types_);
      item->setData(Qt::UserRole, t.number);
    }
    connect(types_, &QListWidget::currentRowChanged, this, [this] { fillDesigns(); });
    resize(460, 340);
  }
  ~ExchangeWindow() override {
    for (rt::Table* t : {&R_Types, &R_Design, &Contents}) ReleaseDesignerTable(*t);
  }

 protected:
  virtual void fillDesigns() = 0;
  qint32 currentType() const { return types_->currentItem() ? types_->currentItem()->data(Qt::UserRole).toInt() : 0; }
  void showProgress(bool on) {
    progressLabel_->setVisible(on);
    progress_->setVisible(on);
    count_->setVisible(on);
  }
  ExchangeProgress progress() {
    return [this](int percent, int records) {
      progress_->setValue(percent);
      count_->setText(QString::number(records));
    };
  }
  void startTypes() {
    if (types_->count() > 0) types_->setCurrentRow(0);
  }

  QHBoxLayout* fileRow_;
  QGridLayout* lists_;
  QHBoxLayout* actions_;
  QLineEdit* file_;
  QListWidget* types_;
  QListWidget* designs_;
  QLabel* progressLabel_;
  QProgressBar* progress_;
  QLabel* count_;
};

class ExportWindow : public ExchangeWindow {
 public:
  ExportWindow() : ExchangeWindow(QStringLiteral("ExportDesigns"), "CaptionExportLayout", "HelpExport", "TextExportControl") {
    auto* pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("SelectFile"));
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(text("TipButtonSelectFile"));
    fileRow_->addWidget(pick);
    lists_->addWidget(new QLabel(text("SODDesignPrompt"), this), 2, 0);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("DesignName"));
    name_->setEnabled(false);
    lists_->addWidget(name_, 2, 1);
    QPushButton* tag = button(this, "TagUntag", "TextButtonTagUntag", "TipButtonTagUntag");
    QPushButton* untag = button(this, "UntagAll", "TextButtonUntagAll", "TipButtonUntagAll");
    newFile_ = button(this, "NewFile", "TextButtonNewFile", "TipButtonNewFile");
    append_ = button(this, "Append", "TextButtonAppend", "TipButtonAppend");
    for (QPushButton* b : {tag, untag, newFile_, append_}) actions_->addWidget(b);
    fileNamed(false);
    connect(file_, &QLineEdit::editingFinished, this, [this] { name(file_->text()); });
    connect(pick, &QToolButton::clicked, this, [this] {
      rt::FileRequest r{text("FileDialogExport"), {}, text("FileDialogFileTypes"), file_->text()};
      const QString picked = rt::prompts().saveFile(r);
      if (!picked.isEmpty()) name(picked);
    });
    connect(tag, &QPushButton::clicked, this, [this] { toggleTag(); });
    connect(designs_, &QListWidget::itemDoubleClicked, this, [this] { toggleTag(); });
    connect(untag, &QPushButton::clicked, this, [this] {
      ThreadDesignTags().clear();
      fillDesigns();
    });
    connect(newFile_, &QPushButton::clicked, this, [this] { exportTagged(true); });
    connect(append_, &QPushButton::clicked, this, [this] { exportTagged(false); });
    connect(designs_, &QListWidget::currentRowChanged, this, [this] {
      name_->setText(designs_->currentItem() ? designs_->currentItem()->text() : QString());
    });
    if (!exchangeFile().isEmpty()) name(exchangeFile());
    startTypes();
  }
  ~ExportWindow() override { ThreadDesignTags().clear(); }

 private:
  void fileNamed(bool named) {
    newFile_->setEnabled(named);
    append_->setEnabled(named);
  }
  void name(const QString& file) {
    exchangeFile() = rt::cut(file, 255);
    file_->setText(exchangeFile());
    SetExchangeFileName(exchangeFile());
    fileNamed(!rt::isBlank(file));
  }
  void fillDesigns() override {
    const int row = designs_->currentRow();
    designs_->clear();
    for (const NamedNumber& d : DesignsOfType(currentType())) {
      auto* item = new QListWidgetItem(d.name, designs_);
      item->setData(Qt::UserRole, d.number);
      item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
      item->setCheckState(ThreadDesignTags().isTagged(d.number) ? Qt::Checked : Qt::Unchecked);
    }
    designs_->setCurrentRow(std::min(std::max(row, 0), designs_->count() - 1));
  }
  void toggleTag() {
    if (!designs_->currentItem()) return;
    ThreadDesignTags().toggle(designs_->currentItem()->data(Qt::UserRole).toInt());
    const int row = designs_->currentRow();
    fillDesigns();
    designs_->setFocus();
    designs_->setCurrentRow(std::min(row + 1, designs_->count() - 1));
  }
  void exportTagged(bool newFile) {
    if (ThreadDesignTags().numbers().empty()) {
      rt::messageBox(text("MsgNoDesignSelectedCaption"), text("MsgNoDesignSelected"));
      return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    showProgress(true);
    progress_->setValue(0);
    ExportDesigns(ThreadDesignTags().numbers(), newFile, progress());
    ThreadDesignTags().clear();
    fillDesigns();
    showProgress(false);
    QGuiApplication::restoreOverrideCursor();
  }

  QLineEdit* name_;
  QPushButton* newFile_;
  QPushButton* append_;
};

class ImportWindow : public ExchangeWindow {
 public:
  ImportWindow() : ExchangeWindow(QStringLiteral("ImportDesigns"), "CaptionImportLayout", "HelpImport", "TextImportControl") {
    file_->setEnabled(false);
    progress_->setMaximum(100);
    lists_->addWidget(new QLabel(text("ImportNewDesignName"), this), 2, 0);
    newName_ = new QLineEdit(this);
    newName_->setObjectName(QStringLiteral("NewDesignName"));
    newName_->setMaxLength(32);
    lists_->addWidget(newName_, 2, 1);
    QPushButton* import = button(this, "Import", "TextButtonImport", "TipButtonImport");
    actions_->addWidget(import);
    connect(import, &QPushButton::clicked, this, [this] { importHighlighted(); });
    startTypes();
  }

 private:
  void fillDesigns() override {
    newName_->clear();
    designs_->clear();
    for (const auto& [number, name] : ExchangeDesigns(currentType())) {
      auto* item = new QListWidgetItem(name, designs_);
      item->setData(Qt::UserRole, number);
    }
    if (designs_->count() > 0) designs_->setCurrentRow(0);
  }
  void importHighlighted() {
    if (!designs_->currentItem()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    showProgress(true);
    const qint32 added = ImportDesign(designs_->currentItem()->data(Qt::UserRole).toInt(), newName_->text(), progress());
    showProgress(false);
    QGuiApplication::restoreOverrideCursor();
    if (added == 0) newName_->setFocus();
  }

  QLineEdit* newName_ = nullptr;
};
}  // namespace

int ExportDesignsWindow() { return rt::openWindow<ExportWindow>(rt::Invocation::Called); }

int ImportDesignsWindow() {
  exchangeFile().clear();
  const QString picked = rt::prompts().openFile({text("FileDialogImport"), {}, text("FileDialogFileTypes"), {}});
  if (picked.isEmpty()) return rt::ResponseCancelled;
  exchangeFile() = rt::cut(picked, 255);
  SetExchangeFileName(exchangeFile());
  return rt::openWindow<ImportWindow>(rt::Invocation::Called);
}

void RegisterDesignerProcedures() {
  rt::Procedures::add(QStringLiteral("ExportDesigns"), [](rt::Invocation) { ExportDesignsWindow(); });
  rt::Procedures::add(QStringLiteral("ImportDesigns"), [](rt::Invocation) { ImportDesignsWindow(); });
  rt::Procedures::add(QStringLiteral("PaperFormatsBrowse"), [](rt::Invocation how) { PaperFormatsBrowse(how); });
}

}  // namespace bandlay
