/*
 * Builds the list window and the record form for paper formats, and offers the delete and update
 * calls for their table. The list definition names PaperFormatForm as its form, so the two windows
 * meet through the request code and the shared R_P buffer. Each path that builds a definition or
 * opens the form registers that buffer first. Scale and orientation are stored as the words shown
 * in their drop-down lists, so the start values of a new format have to match those words.
 */
#include "designer/PaperFormats.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include "foundation/BrowseWindow.h"
#include "foundation/RecordFormWindow.h"
#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "foundation/ReferentialIntegrity.h"
#include "foundation/Tables.h"
#include "runtime/ui/Keys.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {
const QString HelpTopic = QStringLiteral("Maintaining Paper formats");

QString text(const char* key) { return rt::clip(DesignerText(QString::fromLatin1(key))); }

// A button text as a window caption: its mnemonic marks are for buttons only.
QString caption(const char* key) {
  // "&New" becomes "New", and a doubled mark is reduced to one, so "A && B" becomes "A & B".
  QString t = text(key);
  t.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
  return t;
}

// The static local makes the registration run once, however often the definitions are built, so
// each entry point can call this without asking whether another already has.
void registerBuffer() {
  static const bool done = [] {
    tvp::RegisterRecordBuffer(R_Pformats, [] () -> rt::Record& { return R_P(); });
    return true;
  }();
  (void)done;
}

// The list's buttons take their texts and tips from the designer texts.
void labelButtons(QWidget& window) {
  // Each row pairs a button's object name with the key of its text, then with the key of its tip.
  // A button the window does not have is skipped.
  const std::pair<const char*, const char*> buttons[][2] = {
      {{"Insert", "TextButtonNew"}, {"Insert", "TipButtonNew"}},
      {{"Change", "TextButtonChange"}, {"Change", "TipButtonChange"}},
      {{"Delete", "TextButtonDelete"}, {"Delete", "TipButtonDelete"}},
      {{"Select", "TextButtonSelect"}, {"Select", "TipButtonSelect"}},
      {{"Close", "TextButtonClose"}, {"Close", "TipButtonClose"}}};
  for (const auto& b : buttons)
    if (auto* button = window.findChild<QPushButton*>(QString::fromLatin1(b[0].first))) {
      button->setText(text(b[0].second));
      button->setToolTip(text(b[1].second));
    }
}

// A drop-down list bound to a text field of the form's record: a choice is written at once, and the
// list shows the field when it appears and whenever the form redisplays.
class ChoiceList : public QComboBox {
 public:
  // Keeps a reference to the window and asks it for the record on each access, so the list must
  // not outlive the window. The field name doubles as the object name.
  ChoiceList(tvp::RecordFormWindow& w, const QString& field, const QStringList& choices, QWidget* parent)
      : QComboBox(parent), window_(w), field_(field) {
    setObjectName(field);
    addItems(choices);
    // The activated signal comes from the user's choice only, not from setCurrentText, so showing
    // a field never writes it back to the record.
    connect(this, &QComboBox::activated, this, [this] { window_.form().record().set(field_, rt::Value(currentText())); });
    connect(&w.form(), &tvp::RecordForm::redisplay, this, &ChoiceList::showField);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    showField();
    QComboBox::showEvent(event);
  }

 private:
  void showField() {
    const QString value = window_.form().record().get(field_).toText();
    // A stored value outside the choices is added as an entry of its own. Without it
    // setCurrentText would find no match in this non-editable list and leave the previous choice
    // showing, as if it were the stored value. The search is case-sensitive, so "portrait" would
    // be added beside "Portrait".
    if (findText(value) < 0) addItem(value);
    setCurrentText(value);
  }
  tvp::RecordFormWindow& window_;
  QString field_;
};

}  // namespace

