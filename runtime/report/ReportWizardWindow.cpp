/*
 * Runs the dialog in which the user picks a report's columns with their order and widths, the
 * order of the records and the closing count. Edits go into one copy of the choice, and the list
 * of chosen columns is only a view of it: row n of the list is column n of the choice. The buttons
 * change the choice and then have the list rebuilt, while the width box, order box and check box
 * write straight into it. Accepting is refused as long as no column is chosen.
 */
#include "runtime/report/ReportWizardWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "runtime/ui/Prompts.h"

namespace rt::report {

namespace {

const QString kTitle = QStringLiteral("Report Wizard");

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
  // the one with the focus; turned off, Enter stays with OK.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The items are kept by reference, so the caller's vector must outlive the dialog; the starting
// choice is copied, so cancelling leaves the caller's own untouched.
ReportWizardWindow::ReportWizardWindow(const QString& wizardName, const std::vector<ReportWizardItem>& items,
                                       const ReportOrderQueue& orders, const ReportWizardChoice& start, QWidget* parent)
    : QDialog(parent), items_(items), choice_(start) {
  setObjectName(QStringLiteral("ReportWizard"));
  setWindowTitle(kTitle + QStringLiteral(": ") + wizardName);
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral("Choose the columns to print and put them in the order they are to "
                                          "appear, from left to right."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Columns you can print:"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Columns of the report:"), this), 0, 2);
  available_ = new QListWidget(this);
  available_->setObjectName(QStringLiteral("Available"));
  available_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const ReportWizardItem& i : items) {
    auto* row = new QListWidgetItem(i.caption, available_);
    // The row carries the name because the caption is only for show; addSelected finds the item
    // again by this name.
    row->setData(Qt::UserRole, i.name);
  }
  grid->addWidget(available_, 1, 0);

  auto* middle = new QVBoxLayout;
  auto* add = button(QStringLiteral("Add"), QStringLiteral("&Add >"), this);
  remove_ = button(QStringLiteral("Remove"), QStringLiteral("< &Remove"), this);
  up_ = button(QStringLiteral("Up"), QStringLiteral("Move &Up"), this);
  down_ = button(QStringLiteral("Down"), QStringLiteral("Move &Down"), this);
  middle->addStretch();
  for (QPushButton* b : {add, remove_, up_, down_}) middle->addWidget(b);
  middle->addStretch();
  grid->addLayout(middle, 1, 1);

  chosen_ = new QTreeWidget(this);
  chosen_->setObjectName(QStringLiteral("Chosen"));
  chosen_->setRootIsDecorated(false);
  chosen_->setHeaderLabels({QStringLiteral("Column"), QStringLiteral("Width")});
  chosen_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // By default the last section takes up spare room too; only the caption column is meant to
  // stretch.
  chosen_->header()->setStretchLastSection(false);
  grid->addWidget(chosen_, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid, 1);

  auto* form = new QFormLayout;
  width_ = new QSpinBox(this);
  width_->setObjectName(QStringLiteral("Width"));
  width_->setRange(ReportWizardChoice::MinWidth, ReportWizardChoice::MaxWidth);
  width_->setSuffix(QStringLiteral(" characters"));
  form->addRow(QStringLiteral("&Width of the column:"), width_);
  order_ = new QComboBox(this);
  order_->setObjectName(QStringLiteral("Order"));
  order_->addItem(QStringLiteral("(the report's own order)"), QString());
  for (const TQKEY& k : orders) order_->addItem(k.KEYDESC, k.KEYDESC);
  // findData gives -1 for a name that no order has, and max turns that into row 0, the report's
  // own order.
  order_->setCurrentIndex(std::max(0, order_->findData(choice_.orderName)));
  form->addRow(QStringLiteral("&Records in order of:"), order_);
  count_ = new QCheckBox(QStringLiteral("Print the number of records at the &end"), this);
  count_->setObjectName(QStringLiteral("CountRecords"));
  count_->setChecked(choice_.countRecords);
  form->addRow(count_);
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Cancel"));
  layout->addWidget(buttons);

  // The signals are connected only after the controls have their starting values, so filling them
  // in does not write into the choice.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, &ReportWizardWindow::addSelected);
  connect(available_, &QListWidget::itemDoubleClicked, this, &ReportWizardWindow::addSelected);
  connect(remove_, &QPushButton::clicked, this, &ReportWizardWindow::removeSelected);
  connect(up_, &QPushButton::clicked, this, [this] { moveSelected(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { moveSelected(1); });
  connect(chosen_, &QTreeWidget::currentItemChanged, this, &ReportWizardWindow::selectionChanged);
  connect(width_, &QSpinBox::valueChanged, this, [this](int w) {
    // With no current row the index is -1 and the edit is dropped. The cell is then filled from
    // the choice, not from the box, so it shows the width that was really kept.
    const int row = chosen_->indexOfTopLevelItem(chosen_->currentItem());
    if (row < 0) return;
    choice_.setWidth(size_t(row), w);
    chosen_->currentItem()->setText(1, QString::number(choice_.columns()[size_t(row)].width));
  });
  connect(order_, &QComboBox::currentIndexChanged, this, [this] { choice_.orderName = order_->currentData().toString(); });
  connect(count_, &QCheckBox::toggled, this, [this](bool on) { choice_.countRecords = on; });

  // Fills the list from the starting choice and sets the state of the buttons, which nothing has
  // done up to here.
  refresh(0);
  resize(QSize(620, 420).expandedTo(sizeHint()));
}

// Finds an offered item by name, ignoring case; null when the report offers none. The pointer
// points into the caller's vector.
const ReportWizardItem* ReportWizardWindow::item(const QString& name) const {
  for (const ReportWizardItem& i : items_)
    if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
  return nullptr;
}

// Rebuilds the list from the choice and makes the row nearest to current the current one. Signals
// are blocked because clearing and refilling would call selectionChanged while rows and columns do
// not yet match; it is called once by hand at the end.
void ReportWizardWindow::refresh(int current) {
  const QSignalBlocker block(chosen_);
  chosen_->clear();
  for (const ReportWizardColumn& c : choice_.columns()) {
    const ReportWizardItem* i = item(c.name);
    auto* row = new QTreeWidgetItem(chosen_, {i ? i->caption : c.name, QString::number(c.width)});
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The check for an empty list is needed because clamp must not get an upper bound below its
  // lower one. After removing row 2 of three, current is 2 and the clamp selects row 1, the new
  // last one.
  if (chosen_->topLevelItemCount())
    chosen_->setCurrentItem(chosen_->topLevelItem(std::clamp(current, 0, chosen_->topLevelItemCount() - 1)));
  selectionChanged();
}

void ReportWizardWindow::selectionChanged() {
  const int row = chosen_->indexOfTopLevelItem(chosen_->currentItem());
  // Is -1 for an empty choice. With three columns it is 2, so Down is enabled on rows 0 and 1, and
  // Up on rows 1 and 2.
  const int last = int(choice_.columns().size()) - 1;
  remove_->setEnabled(row >= 0);
  up_->setEnabled(row > 0);
  down_->setEnabled(row >= 0 && row < last);
  width_->setEnabled(row >= 0);
  if (row >= 0) {
    // Showing the width of another row is no edit; unblocked, setValue would run the handler that
    // writes the width into the choice.
    const QSignalBlocker block(width_);
    width_->setValue(choice_.columns()[size_t(row)].width);
  }
}

// Appends the selected items from top to bottom, whatever order they were clicked in. Items chosen
// already are skipped, since add refuses them. With two columns chosen and two new ones added,
// last ends as 3 and that row becomes current; if nothing was added it stays -1 and the list is
// left alone.
void ReportWizardWindow::addSelected() {
  int last = -1;
  for (int r = 0; r < available_->count(); ++r) {
    QListWidgetItem* row = available_->item(r);
    if (!row->isSelected()) continue;
    const ReportWizardItem* i = item(row->data(Qt::UserRole).toString());
    if (i && choice_.add(i->name, i->defaultWidth)) last = int(choice_.columns().size()) - 1;
  }
  available_->clearSelection();
  if (last >= 0) refresh(last);
}

void ReportWizardWindow::removeSelected() {
  const int row = chosen_->indexOfTopLevelItem(chosen_->currentItem());
  if (row < 0) return;
  choice_.remove(size_t(row));
  // The same row number now belongs to the column that followed the removed one, so pressing
  // Remove again goes on down the list.
  refresh(row);
}

void ReportWizardWindow::moveSelected(int by) {
  const int row = chosen_->indexOfTopLevelItem(chosen_->currentItem());
  // move answers false at either end. Otherwise the selection follows the column: row 2 moved by
  // -1 is shown as row 1, ready to be moved again.
  if (row >= 0 && choice_.move(size_t(row), by)) refresh(row + by);
}

// The OK button is connected to QDialog::accept, which is virtual, so the click arrives here.
// Returning without calling the base keeps the dialog open with the choice as it was.
void ReportWizardWindow::accept() {
  if (choice_.columns().empty()) {
    messageBox(kTitle, QStringLiteral("Choose at least one column for the report."), Icon::Exclamation);
    return;
  }
  QDialog::accept();
}

void ReportWizardWindow::tellNotKept(const QString& reason) {
  messageBox(kTitle, QStringLiteral("Your choice of columns could not be kept for the next report:\n") + reason,
             Icon::Exclamation);
}

}  // namespace rt::report
