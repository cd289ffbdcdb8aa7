/*
 * Lets the user pick a saved query or build one, and returns it as filter text. The wizard edits a
 * working draft: elements come from the element editor, a typed query from the manual entry, and
 * refreshCurrent redraws the list after a change. Finishing compares the draft with the copy taken
 * when it was opened or loaded, may offer to save it, then stores the text in result_ and the
 * draft in the caller's queue. Running a saved query takes a shorter path that bypasses the
 * working draft. TC_QWIZARD copies the text out only when the window was accepted.
 */
#include "runtime/ui/QueryWizardWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "runtime/expr/Parser.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/QueryWizardTexts.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace rt {

namespace {

// A text as the wizard's screens show it: "|" starts a new line.
QString screenText(int number) { return queryWizardText(number).replace(QLatin1Char('|'), QLatin1Char('\n')); }

// A tip of 0 means no tooltip. Auto-default is turned off because a QPushButton in a dialog has it
// on, and Enter would then click whichever button has the focus instead of the page's chosen
// default.
QPushButton* button(const QString& name, int caption, int tip, QWidget* parent) {
  auto* b = new QPushButton(queryWizardText(caption), parent);
  b->setObjectName(name);
  if (tip) b->setToolTip(queryWizardText(tip));
  b->setAutoDefault(false);
  return b;
}

// The detail, such as a parser's error text, follows the general message after an empty line;
// without one the general message stands alone.
void showInvalid(const QString& detail = {}) {
  messageBox(queryWizardText(QwInvalidQuery),
             screenText(QwInvalidQueryText) + (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail),
             Icon::Exclamation);
}

// OK and Cancel for the small windows.
QDialogButtonBox* okCancel(QDialog* window) {
  auto* box = new QDialogButtonBox(window);
  auto* ok = box->addButton(queryWizardText(QwDialogOk), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  auto* cancel = box->addButton(queryWizardText(QwDialogCancel), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("Cancel"));
  // Both signals go straight to the window's slots. QDialog::accept is virtual, so a window that
  // overrides it gets its own checks run by OK; askManual removes this connection to put its
  // checks in front.
  QObject::connect(box, &QDialogButtonBox::accepted, window, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, window, &QDialog::reject);
  return box;
}

// Gives nothing when the user cancels and also when OK is pressed on a blank entry, so callers
// treat a blank description as a cancel.
std::optional<QString> askDescription(QWidget* parent, int caption, int prompt, const QString& initial) {
  QDialog window(parent);
  window.setObjectName(QStringLiteral("QueryDescription"));
  window.setWindowTitle(queryWizardText(caption));
  auto* layout = new QVBoxLayout(&window);
  auto* text = new QLabel(screenText(prompt), &window);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* form = new QFormLayout;
  auto* entry = new QLineEdit(initial, &window);
  entry->setObjectName(QStringLiteral("Description"));
  rt::limitWidth(entry, 60);
  form->addRow(queryWizardText(QwQueryDescription), entry);
  layout->addLayout(form);
  layout->addWidget(okCancel(&window));
  if (window.exec() != QDialog::Accepted || isBlank(entry->text())) return std::nullopt;
  return clip(entry->text());
}

// The typed query; nothing when the user cancelled. OK is refused until the text parses.
std::optional<QueryDraft> askManual(QWidget* parent, const QString& current) {
  QDialog window(parent);
  window.setObjectName(QStringLiteral("ManualQuery"));
  window.setWindowTitle(queryWizardText(QwManualEntry));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(queryWizardText(QwManualOverride), &window));
  auto* text = new QPlainTextEdit(current, &window);
  text->setObjectName(QStringLiteral("Query"));
  layout->addWidget(text);
  auto* buttons = okCancel(&window);
  layout->addWidget(buttons);
  // Filled by setManual in the OK handler below. The handler captures locals by reference, which
  // holds because exec() returns before this function does.
  QueryDraft typed;
  // okCancel has already tied OK to accept. Left in place, that connection would close the window
  // even when the handler below refuses the text.
  QObject::disconnect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, [&] {
    QString error;
    // The length is checked before parsing; a text of exactly kQueryFilterSize characters still
    // passes. A refused text leaves the window open with what was typed.
    if (text->toPlainText().size() > kQueryFilterSize)
      showInvalid();
    else if (!typed.setManual(text->toPlainText(), &error))
      showInvalid(error);
    else
      window.accept();
  });
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return typed;
}

}  // namespace