tvp::BrowseDefinition PaperFormatsDefinition() {
  registerBuffer();
  tvp::BrowseDefinition d;
  d.procedure = QStringLiteral("PaperFormatsBrowse");
  d.title = text("PaperFormatWindowCaption");
  d.helpTopic = HelpTopic;
  d.main = &R_Pformats;
  // The heading is set between the tildes. The 40 characters of the column are also the length
  // given for the thumb key below and for the name entry in the form.
  d.format = QStringLiteral("80L(1)|~") + text("PaperFormatBrowseHeaderText") + QStringLiteral("~@s40@");
  d.fields = {{QStringLiteral("R_P:FormatName"), {}}};
  tvp::BrowseSort byName;
  byName.tab = text("PaperFormatOrderText");
  byName.key = QStringLiteral("R_P:FormatKey");
  byName.locator = tvp::LocatorKind::Step;
  byName.locatorField = QStringLiteral("R_P:FormatName");
  byName.thumbField = QStringLiteral("R_P:FormatName");
  byName.thumbKeyLength = 40;
  byName.thumbFlags = tvp::ThumbLetters;
  d.sorts = {byName};
  d.keepPosition = false;
  // The form's response is dropped here; the hook itself returns nothing.
  d.formHook = [] { PaperFormatForm(); };
  // Button captions keep their mnemonic marks, so text() is used and not caption().
  d.insertCaption = text("TextButtonNew");
  d.closeCaption = text("TextButtonClose");
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"), QStringLiteral("-"),
             QStringLiteral("Select")};
  d.designSize = QSize(160, 150);
  d.minimumSize = QSize(160, 150);
  return d;
}

int PaperFormatsBrowse(rt::Invocation how) {
  // On the heap because the window may have to outlive this call: a Called window is deleted below
  // once it has run, any other is left in existence.
  auto* w = new tvp::BrowseWindow(PaperFormatsDefinition());
  // Has to follow the construction, since it looks for buttons that already exist, and comes
  // before run so that they first appear with their own texts.
  labelButtons(*w);
  // Started from the designer, which is a window of its own, not one inside the host's frame.
  w->setTopLevel(true);
  const int result = w->run(how);
  if (how == rt::Invocation::Called) delete w;
  return result;
}

tvp::FormDefinition PaperFormatFormDefinition() {
  registerBuffer();
  tvp::FormDefinition d;
  d.procedure = QStringLiteral("PaperFormatForm");
  d.table = &R_Pformats;
  // These captions are not button texts, so the mnemonic marks are taken out.
  d.insertCaption = caption("TextButtonNew");
  d.changeCaption = caption("TextButtonChange");
  d.uniqueKeys = {{QStringLiteral("R_P:FormatKey"), QStringLiteral("Format order")}};
  d.recallKey = rt::key::CtrlApostrophe;
  // The field names are repeated in PaperFormatForm, where the entries and drop-down lists are
  // created, so a renamed field has to change in both places.
  d.controls = {{QStringLiteral("R_P:FormatName"), QStringLiteral("R_P:FormatName"), QStringLiteral("@s40"), {}},
                {QStringLiteral("R_P:PaperScale"), QStringLiteral("R_P:PaperScale"), QStringLiteral("@s20"), {}},
                {QStringLiteral("R_P:PaperOrientation"), QStringLiteral("R_P:PaperOrientation"), QStringLiteral("@s20"), {}},
                {QStringLiteral("R_P:PaperWidth"), QStringLiteral("R_P:PaperWidth"), QStringLiteral("@n_6b"), {}},
                {QStringLiteral("R_P:PaperHeight"), QStringLiteral("R_P:PaperHeight"), QStringLiteral("@n_6b"), {}}};
  return d;
}

void PaperFormatRecordForm::prepareInsert() {
  // The cast holds because the form's definition names R_Pformats, whose registered buffer is R_P.
  R_PformatsRecord& r = static_cast<R_PformatsRecord&>(record());
  // Taken from the same text key as the first choice of the scale list, so ChoiceList finds it
  // there and adds no extra entry. The orientation below likewise repeats a choice word for word.
  r.PaperScale = text("PaperFormatScaleThous");
  r.PaperOrientation = "Portrait";
}

