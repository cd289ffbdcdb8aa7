// "Select report for new layout" and "Open Design" / "Save Design As".
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "designer/DesignChoices.h"
#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Window.h"

namespace bandlay {

namespace {

// Replaces the rows and highlights the one whose number is current, or the first row when none
// matches. The blocker keeps currentRowChanged from firing during the refill, so a caller that
// depends on the new row must follow it up itself, as typeChanged does by calling designChanged.
void fill(QListWidget* list, const std::vector<NamedNumber>& rows, qint32 current) {
  const QSignalBlocker block(list);
  list->clear();
  int at = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* item = new QListWidgetItem(rows[i].name, list);
    item->setData(Qt::UserRole, rows[i].number);
    if (rows[i].number == current) at = int(i);
  }
  // An empty list keeps no current row, which numberOf reports as 0.
  if (list->count()) list->setCurrentRow(at);
}

qint32 numberOf(const QListWidget* list) {
  return list->currentItem() ? list->currentItem()->data(Qt::UserRole).toInt() : 0;
}

// Lets the user pick a report type from a list in name order, with a locator field that jumps to a
// name. Keys pass through eventFilter first, which carries typing from the list into the locator
// and keeps Enter there from pressing Select. Only choose writes to c_, so closing the window in
// another way leaves it as it came.
class SelectReportWindow : public rt::Window {
 public:
  explicit SelectReportWindow(DesignChoice& choice) : Window(QStringLiteral("SelectReportForNewDesign")), c_(choice) {
    setWindowTitle(DesignerTextOr("WinCaptionSelReportType", "Select report for new layout"));
    setHelpTopic(DesignerTextOr("HelpNewReport", "New Report"));
    setFixedDesignSize(200, 150);
    place(new QLabel(DesignerTextOr("SODReportPrompts", "Reports:"), this), 6, 4, 60, 10);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ReportTypes"));
    place(list_, 6, 16, 134, 110);
    locator_ = new QLineEdit(this);
    locator_->setObjectName(QStringLiteral("Locator"));
    locator_->setMaxLength(32);
    place(locator_, 6, 130, 134, 12);
    select_ = DesignerButton(this, "TextButtonSelect", "Select", "TipButtonSelect", "Select record", "Select");
    QPushButton* select = select_;
    auto* close = DesignerButton(this, "TextButtonClose", "Close", "TipButtonClose", "Close", "Close");
    auto* help = DesignerButton(this, "TextButtonHelp", "Help", "TipButtonHelp", "Help", "Help");
    place(select, 146, 16, 48, 14), place(close, 146, 34, 48, 14), place(help, 146, 52, 48, 14);
    select->setDefault(true);
    fill(list_, ReportTypesByName(), 0);
    // Without rows the locator stays disabled. eventFilter checks this before it moves a character
    // there, so locate has at least one row to work with.
    locator_->setEnabled(list_->count() > 0);
    connect(select, &QPushButton::clicked, this, [this] { choose(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    connect(close, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCancelled); reject(); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
      QMenu menu;
      QAction* a = menu.addAction(QStringLiteral("&Select"));
      a->setEnabled(list_->count() > 0);
      // exec returns null when the menu is dismissed, so only a click on the item itself reaches
      // choose.
      if (menu.exec(list_->mapToGlobal(at)) == a) choose();
    });
    list_->installEventFilter(this);
    locator_->installEventFilter(this);
  }

 protected:
  // Sees the events of the list and the locator before they do. Returning true ends the event
  // here; whatever is not taken goes on to the base class, so focus events are only observed.
  bool eventFilter(QObject* o, QEvent* e) override {
    // A character typed in the list starts the locator with it.
    if (o == list_ && e->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(e)->text();
      // Arrows, Enter and Space fail this test and keep their usual meaning in the list.
      if (text.size() == 1 && text.at(0).isPrint() && text != QLatin1String(" ") && locator_->isEnabled()) {
        locator_->setFocus();
        // setText replaces the old content and leaves the cursor at the end, so the next key is
        // appended: typing o and then r in the list gives "or" in the locator.
        locator_->setText(text);
        return true;
      }
    }
    // Enter in the locator only locates: taken here, it never reaches the default button, which is not shown
    // as the default while the keys are in the locator.
    if (o == locator_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
      select_->setDefault(e->type() == QEvent::FocusOut);
    if (o == locator_ && e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        locate();
        return true;
      }
    }
    return Window::eventFilter(o, e);
  }

 private:
  // Highlights the first row whose name is not below the text, letter case aside, which relies on
  // the rows being in name order. With Invoice, Letter and Order listed, "k" stops at Letter; "z"
  // is above them all and leaves the preset last row, Order. A blank text keeps the current row.
  void locate() {
    const QString text = locator_->text().trimmed();
    if (!text.isEmpty()) {
      int at = list_->count() - 1;
      for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->text().compare(text, Qt::CaseInsensitive) >= 0) {
          at = i;
          break;
        }
      list_->setCurrentRow(at);
    }
    locator_->clear();
    // Moving the focus away sends the locator a FocusOut, and eventFilter then makes Select the
    // default button again, so a second Enter can choose the located row.
    list_->setFocus();
  }
  // With an empty list this still completes, with type 0 and no name; RunSelectReportForNewDesign
  // turns that into false.
  void choose() {
    c_.type = numberOf(list_);
    c_.typeName = list_->currentItem() ? list_->currentItem()->text() : QString();
    setResponse(rt::ResponseCompleted);
    accept();
  }
  DesignChoice& c_;
  QListWidget* list_;
  QLineEdit* locator_;
  // A member because eventFilter switches its default state as the locator gains and loses the
  // focus.
  QPushButton* select_;
};

// One window for both opening and saving, told apart by save_. The highlighted report type decides
// the designs listed, and the highlighted design decides the name and the default box; typeChanged
// and designChanged pass a change down that chain. pressOk settles which design is meant, and
// finish alone writes it to c_.
class SaveOpenWindow : public rt::Window {
 public:
  SaveOpenWindow(bool save, DesignChoice& choice) : Window(QStringLiteral("SaveOpenDesignDialog")), save_(save), c_(choice) {
    setWindowTitle(save ? DesignerTextOr("SODSaveCaption", "Save Design As") : DesignerTextOr("SODOpenCaption", "Open Design"));
    setHelpTopic(save ? DesignerTextOr("HelpSODSave", "Save Design As") : DesignerTextOr("HelpSODOpen", "Open Existing Design"));
    setFixedDesignSize(290, 170);
    place(new QLabel(DesignerTextOr("SODReportPrompts", "Reports:"), this), 6, 4, 60, 10);
    types_ = new QListWidget(this);
    types_->setObjectName(QStringLiteral("ReportTypes"));
    place(types_, 6, 16, 134, 100);
    designs_ = new QListWidget(this);
    designs_->setObjectName(QStringLiteral("Designs"));
    place(designs_, 148, 16, 134, 100);
    place(new QLabel(DesignerTextOr("SODDesignPrompt", "Design Name:"), this), 6, 122, 60, 10);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("DesignName"));
    name_->setMaxLength(32);
    place(name_, 70, 120, 212, 12);
    default_ = new QCheckBox(DesignerTextOr("SODDefaultPrompt", "Default Design:"), this);
    default_->setObjectName(QStringLiteral("DefaultDesign"));
    place(default_, 6, 138, 80, 12);
    defaultName_ = new QLabel(this);
    defaultName_->setObjectName(QStringLiteral("DefaultName"));
    place(defaultName_, 90, 139, 100, 10);
    auto* ok = DesignerButton(this, "TextButtonOk", "OK", "TipButtonOk", "Accept", "OK");
    auto* cancel = DesignerButton(this, "TextButtonCancel", "Cancel", "TipButtonCancel", "Cancel", "Cancel");
    auto* help = DesignerButton(this, "TextButtonHelp", "Help", "TipButtonHelp", "Help", "Help");
    place(ok, 130, 154, 48, 14), place(cancel, 182, 154, 48, 14), place(help, 234, 154, 48, 14);
    ok->setDefault(true);