// ------------------------------------------------------------------------------------------ element

QueryElementWindow::QueryElementWindow(const QueryFieldsQueue& fields, const QString& caption, QWidget* parent)
    : QDialog(parent), fields_(fields) {
  // fields_ is a reference, so the queue must outlive this window. The order of the combo box
  // entries matches the order of fields.fields, which lets field() use the current index directly.
  setObjectName(QStringLiteral("QueryElement"));
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);

  auto* fieldBox = new QGroupBox(queryWizardText(QwFieldSelection), this);
  auto* fieldLayout = new QVBoxLayout(fieldBox);
  fieldLayout->addWidget(new QLabel(queryWizardText(QwSelectFieldHint), fieldBox));
  field_ = new QComboBox(fieldBox);
  field_->setObjectName(QStringLiteral("Field"));
  // The caption is what the user sees; the field's name travels as item data, and setElement finds
  // the entry again by that name.
  for (const QueryField& f : fields.fields) field_->addItem(fields.caption(f), f.name);
  fieldLayout->addWidget(field_);
  layout->addWidget(fieldBox);

  auto* opBox = new QGroupBox(queryWizardText(QwOperationSelection), this);
  auto* opLayout = new QVBoxLayout(opBox);
  opLayout->addWidget(new QLabel(queryWizardText(QwSelectOperationHint), opBox));
  operation_ = new QComboBox(opBox);
  operation_->setObjectName(QStringLiteral("Operation"));
  opLayout->addWidget(operation_);
  layout->addWidget(opBox);

  auto* valueBox = new QGroupBox(queryWizardText(QwValueEntry), this);
  auto* valueLayout = new QGridLayout(valueBox);
  valueLayout->addWidget(new QLabel(queryWizardText(QwEnterValueHint), valueBox), 0, 0, 1, 2);
  // The group makes the radio buttons exclusive and uses the QueryRight values as button ids, so
  // checkedId() converts directly to the kind of right side.
  right_ = new QButtonGroup(this);
  const struct {
    const char* name;
    int caption;
    QueryRight right;
  } kinds[] = {{"ConstantValue", QwConstantValue, QueryRight::ConstantValue},
               {"Expression", QwExpression, QueryRight::Expression},
               {"AnotherField", QwAnotherField, QueryRight::AnotherField}};
  value_ = new QLineEdit(valueBox);
  value_->setObjectName(QStringLiteral("Value"));
  choice_ = new QComboBox(valueBox);
  choice_->setObjectName(QStringLiteral("Choice"));
  expression_ = new QLineEdit(valueBox);
  expression_->setObjectName(QStringLiteral("ExpressionText"));
  otherField_ = new QComboBox(valueBox);
  otherField_->setObjectName(QStringLiteral("OtherField"));
  for (const QueryField& f : fields.fields) otherField_->addItem(fields.caption(f), f.name);
  // Runs parallel to kinds: entry i is the editor placed beside radio button i. Reordering one
  // array without the other would pair a button with the wrong entry.
  QWidget* editors[] = {value_, expression_, otherField_};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(queryWizardText(kinds[i].caption), valueBox);
    radio->setObjectName(QString::fromLatin1(kinds[i].name));
    right_->addButton(radio, int(kinds[i].right));
    // Row 0 holds the hint, so the three kinds take rows 1 to 3.
    valueLayout->addWidget(radio, i + 1, 0);
    valueLayout->addWidget(editors[i], i + 1, 1);
  }
  // Shares the cell of value_, row 1 and column 1. rightChanged shows just one of the two,
  // depending on whether the field is a drop list.
  valueLayout->addWidget(choice_, 1, 1);
  right_->button(int(QueryRight::ConstantValue))->setChecked(true);
  absolute_ = new QCheckBox(queryWizardText(QwAbsoluteValues), valueBox);
  absolute_->setObjectName(QStringLiteral("AbsoluteValues"));
  caseSensitive_ = new QCheckBox(queryWizardText(QwCaseSensitive), valueBox);
  caseSensitive_->setObjectName(QStringLiteral("CaseSensitive"));
  valueLayout->addWidget(absolute_, 4, 0, 1, 2);
  valueLayout->addWidget(caseSensitive_, 5, 0, 1, 2);
  layout->addWidget(valueBox);
  layout->addWidget(okCancel(this));

  connect(field_, &QComboBox::currentIndexChanged, this, &QueryElementWindow::fieldChanged);
  connect(operation_, &QComboBox::currentIndexChanged, this, &QueryElementWindow::rightChanged);
  connect(right_, &QButtonGroup::idClicked, this, &QueryElementWindow::chooseRight);
  // A radio button's key would click it only a moment later and leave the keys typed meanwhile on it.
  for (QAbstractButton* b : right_->buttons()) b->installEventFilter(this);
  // The field list was filled before its signal was connected, so the operators, choices and
  // enabled states have to be set up once by hand.
  fieldChanged();
}