int PaperFormatForm() {
  registerBuffer();
  // The window is a local object: it exists only while runForm runs, and the response is all that
  // remains. The factory is handed the request and makes the form that fills in a new record.
  tvp::RecordFormWindow w(QStringLiteral("PaperFormatForm"),
                          [](int request) { return std::make_unique<PaperFormatRecordForm>(request); });
  w.setWindowTitle(QStringLiteral("Paper format definition"));
  w.setHelpTopic(HelpTopic);
  w.setDesignSize(200, 136);
  auto* tabs = new QTabWidget(&w);
  tabs->setObjectName(QStringLiteral("Sheet"));
  w.place(tabs, 4, 4, 192, 110);
  auto* page = new QWidget;
  tabs->addTab(page, text("TabGeneral"));

  QLineEdit* name = w.entry(QStringLiteral("R_P:FormatName"), 64, 6, 120, 10, page);
  name->setToolTip(QStringLiteral("Paper format name"));
  w.prompt(text("PaperFormatNamePrompt"), name, 6, 7);
  // The chosen words themselves go into the record. If the designer texts change, formats stored
  // earlier keep the old word, which ChoiceList then shows as an additional entry.
  auto* scale = new ChoiceList(w, QStringLiteral("R_P:PaperScale"), {text("PaperFormatScaleThous"), text("PaperFormatScaleMM")}, page);
  scale->setToolTip(QStringLiteral("Scale (1/1000 inch or Milimeter)"));
  w.place(scale, 64, 20, 80, 12);
  w.prompt(text("PaperFormatScalePrompt"), scale, 6, 22);
  auto* orientation = new ChoiceList(w, QStringLiteral("R_P:PaperOrientation"), {"Portrait", "Landscape"}, page);
  w.place(orientation, 64, 36, 80, 12);
  w.prompt(text("PaperFormatOrientPrompt"), orientation, 6, 38);

  auto* size = new QGroupBox(text("PaperFormatPaperSizeText"), page);
  size->setObjectName(QStringLiteral("PaperSize"));
  w.place(size, 6, 52, 176, 40);
  // A child of the group box, so its place counts from the box's corner and not from the page's.
  QLineEdit* width = w.entry(QStringLiteral("R_P:PaperWidth"), 40, 18, 40, 10, size);
  width->setToolTip(QStringLiteral("Paper width"));
  w.prompt(text("PromptWidth"), width, 6, 19);
  QLineEdit* height = w.entry(QStringLiteral("R_P:PaperHeight"), 128, 18, 40, 10, size);
  height->setToolTip(QStringLiteral("Paper height"));
  w.prompt(text("PromptHeight"), height, 90, 19);

  w.okButton(54, 118, 45, 14)->setToolTip(QStringLiteral("Accept"));
  w.cancelButton(102, 118, 45, 14);
  QPushButton* help = w.helpButton(150, 118, 45, 14);
  help->setText(text("TextButtonHelp"));
  help->setToolTip(text("TipButtonHelp"));
  return w.runForm();
}

void RegisterPaperFormats() {
  // The procedure registered here returns nothing, so the browse result is dropped.
  rt::Procedures::add(QStringLiteral("PaperFormatsBrowse"), [](rt::Invocation how) { PaperFormatsBrowse(how); });
}

int RIDeleteR_Pformats() { return tvp::RIDelete(R_Pformats); }

int RIUpdateR_Pformats() {
  tvp::RIKeySnapshot snapshot = tvp::RISaveKey(R_Pformats);
  // The snapshot is taken first because RIUpdate needs it; its result code is passed on unchanged.
  return tvp::RIUpdate(snapshot, true);
}

}  // namespace bandlay