    // A save is tied to the type of the design in hand, so its list holds that single row and is
    // locked. type() then returns c_.type in both modes without a special case. Opening offers
    // each type but locks the name, which can only follow the highlighted design.
    if (save) {
      fill(types_, {{c_.type, c_.typeName}}, c_.type);
      types_->setEnabled(false);
    } else {
      fill(types_, ReportTypesByNumber(), c_.type);
      name_->setEnabled(false);
    }
    // The first fill happens before the signals are connected, and needs the name field, the check
    // box and the default's label to exist already.
    typeChanged();
    connect(types_, &QListWidget::currentRowChanged, this, [this] { typeChanged(); });
    connect(designs_, &QListWidget::currentRowChanged, this, [this] { designChanged(); });
    connect(designs_, &QListWidget::itemDoubleClicked, this, [this] { pressOk(); });
    // Connected to clicked, which setChecked does not emit, so correcting the box from code cannot
    // toggle the default again.
    connect(default_, &QCheckBox::clicked, this, [this] { toggleDefault(); });
    connect(ok, &QPushButton::clicked, this, [this] { pressOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCancelled); reject(); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    (save ? static_cast<QWidget*>(name_) : designs_)->setFocus();
  }

 private:
  qint32 type() const { return numberOf(types_); }
  // Refills the designs for the highlighted type, keeping c_.design highlighted if it is among
  // them. The refill is silent, so designChanged has to be called last to bring the name and the
  // box in line with the new row.
  void typeChanged() {
    fill(designs_, DesignsOfType(type()), c_.design);
    defaultName_->setText(DefaultDesignText(type()));
    designChanged();
  }
  // Copies the highlighted design's name into the name field. When saving, a name being typed is
  // spared: the field is left alone while it has the focus and is not empty. A save into a type
  // without designs keeps whatever name is there.
  void designChanged() {
    const qint32 design = numberOf(designs_);
    if (designs_->currentItem() && (!save_ || name_->text().isEmpty() || !name_->hasFocus()))
      name_->setText(designs_->currentItem()->text());
    // Opening, the name is always the highlighted design's: a type without designs names none.
    else if (!save_ && !designs_->currentItem())
      name_->clear();
    const QSignalBlocker block(default_);
    // The test for a nonzero design matters: with no design highlighted and no default for the
    // type, both numbers are 0 and would otherwise compare equal and tick the box.
    default_->setChecked(design && DefaultDesign(type()) == design);
  }
  // By the time this runs the click has already changed the box, but the table decides: after the
  // write, or its failure, the box is set again from DefaultDesign. A click with no design
  // highlighted writes nothing and ends unticked.
  void toggleDefault() {
    const qint32 design = numberOf(designs_);
    if (design && !ToggleDefaultDesign(type(), design))
      rt::messageBox(DesignerTextOr("SODDefaultPrompt", "Default Design:"),
                     DesignerTextOr("TextError", "Error") + QLatin1Char(' ') + QString::number(rt::errorCode()) +
                         QStringLiteral(", ") + rt::errorMessage(),
                     rt::Icon::Exclamation);
    // The box shows what the table holds.
    const QSignalBlocker block(default_);
    default_->setChecked(design && DefaultDesign(type()) == design);
  }
  // Opening accepts only a design that can still be found. Saving either reuses the number of a
  // design with that name, once the user agrees, or adds a new one. Each refusal returns without
  // finish, so the window stays open and c_ is unchanged.
  void pressOk() {
    const QString name = name_->text();
    if (!save_) {
      // The rows were read when the type was highlighted, so the design is looked up again here;
      // one deleted since then ends in the message below.
      const auto found = FindDesign(type(), designs_->currentItem() ? designs_->currentItem()->text() : QString());
      if (!found) {
        rt::messageBox(DesignerTextOr("SODMsgNotExistCapt", "Open Existing Design"),
                       name.trimmed() + QLatin1Char('\n') +
                           DesignerTextOr("SODMsgNotExistText", "This design does not exist.  Please select an existing design"),
                       rt::Icon::Exclamation);
        name_->clear();
        return;
      }
      finish(*found);
      return;
    }
    if (const auto found = FindDesign(type(), name)) {
      // Anything but Yes goes back to the name field. On Yes no row is written here: the caller
      // just receives the existing design's number.
      if (rt::messageBox(DesignerTextOr("SODMsgExistCapt", "WARNING: Overwriting Existing Design"),
                         DesignerTextOr("SODMsgExistText", "This design already exists.  Do you want to overwrite existing design?"),
                         rt::Icon::Hand, rt::ButtonYes | rt::ButtonNo, rt::ButtonNo) != rt::ButtonYes) {
        name_->setFocus();
        return;
      }
      finish(*found);
      return;
    }
    // The row is added before the window closes, so the caller gets a design number that is
    // already taken.
    const auto added = AddDesign(type(), name);
    if (!added) {
      rt::messageBox(DesignerTextOr("SODMsgErrorAddCapt", "Design Not Saved"),
                     DesignerTextOr("SODMsgErrorAddText", "Error in saving design.  Please contact the producer of this "
                                                        "software, quoting the following error messages.") +
                         QStringLiteral("\n\n") + DesignerTextOr("TextError", "Error") + QLatin1Char(' ') +
                         QString::number(rt::errorCode()) + QStringLiteral(", ") + rt::errorMessage(),
                     rt::Icon::Hand);
      return;
    }
    finish(*added);
  }
  // The name handed back is the one stored in the table, which can differ from the typed one in
  // letter case.
  void finish(const NamedNumber& design) {
    c_.type = type();
    c_.typeName = types_->currentItem() ? types_->currentItem()->text() : QString();
    c_.design = design.number;
    c_.designName = design.name;
    setResponse(rt::ResponseCompleted);
    accept();
  }