// Handles the radio button's shortcut itself: it checks the button and moves the focus at once,
// then returns true so that the button does not start its own delayed click.
bool QueryElementWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* radio = qobject_cast<QAbstractButton*>(watched);
  // The null test must come before id(), and id() gives -1 for a button outside the group.
  // Disabled radio buttons keep the default handling, so their key cannot choose a right side the
  // operator does not take.
  if (event->type() != QEvent::Shortcut || !radio || right_->id(radio) < 0 || !radio->isEnabled())
    return QDialog::eventFilter(watched, event);
  radio->setChecked(true);
  chooseRight(right_->id(radio));
  return true;
}

// A constant has two possible editors, and the current field decides between them: the choice list
// for a drop list, the text entry for other fields.
QWidget* QueryElementWindow::editorOf(int kind) const {
  switch (QueryRight(kind)) {
    case QueryRight::ConstantValue:
      return field().control == QueryField::DropList ? static_cast<QWidget*>(choice_) : value_;
    case QueryRight::Expression:
      return expression_;
    case QueryRight::AnotherField:
      return otherField_;
  }
  return nullptr;
}

void QueryElementWindow::chooseRight(int kind) {
  // Enabling comes first, since the chosen editor was disabled while another kind was checked and
  // a disabled widget cannot take the focus. The shortcut focus reason also makes a QLineEdit
  // select its text, so typing replaces it.
  rightChanged();
  if (QWidget* editor = editorOf(kind); editor && editor->isEnabled()) editor->setFocus(Qt::ShortcutFocusReason);
}

// An index of -1 counts as the first field. at() throws on an empty list, so there must be at
// least one field; the wizard enables And and Or only when there is one.
const QueryField& QueryElementWindow::field() const { return fields_.fields.at(size_t(std::max(0, field_->currentIndex()))); }

// Rebuilds what depends on the field: its operators, its choices and which of the two option boxes
// applies. The refill makes the first operator current again, so setElement must choose the field
// before the operator.
void QueryElementWindow::fieldChanged() {
  const QueryField& f = field();
  using Op = QueryOperator;
  std::vector<Op> ops;
  // Tested before isText(), so a check box gets its own four operators whatever the type of its
  // field.
  if (f.control == QueryField::CheckBox)
    ops = {Op::IsChecked, Op::IsNotChecked, Op::IsEqualTo, Op::IsNotEqualTo};
  else if (f.isText())
    ops = {Op::IsEqualTo, Op::IsNotEqualTo, Op::IsGreaterThan, Op::IsLessThan, Op::IsGreaterThanOrEqualTo,
           Op::IsLessThanOrEqualTo, Op::BeginsWith, Op::Contains, Op::DoesNotBeginWith, Op::DoesNotContain};
  else
    ops = {Op::IsEqualTo, Op::IsNotEqualTo, Op::IsGreaterThan, Op::IsLessThan, Op::IsGreaterThanOrEqualTo,
           Op::IsLessThanOrEqualTo};
  // clear() and the first addItem() change the current index and would each run rightChanged on a
  // half-filled list. With the signal blocked it runs once, at the end.
  const QSignalBlocker block(operation_);
  operation_->clear();
  // The operator's value serves twice: as the number of its text and as the item data that
  // condition() turns back into an operator.
  for (Op op : ops) operation_->addItem(queryWizardText(int(op)), int(op));
  choice_->clear();
  choice_->addItems(f.choices());
  absolute_->setEnabled(!f.isText());
  caseSensitive_->setEnabled(f.isText());
  rightChanged();
}

