/*
 * Lets the user pick one design of a report type by name, with the global R_Design buffer R_D() as
 * the shared state between list, entry field and caller. Choosing a row or typing writes to the
 * buffer, and showChoice() copies the name back to the field. confirm() lets DesignPicker::check()
 * look the name up before the window completes. The destructor restores the buffer unless the
 * response is completed, so the response must be set before the window is destroyed.
 */
#include "reportprint/SelectDesign.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "reportprint/PickerList.h"
#include "reportprint/TableDictionary.h"
#include "reportprint/WindowPlaces.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Prompts.h"

namespace rp {
namespace {

const QString kSection = QStringLiteral("SelectDesign");
const QString kCaption = QStringLiteral("Open Existing Design");

// The design's type number through the relation between the report types and the designs.
qint32 typeOf(const TypeRecord& type) {
  int typeField = -1, designField = -1;
  // Reached when the relation lists link the two tables by no key. At present they link them by
  // TypeNumber, so both returns give the same number.
  if (!LinkingFields(R_Types, R_Design, &typeField, &designField)) return type.TypeNumber;
  return qint32(type.get(typeField).toInt());
}

}  // namespace

// The type is read once, here; later changes to the R_Types buffer do not affect an open picker.
DesignPicker::DesignPicker() : type_(typeOf(R_T())) {}

std::vector<DesignRecord> DesignPicker::designs() const {
  std::vector<DesignRecord> rows;
  rt::Cursor c(R_Design, DesignRecord::TypeKey);
  DesignRecord d;
  // Only the type is filled in, so the cursor starts at the front of that type's designs, and the
  // loop ends at the first record of another type. With keys (2, Z), (3, A), (3, B), (4, A) and
  // type 3, the rows are A and B.
  d.TypeNumber = type_;
  c.set(d);
  while (c.next(d) && d.TypeNumber == type_) rows.push_back(d);
  return rows;
}

void DesignPicker::choose(const rt::Position& p) {
  DesignRecord d;
  // A record that cannot be read leaves the buffer as it was.
  if (!R_Design.get(d, p)) return;
  DesignRecord& buffer = R_D();
  buffer.DesignName = d.DesignName.text();
  buffer.TypeNumber = d.TypeNumber;
  buffer.DesignNumber = d.DesignNumber;
}

bool DesignPicker::check() {
  DesignRecord& buffer = R_D();
  // Set before any test, so the buffer carries the picker's type even when the check fails.
  buffer.TypeNumber = type_;
  if (buffer.DesignName.isBlank()) {
    rt::messageBox(kCaption, QStringLiteral("Please select an existing design"), rt::Icon::Information);
    return false;
  }
  DesignRecord found;
  found.TypeNumber = type_;
  found.DesignName = buffer.DesignName.text();
  if (R_Design.get(found, DesignRecord::TypeKey)) {
    // The whole record goes into the buffer here, whereas choose() copies just three fields; a
    // name typed by hand thus gets its design number.
    buffer = found;
    return true;
  }
  rt::messageBox(kCaption,
                 rt::clip(buffer.DesignName.text()) +
                     QStringLiteral("\nThis design does not exist.  Please select an existing design"),
                 rt::Icon::Information);
  buffer.DesignName = QString();
  return false;
}

SelectDesignWindow::SelectDesignWindow() : Window(QStringLiteral("SelectDesign")) {
  // Must be taken before fill(true), which may already put a first choice in the buffer.
  before_ = R_D();
  setWindowTitle(QStringLiteral("Select design to print"));
  setHelpTopic(QStringLiteral("Select design to print"));
  setDesignSize(180, 170);
  // Raises the use counts of all three designer tables; the result tells the destructor whether to
  // lower them again.
  tablesOpened_ = Relations(R_Design).open();

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  place(ok, 124, 6, 50, 14);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setToolTip(QStringLiteral("Cancel"));
  cancel->setStatusTip(QStringLiteral("Cancel"));
  place(cancel, 124, 24, 50, 14);
  auto* prompt = new QLabel(QStringLiteral("Design Name:"), this);
  place(prompt, 6, 8, 0, 10);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("R_D:DesignName"));
  name_->setMaxLength(32);
  name_->setToolTip(QStringLiteral("Report design name"));
  name_->setStatusTip(QStringLiteral("Report design name"));
  place(name_, 6, 20, 112, 12);
  list_ = new PickerList(this);
  list_->setObjectName(QStringLiteral("List"));
  list_->setHeaderHidden(true);
  list_->setToolTip(QStringLiteral("Browsing Records"));
  list_->setStatusTip(QStringLiteral("Browsing Records"));
  place(list_, 6, 38, 112, 126);
  auto* designer = new QPushButton(QStringLiteral("&Designer"), this);
  designer->setObjectName(QStringLiteral("Designer"));
  designer->setAutoDefault(false);
  place(designer, 124, 150, 50, 14);

  connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    setResponse(rt::ResponseCancelled);
    reject();
  });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item) return;
    picker_.choose(list_->currentPosition());
    showChoice();
  });
  // Clicking the row that is already current raises no currentItemChanged, so this is what brings
  // its name back after the user has typed over it.
  connect(list_, &QTreeWidget::itemClicked, this, [this] {
    picker_.choose(list_->currentPosition());
    showChoice();
  });
  connect(list_, &PickerList::confirmed, this, [this] {
    picker_.choose(list_->currentPosition());
    showChoice();
    confirm();
  });
  // textEdited comes from typing alone, not from setText(), so showChoice() does not write back to
  // the buffer.
  connect(name_, &QLineEdit::textEdited, this, [](const QString& text) { R_D().DesignName = text; });
  connect(designer, &QPushButton::clicked, this, [this] {
    // The designer is a window of its own: the picker stops holding the rest of the program so the user
    // can work in it, and lists what was made there when it is active again.
    if (isModal()) {
      hide();
      setAttribute(Qt::WA_ShowModal, false);
      setWindowModality(Qt::NonModal);
      show();
    }
    rt::Procedures::start(QStringLiteral("THEREPORTDESIGNER"));
  });

  showChoice();
  fill(true);
  keepPosition(kSection, PositionFile, PlaceKeys());
}

SelectDesignWindow::~SelectDesignWindow() {
  if (response() != rt::ResponseCompleted) R_D() = before_;
  if (tablesOpened_) Relations(R_Design).close();
}

void SelectDesignWindow::fill(bool first) {
  // A refill keeps the row the user was on; only the first one makes a choice.
  const QString at = first ? R_D().DesignName.text()
                           : (list_->currentItem() ? list_->currentItem()->text(0) : QString());
  // Clearing and refilling would otherwise raise currentItemChanged and let choose() overwrite a
  // name the user has typed.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const DesignRecord& d : picker_.designs()) list_->addRow({d.DesignName.text()}, d.position());
  if (list_->topLevelItemCount() == 0 || (!first && at.isEmpty())) return;
  list_->locate(at);
  // A name the caller left in the buffer is kept; only a blank one is replaced by the row that is
  // current after locate().
  if (first && rt::isBlank(at)) {
    picker_.choose(list_->currentPosition());
    showChoice();
  }
}

void SelectDesignWindow::showChoice() { name_->setText(R_D().DesignName.text()); }

void SelectDesignWindow::confirm() {
  // Cleared first, so that if the check fails and the window is then closed some other way, the
  // destructor still restores the buffer.
  setResponse(rt::ResponseCancelled);
  if (!picker_.check()) {
    showChoice();
    return;
  }
  setResponse(rt::ResponseCompleted);
  accept();
}

void SelectDesignWindow::changeEvent(QEvent* event) {
  // The event comes on losing activation too; only gaining it refills the list.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) fill(false);
  Window::changeEvent(event);
}

int SelectDesignWindow::choose() {
  // The picker waits in a loop of its own rather than in exec(), which would end when the window hides
  // to stop holding the rest of the program for the designer.
  setWindowModality(Qt::ApplicationModal);
  rt::fitScreen(this);
  show();
  QEventLoop loop;
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  // If the window has already closed, its finished signal is past and the loop would never end.
  if (isVisible()) loop.exec();
  return response();
}

void SelectDesign() {
  auto* w = new SelectDesignWindow;
  w->choose();
  // The destructor restores the buffer and closes the tables, so R_D() is settled only after this.
  delete w;
}

}  // namespace rp