  bool save_;
  DesignChoice& c_;
  QListWidget* types_;
  QListWidget* designs_;
  QLineEdit* name_;
  QCheckBox* default_;
  QLabel* defaultName_;
};

}  // namespace

bool RunSelectReportForNewDesign(DesignChoice& choice) {
  UseDesignerTable(R_Types);
  // The window works on a fresh copy, and the caller's choice is replaced only after a completed
  // pick of a nonzero type.
  DesignChoice c;
  const bool chosen = rt::openWindow<SelectReportWindow>(rt::Invocation::Called, c) == rt::ResponseCompleted;
  ReleaseDesignerTable(R_Types);
  // A new design needs a report type: with none listed there is nothing to start.
  if (!chosen || c.type == 0) return false;
  choice = c;
  return true;
}

// Holds the three tables in use for as long as the window runs, since its lists, the default box
// and AddDesign read or write them. They are released in reverse order whether or not a design was
// chosen. The window edits a copy, so a cancel leaves the caller's choice untouched.
bool RunSaveOpenDesignDialog(bool save, DesignChoice& choice) {
  for (rt::Table* t : {&R_Design, &R_StdDes, &R_Types}) UseDesignerTable(*t);
  DesignChoice c = choice;
  const bool chosen = rt::openWindow<SaveOpenWindow>(rt::Invocation::Called, save, c) == rt::ResponseCompleted;
  for (rt::Table* t : {&R_Types, &R_StdDes, &R_Design}) ReleaseDesignerTable(*t);
  if (chosen) choice = c;
  return chosen;
}

}  // namespace bandlay