// Brings the right side in line with the operator, the checked kind and the field. For a drop list
// field with IsEqualTo and a constant, value_ is hidden, choice_ is shown and enabled, and the
// other two entries are disabled.
void QueryElementWindow::rightChanged() {
  const auto op = QueryOperator(operation_->currentData().toInt());
  // These two operators are complete without a right side, so for them the radio buttons and the
  // entries are all disabled.
  const bool needsValue = op != QueryOperator::IsChecked && op != QueryOperator::IsNotChecked;
  const auto kind = QueryRight(right_->checkedId());
  const bool dropList = field().control == QueryField::DropList;
  for (QAbstractButton* b : right_->buttons()) b->setEnabled(needsValue);
  value_->setVisible(!dropList);
  choice_->setVisible(dropList);
  value_->setEnabled(needsValue && kind == QueryRight::ConstantValue);
  choice_->setEnabled(needsValue && kind == QueryRight::ConstantValue);
  expression_->setEnabled(needsValue && kind == QueryRight::Expression);
  otherField_->setEnabled(needsValue && kind == QueryRight::AnotherField);
}

// Loads a condition for editing. The order matters: choosing the field refills operators and
// choices through fieldChanged, so the operator and the constant can be set only after it.
void QueryElementWindow::setElement(const QueryCondition& c) {
  // MatchFixedString compares without regard to case. A name not found gives -1, which max() turns
  // into 0, the first field.
  field_->setCurrentIndex(std::max(0, field_->findData(c.field, Qt::UserRole, Qt::MatchFixedString)));
  // An operator the field does not offer falls back to the first one in the list.
  operation_->setCurrentIndex(std::max(0, operation_->findData(int(c.op))));
  right_->button(int(c.right))->setChecked(true);
  const QueryField& f = field();
  if (c.right == QueryRight::ConstantValue) {
    // The combo box is not editable, so a constant missing from the choices leaves the current
    // choice as it is. Other constants go into the entry, non-text ones formatted with the field's
    // picture; condition() reverses that with deformatPicture.
    if (f.control == QueryField::DropList)
      choice_->setCurrentText(c.constant.toText());
    else
      value_->setText(f.isText() ? c.constant.toText() : trimmed(formatPicture(c.constant, f.picture)));
  } else if (c.right == QueryRight::Expression) {
    expression_->setText(c.text);
  } else {
    otherField_->setCurrentIndex(std::max(0, otherField_->findData(c.text, Qt::UserRole, Qt::MatchFixedString)));
  }
  absolute_->setChecked(c.absoluteValues);
  caseSensitive_->setChecked(c.caseSensitive);
  // setChecked does not emit idClicked, so the entries would keep the enabled state of the
  // previous kind without this call.
  rightChanged();
}

// Reads the widgets without checking them; accept() does the checking. The constant is filled in
// whatever kind is chosen, while text carries the expression or the other field's name and stays
// empty for a constant.
QueryCondition QueryElementWindow::condition() const {
  const QueryField& f = field();
  QueryCondition c;
  c.field = f.name;
  c.textField = f.isText();
  c.op = QueryOperator(operation_->currentData().toInt());
  c.right = QueryRight(right_->checkedId());
  if (f.control == QueryField::DropList)
    c.constant = Value(choice_->currentText());
  else
    c.constant = f.isText() ? Value(value_->text()) : deformatPicture(value_->text(), f.picture);
  if (c.right == QueryRight::Expression) c.text = expression_->text().trimmed();
  if (c.right == QueryRight::AnotherField) c.text = otherField_->currentData().toString();
  // A disabled check box keeps its mark, so the field type is tested as well. Ticking absolute
  // values on a number field and then switching to a text field still yields false here.
  c.absoluteValues = !f.isText() && absolute_->isChecked();
  c.caseSensitive = f.isText() && caseSensitive_->isChecked();
  return c;
}

// Reached from OK through the virtual call. Each refusal returns before QDialog::accept, so the
// window stays open with its entries intact.
void QueryElementWindow::accept() {
  if (fields_.fields.empty()) return;
  const QueryCondition c = condition();
  const bool needsValue = c.op != QueryOperator::IsChecked && c.op != QueryOperator::IsNotChecked;
  // A drop list is exempt, because its constant comes from choice_ and value_ is hidden.
  if (needsValue && c.right == QueryRight::ConstantValue && field().control != QueryField::DropList &&
      isBlank(value_->text())) {
    messageBox(queryWizardText(QwInvalidQuery), queryWizardText(QwEnterValueHint), Icon::Exclamation);
    value_->setFocus();
    return;
  }
  if (c.right == QueryRight::Expression && c.op != QueryOperator::IsChecked && c.op != QueryOperator::IsNotChecked) {
    // The expression is parsed here only to test it; the condition keeps the text itself.
    const auto parsed = parseExpression(c.text);
    if (!parsed) {
      showInvalid(parsed.error().text());
      return;
    }
  }
  QDialog::accept();
}

// ------------------------------------------------------------------------------------------ wizard

QueryWizardWindow::QueryWizardWindow(QueryFieldsQueue& fields, const QString& queryId, const QString& filter,
                                     bool startAtSavedQueries, QWidget* parent)
    : QDialog(parent),
      fields_(fields),
      queryId_(clip(queryId)),
      steps_({{.enter = [this] { listSaved(); }, .skipped = [this] { return !savedQueriesKept(); }},
              {.enter = [this] { refreshCurrent(); }}}) {
  setObjectName(QStringLiteral("QueryWizard"));
  setWindowTitle(queryWizardText(QwQueryWizard));
  // A blank filter starts with an empty draft. When the filter equals the text of the draft kept
  // in the queue, that draft returns with its separate elements still editable; a different text
  // is taken over as a manual query.
  if (!isBlank(filter)) {
    if (clip(filter) == clip(fields.draft.filter()))
      draft_ = fields.draft;
    else
      draft_.setManual(filter);
  }
  // The baseline finish() compares against. It has to be taken after the draft is chosen, or an
  // untouched query would count as changed.
  original_ = draft_;

  // Finish stays in its place on the current query's page.
  frame_ = new WizardFrame(steps_, this, WizardFrame::FinishElsewhere::Disabled);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame_->sheet());

  // Pages are added in the order of the entries in steps_: saved queries first, current query
  // second.
  QWidget* savedPage = frame_->addPage();
  auto* savedLayout = new QHBoxLayout(savedPage);
  auto* savedLeft = new QVBoxLayout;
  savedLeft->addWidget(new QLabel(queryWizardText(QwQueries), savedPage));
  saved_ = new QListWidget(savedPage);
  saved_->setObjectName(QStringLiteral("Queries"));
  saved_->setToolTip(queryWizardText(QwQueryDescriptionTip));
  savedLeft->addWidget(saved_);
  savedLayout->addLayout(savedLeft, 1);
  auto* savedButtons = new QVBoxLayout;
  auto* newQuery = button(QStringLiteral("New"), QwNewQuery, QwNewQueryTip, savedPage);
  auto* editQuery = button(QStringLiteral("EditQuery"), QwEditQuery, QwEditQueryTip, savedPage);
  auto* removeQuery = button(QStringLiteral("RemoveQuery"), QwRemoveQuery, QwRemoveQueryTip, savedPage);
  auto* selectQuery = button(QStringLiteral("SelectQuery"), QwSelectQuery, QwSelectQueryTip, savedPage);
  auto* close = button(QStringLiteral("Close"), QwClose, QwCloseTip, savedPage);
  for (QPushButton* b : {newQuery, editQuery, removeQuery, selectQuery, close}) savedButtons->addWidget(b);
  savedButtons->addStretch();
  savedLayout->addLayout(savedButtons);

  QWidget* currentPage = frame_->addPage();
  auto* currentLayout = new QHBoxLayout(currentPage);
  auto* currentLeft = new QVBoxLayout;
  currentLeft->addWidget(new QLabel(queryWizardText(QwCurrentQuery), currentPage));
  current_ = new QListWidget(currentPage);
  current_->setObjectName(QStringLiteral("CurrentQuery"));
  currentLeft->addWidget(current_);
  auto* hint = new QLabel(
      queryWizardText(QwAddConditionsHint) + QLatin1Char('\n') + queryWizardText(QwChangeConditionsHint), currentPage);
  hint->setWordWrap(true);
  currentLeft->addWidget(hint);
  currentLayout->addLayout(currentLeft, 1);
  auto* currentButtons = new QVBoxLayout;
  auto* andButton = button(QStringLiteral("And"), QwAnd, QwAndTip, currentPage);
  auto* orButton = button(QStringLiteral("Or"), QwOr, QwOrTip, currentPage);
  change_ = button(QStringLiteral("ChangeElement"), QwChangeElement, QwChangeElementTip, currentPage);
  delete_ = button(QStringLiteral("DeleteElement"), QwDeleteElement, QwDeleteElementTip, currentPage);
  auto* manual = button(QStringLiteral("Manual"), QwManual, QwManualTip, currentPage);
  auto* back = frame_->button(WizardFrame::Back, currentPage, queryWizardText(QwBack));
  back->setToolTip(queryWizardText(QwBackTip));
  auto* finishButton = frame_->button(WizardFrame::Finish, currentPage, queryWizardText(QwFinish));
  finishButton->setToolTip(queryWizardText(QwFinishTip));
  auto* cancel = button(QStringLiteral("Cancel"), QwCancel, QwCancelTip, currentPage);
  for (QPushButton* b : {andButton, orButton, change_, delete_, manual, back, finishButton, cancel})
    currentButtons->addWidget(b);
  currentButtons->addStretch();
  currentLayout->addLayout(currentButtons);

  // Resetting the baseline and the loaded name along with the draft makes this a new query: a
  // later save asks for a new description instead of proposing the name of one edited before.
  connect(newQuery, &QPushButton::clicked, this, [this] {
    draft_.clear();
    original_ = draft_;
    loadedName_.clear();
    steps_.next();
  });
  connect(editQuery, &QPushButton::clicked, this, &QueryWizardWindow::editSaved);
  connect(removeQuery, &QPushButton::clicked, this, &QueryWizardWindow::removeSaved);
  connect(selectQuery, &QPushButton::clicked, this, &QueryWizardWindow::selectSaved);
  connect(saved_, &QListWidget::itemDoubleClicked, this, &QueryWizardWindow::selectSaved);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(andButton, &QPushButton::clicked, this, [this] { addElement(false); });
  connect(orButton, &QPushButton::clicked, this, [this] { addElement(true); });
  connect(change_, &QPushButton::clicked, this, &QueryWizardWindow::changeElement);
  connect(current_, &QListWidget::itemDoubleClicked, this, &QueryWizardWindow::changeElement);
  connect(delete_, &QPushButton::clicked, this, &QueryWizardWindow::deleteElement);
  connect(manual, &QPushButton::clicked, this, &QueryWizardWindow::manualEntry);
  connect(finishButton, &QPushButton::clicked, this, &QueryWizardWindow::finish);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Enter ends the wizard on either page, as it does wherever the wizard opens: on the saved queries by
  // running the highlighted one, on the current query by Finish (the frame makes that the default).
  connect(&steps_, &WizardSteps::stepChanged, this, [this, selectQuery] {
    if (steps_.step() == 1) selectQuery->setDefault(true);
  });

  andButton->setEnabled(!fields.fields.empty());
  orButton->setEnabled(!fields.fields.empty());
  // The functions run on entering a step use saved_, current_, change_ and delete_, so the first
  // step is chosen only after both pages are built. Step 1 needs both the caller's wish and a
  // place where queries are kept.
  steps_.goTo(startAtSavedQueries && savedQueriesKept() ? 1 : 2);
  resize(QSize(520, 300).expandedTo(sizeHint()));
}

// Saving needs both a file and an id to file the query under. The same test decides whether step 1
// is passed over and whether finish() offers to save.
bool QueryWizardWindow::savedQueriesKept() const { return !isBlank(TCQW_FileName()) && !queryId_.isEmpty(); }

void QueryWizardWindow::listSaved() {
  saved_->clear();
  saved_->addItems(SavedQueries::list(queryId_));
  // Makes the first query current, so that the buttons acting on the highlighted query have one to
  // work on.
  if (saved_->count()) saved_->setCurrentRow(0);
}

// Redraws the list from draft_ and keeps the highlighted position where it can. It must follow
// each change to the draft, since rows are used as indexes into the elements.
void QueryWizardWindow::refreshCurrent() {
  // Read before clear(), which resets the current row to -1.
  const int row = current_->currentRow();
  current_->clear();
  if (draft_.isManual()) {
    current_->addItem(draft_.filter());
  } else {
    for (size_t i = 0; i < draft_.elements().size(); ++i)
      current_->addItem(describeQueryElement(draft_.elements()[i], fields_, i == 0));
  }
  // Deleting the last of three elements leaves row 2 with a count of 2, so row 1 becomes current;
  // a first fill turns -1 into 0. The count test also keeps clamp() from getting an upper bound of
  // -1, below its lower one.
  if (current_->count()) current_->setCurrentRow(std::clamp(row, 0, current_->count() - 1));
  const bool elements = !draft_.isManual() && !draft_.elements().empty();
  // A manual query can be deleted but has no element to change, so only Delete stays enabled for
  // it. Double-clicking its row still opens the manual entry through changeElement.
  change_->setEnabled(elements);
  delete_->setEnabled(elements || draft_.isManual());
}

void QueryWizardWindow::addElement(bool orElement) {
  QueryElementWindow editor(fields_, queryWizardText(orElement ? QwNewOrCondition : QwNewAndCondition), this);
  if (editor.exec() != QDialog::Accepted) return;
  // A new element replaces a manual query rather than extending it. This comes after the editor
  // was accepted, so cancelling keeps the typed text.
  if (draft_.isManual()) draft_.clear();
  draft_.add(QueryElement{orElement, editor.condition()});
  refreshCurrent();
  // refreshCurrent went back to the former row; this moves the highlight to the last one.
  current_->setCurrentRow(current_->count() - 1);
}

void QueryWizardWindow::changeElement() {
  const int row = current_->currentRow();
  if (draft_.isManual()) {
    manualEntry();
    return;
  }
  // The row is -1 when nothing is highlighted, and it must be tested before the cast to size_t,
  // where -1 would become a huge number.
  if (row < 0 || size_t(row) >= draft_.elements().size()) return;
  // Works on a copy, so cancelling leaves the draft alone. Only the condition is replaced, which
  // keeps the element's And or Or.
  QueryElement element = draft_.elements()[size_t(row)];
  QueryElementWindow editor(fields_, queryWizardText(QwChangeElementCaption), this);
  editor.setElement(element.condition);
  if (editor.exec() != QDialog::Accepted) return;
  element.condition = editor.condition();
  draft_.change(size_t(row), element);
  refreshCurrent();
}

// A manual query is removed as a whole; otherwise only the highlighted element goes, and a row
// outside the elements changes nothing.
void QueryWizardWindow::deleteElement() {
  const int row = current_->currentRow();
  if (draft_.isManual())
    draft_.clear();
  else if (row >= 0 && size_t(row) < draft_.elements().size())
    draft_.remove(size_t(row));
  refreshCurrent();
}

// The entry opens with the current filter text, including one built from elements. Accepting it
// replaces the whole draft; cancelling changes nothing.
void QueryWizardWindow::manualEntry() {
  if (auto typed = askManual(this, draft_.filter())) {
    draft_ = *typed;
    refreshCurrent();
  }
}

void QueryWizardWindow::finish() {
  if (!draft_.valid()) {
    showInvalid();
    return;
  }
  // Saving is offered only for a changed query with some text and a place to keep it. When
  // offerToSave gives false the wizard stays open, and neither result_ nor the queue has been
  // touched.
  if (!(draft_ == original_) && !isBlank(draft_.filter()) && savedQueriesKept() && !offerToSave()) return;
  result_ = draft_.filter();
  // The caller's queue keeps the draft beside the text, so opening the wizard again with the same
  // filter brings the elements back.
  fields_.draft = draft_;
  accept();
}

// Tells finish() whether it may go on, not whether something was saved: answering No gives true. A
// cancelled description, a refused overwrite or a failed save gives false.
bool QueryWizardWindow::offerToSave() {
  if (messageBox(queryWizardText(QwSaveQuery), screenText(QwSaveQueryText), Icon::Question, ButtonYes | ButtonNo,
                 ButtonYes) != ButtonYes)
    return true;
  const bool editing = !loadedName_.isEmpty();
  const auto name = askDescription(this, editing ? QwChangeExistingQuery : QwAddNewQuery,
                                   editing ? QwChangeDescriptionPrompt : QwNewDescriptionPrompt,
                                   editing ? loadedName_ : queryWizardText(QwNewQueryName));
  if (!name) return false;
  // Saving under the loaded name replaces that query without asking. For a new query loadedName_
  // is empty, so a name already in use brings up the overwrite question, with No as its default.
  const bool other = compareFolded(*name, loadedName_) != 0;
  if (other && SavedQueries::load(queryId_, *name) &&
      messageBox(queryWizardText(QwOverwriteQuery), screenText(QwOverwriteQueryText), Icon::Question,
                 ButtonYes | ButtonNo, ButtonNo) != ButtonYes)
    return false;
  QString error;
  // A changed description saves the query under the new name; nothing in this function removes the
  // one stored under the old name.
  if (!SavedQueries::save(queryId_, SavedQuery{*name, draft_}, &error)) {
    messageBox(queryWizardText(QwSaveQuery), error, Icon::Exclamation);
    return false;
  }
  loadedName_ = *name;
  original_ = draft_;
  return true;
}

// Loads the query afresh by the text of the highlighted row. It gives nothing when no row is
// highlighted or the load finds none, and the callers then return without a message.
std::optional<SavedQuery> QueryWizardWindow::selectedSaved() {
  const QListWidgetItem* item = saved_->currentItem();
  if (!item) return std::nullopt;
  return SavedQueries::load(queryId_, item->text());
}

void QueryWizardWindow::selectSaved() {
  const auto q = selectedSaved();
  if (!q) return;
  // A query run directly must both still fit the fields and be valid, because it skips the
  // current-query page where it could be changed.
  if (!SavedQueries::stillValid(q->draft, fields_) || !q->draft.valid()) {
    messageBox(queryWizardText(QwSavedQueryNoLongerValid), screenText(QwSavedQueryNoLongerValidText),
               Icon::Exclamation);
    return;
  }
  result_ = q->draft.filter();
  fields_.draft = q->draft;
  accept();
}

void QueryWizardWindow::editSaved() {
  const auto q = selectedSaved();
  if (!q) return;
  // Unlike selectSaved, this only warns: the query is still opened on the current-query page.
  if (!SavedQueries::stillValid(q->draft, fields_))
    messageBox(queryWizardText(QwQueryNoLongerValid), screenText(QwQueryNoLongerValidText), Icon::Exclamation);
  draft_ = q->draft;
  // The loaded state is the baseline, so finishing without a change does not offer to save.
  original_ = draft_;
  loadedName_ = q->description;
  steps_.next();
}

void QueryWizardWindow::removeSaved() {
  const QListWidgetItem* item = saved_->currentItem();
  if (!item) return;
  const QString name = item->text();
  if (messageBox(queryWizardText(QwDeleteSavedQuery), name, Icon::Question, ButtonYes | ButtonNo, ButtonNo) ==
      ButtonYes)
    SavedQueries::remove(queryId_, name);
  // Runs after either answer, so the highlight returns to the first query even when nothing was
  // removed.
  listSaved();
}

// Gives true only when the user finished or selected a query. On a cancel both filter and the
// draft in fields stay as they were, since the window writes the draft only just before accepting.
bool TC_QWIZARD(QueryFieldsQueue& fields, const QString& queryId, QString& filter, int startAtSavedQueries) {
  QueryWizardWindow window(fields, queryId, filter, startAtSavedQueries != 0, QApplication::activeWindow());
  if (window.exec() != QDialog::Accepted) return false;
  filter = window.filter();
  return true;
}

}  // namespace rt
