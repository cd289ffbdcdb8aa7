// "Field picture format": the picture editor's window.
#include "designer/PictureEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include "designer/DesignerDialogs.h"
#include "designer/DesignerTexts.h"
#include "designer/RecordTextEntry.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Text.h"

namespace bandlay {

namespace {

using Type = PictureChoices::Type;

QString text(const char* key) { return DesignerText(QLatin1String(key)); }

// The keys must stand in the order of the enum they offer: an item's index is cast straight to an
// enumerator when chosen, and back to an index in redisplay().
QComboBox* choiceList(QWidget* parent, const char* name, std::initializer_list<const char*> keys) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  for (const char* k : keys) box->addItem(text(k));
  return box;
}

// Edits a PictureChoices that belongs to the caller and must outlive the window. Each edit handler
// changes the choices first and then calls redisplay(), which loads the controls from them again.
// Changes reach the choices at once, before OK is pressed; the response tells the caller whether
// to use them.
class PictureEditorWindow : public rt::Window {
 public:
  explicit PictureEditorWindow(PictureChoices& choices) : Window(QStringLiteral("PictureEditor")), c_(choices) {
    setWindowTitle(text("PictureWindowCaption"));
    setHelpTopic(QStringLiteral("Picture editor"));
    setFixedDesignSize(250, 178);

    place(new QLabel(text("PictureTypePrompt"), this), 6, 6, 60, 10);
    type_ = choiceList(this, "PictureType", {"PictureTypeString", "PictureTypeNumeric", "PictureTypeDate",
                                             "PictureTypeTime", "PictureTypeManual"});
    place(type_, 70, 4, 80, 12);

    pages_ = new QStackedWidget(this);
    place(pages_, 4, 20, 242, 100);
    // The build order fixes the page numbers: redisplay() uses the Type value as index into the
    // stack, so String must be page 0 and Manual page 4.
    buildStringPage();
    buildNumericPage();
    buildListPage(QStringLiteral("DatePage"), "PictureDateFormatPrompt", dates_, PictureChoices::DateRows,
                  &PictureChoices::dateFormat);
    buildListPage(QStringLiteral("TimePage"), "PictureTimeFormatPrompt", times_, PictureChoices::TimeRows,
                  &PictureChoices::timeFormat);
    buildManualPage();

    // Shared by dates and times (and blank when zero by numbers too), so they lie outside the pages.
    separatorLabel_ = new QLabel(text("PictureSeparatorPrompt"), this);
    // The stack covers x 4 to 246 and y 20 to 120, the area of these controls too. They are made
    // after it because Qt puts a newer sibling on top; made earlier, they would lie behind the
    // pages.
    place(separatorLabel_, 150, 22, 90, 10);
    separators_ = new QListWidget(this);
    separators_->setObjectName(QStringLiteral("Separator"));
    for (int s = 0; s < 5; ++s) separators_->addItem(PictureChoices::separatorName(PictureChoices::Separator(s)));
    place(separators_, 150, 34, 90, 50);
    leadingZero_ = new QCheckBox(text("PictureLeadingZero"), this);
    leadingZero_->setObjectName(QStringLiteral("LeadingZero"));
    place(leadingZero_, 150, 88, 90, 10);
    blank_ = new QCheckBox(text("PictureBlankWhenZero"), this);
    blank_->setObjectName(QStringLiteral("BlankWhenZero"));
    place(blank_, 150, 102, 90, 10);

    pictureLabel_ = new QLabel(text("PictureText"), this);
    place(pictureLabel_, 6, 126, 50, 10);
    picture_ = new QLineEdit(this);
    picture_->setObjectName(QStringLiteral("Picture"));
    picture_->setReadOnly(true);
    place(picture_, 60, 124, 186, 12);
    place(new QLabel(text("PictureExample"), this), 6, 142, 50, 10);
    example_ = new QLineEdit(this);
    example_->setObjectName(QStringLiteral("Example"));
    example_->setReadOnly(true);
    place(example_, 60, 140, 186, 12);

    auto* ok = DesignerButton(this, "TextButtonOk", "OK", "TipButtonOk", "Accept", "OK");
    auto* cancel = DesignerButton(this, "TextButtonCancel", "Cancel", "TipButtonCancel", "Cancel", "Cancel");
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    place(ok, 90, 160, 48, 14), place(cancel, 144, 160, 48, 14), place(help, 198, 160, 48, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCompleted); accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCancelled); reject(); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });

    // activated comes only from the user's choice, not from setCurrentIndex(). Picking the current
    // type again runs changeType() as well.
    connect(type_, &QComboBox::activated, this, [this](int i) { c_.changeType(Type(i)); redisplay(); });
    connectEdits();
    dates_->installEventFilter(this);
    times_->installEventFilter(this);
    redisplay();
    type_->setFocus();
  }

 protected:
  // Ctrl+PgUp and Ctrl+PgDn go to the first and the last format.
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* list = qobject_cast<QListWidget*>(o);
    if ((o == dates_ || o == times_) && e->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(e);
      if (key->modifiers() & Qt::ControlModifier && (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
        // Setting the row sends currentRowChanged, so the picture is rebuilt as after a click.
        // With the 16 date formats PgDn goes to row 15. Returning true keeps the key from the
        // list's own paging.
        list->setCurrentRow(key->key() == Qt::Key_PageUp ? 0 : list->count() - 1);
        return true;
      }
    }
    return Window::eventFilter(o, e);
  }

 private:
  QSpinBox* spin(QWidget* page, const char* name, int max) {
    auto* s = new QSpinBox(page);
    s->setObjectName(QLatin1String(name));
    // The minimum hangs on the first letter of the name: "Places" may be 0, "StringSize" and
    // "NumberSize" start at 1. Another name beginning with P would get 0 too.
    s->setRange(name[0] == 'P' ? 0 : 1, max);
    return s;
  }
  // A labelled control on a page, in dialog units of the window.
  void row(QWidget* page, const char* prompt, QWidget* control, int x, int y, int w = 80) {
    auto* label = new QLabel(text(prompt), page);
    placeOnPage(label, x, y + 2, 56, 10);
    placeOnPage(control, x + 58, y, w, 12);
    // Keeps the prompt of the grouping list so that redisplay() can hide both together. The list
    // must therefore exist before its row is laid out.
    if (control == grouping_) groupingLabel_ = label;
  }
  void placeOnPage(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(units().toPixels(QRect(x, y, width, height)));
  }
  QWidget* page(const QString& name) {
    auto* p = new QWidget(pages_);
    p->setObjectName(name);
    pages_->addWidget(p);
    return p;
  }

  void buildStringPage() {
    QWidget* p = page(QStringLiteral("StringPage"));
    stringSize_ = spin(p, "StringSize", 255);
    row(p, "PictureSizePrompt", stringSize_, 2, 2, 40);
  }
  void buildNumericPage() {
    QWidget* p = page(QStringLiteral("NumericPage"));
    prefix_ = new QLineEdit(p), prefix_->setObjectName(QStringLiteral("Prefix")), prefix_->setMaxLength(20);
    HoldRecordText(prefix_);
    sign_ = choiceList(p, "Sign", {"PictureSignNone", "PictureSignLeading", "PictureSignTrailing"});
    filling_ = choiceList(p, "Filling", {"PictureFillNone", "PictureFillSpace", "PictureFillAsterisk", "PictureFillZero"});
    numberSize_ = spin(p, "NumberSize", 255);
    grouping_ = choiceList(p, "Grouping", {"PictureGroupDefault", "PictureGroupPeriod", "PictureGroupSpace",
                                           "PictureGroupHyphen"});
    decimal_ = choiceList(p, "DecimalPoint", {"PictureDecimalPtNone", "PictureDecimalPtPeriod", "PictureDecimalPtComma"});
    places_ = spin(p, "Places", 99);
    suffix_ = new QLineEdit(p), suffix_->setObjectName(QStringLiteral("Suffix")), suffix_->setMaxLength(20);
    HoldRecordText(suffix_);
    row(p, "PicturePrefixPrompt", prefix_, 2, 2);
    row(p, "PictureSignText", sign_, 2, 16);
    row(p, "PictureFillingPrompt", filling_, 2, 30);
    row(p, "PictureSizePrompt", numberSize_, 2, 44, 40);
    row(p, "PictureGroupingPrompt", grouping_, 2, 58);
    row(p, "PictureDecimalPtPrompt", decimal_, 2, 72);
    row(p, "PicturePlacesPrompt", places_, 2, 86, 40);
    row(p, "PictureSuffixPrompt", suffix_, 144, 2, 40);
  }
  // list refers to the member itself, which is set here and not read before. Rows count from 1 in
  // a picture but from 0 in the list, so format(1) becomes list row 0.
  void buildListPage(const QString& name, const char* prompt, QListWidget*& list, int rows, QString (*format)(int)) {
    QWidget* p = page(name);
    auto* label = new QLabel(text(prompt), p);
    placeOnPage(label, 2, 2, 120, 10);
    list = new QListWidget(p);
    list->setObjectName(name.left(4) + QStringLiteral("Format"));
    for (int r = 1; r <= rows; ++r) list->addItem(format(r));
    placeOnPage(list, 2, 14, 130, 84);
  }
  void buildManualPage() {
    QWidget* p = page(QStringLiteral("ManualPage"));
    manual_ = new QLineEdit(p);
    HoldRecordText(manual_);
    manual_->setObjectName(QStringLiteral("ManualPicture"));
    manual_->setMaxLength(PictureChoices::MaxLength);
    row(p, "PictureText", manual_, 2, 2, 170);
  }

  void connectEdits() {
    // Turns a setter into a slot: store the value, write picture and example again, show the
    // result. The value is auto because the signals carry int, bool or QString.
    auto rebuild = [this](auto set) {
      return [this, set](auto value) {
        set(value);
        c_.build();
        redisplay();
      };
    };
    // The String and Numeric pages have a spin box each but share one size, so a change in either
    // shows in both.
    auto sizeChanged = rebuild([this](int v) { c_.size = v; });
    connect(stringSize_, &QSpinBox::valueChanged, this, sizeChanged);
    connect(numberSize_, &QSpinBox::valueChanged, this, sizeChanged);
    connect(places_, &QSpinBox::valueChanged, this, rebuild([this](int v) { c_.places = v; }));
    // textEdited is sent for typing but not for setText(), so prefix and suffix need no blocker in
    // redisplay().
    connect(prefix_, &QLineEdit::textEdited, this, rebuild([this](const QString& v) { c_.prefix = v; }));
    connect(suffix_, &QLineEdit::textEdited, this, rebuild([this](const QString& v) { c_.suffix = v; }));
    connect(sign_, &QComboBox::activated, this, rebuild([this](int v) { c_.sign = PictureChoices::Sign(v); }));
    connect(grouping_, &QComboBox::activated, this, rebuild([this](int v) { c_.grouping = PictureChoices::Grouping(v); }));
    connect(decimal_, &QComboBox::activated, this, rebuild([this](int v) { c_.decimal = PictureChoices::Decimal(v); }));
    connect(blank_, &QCheckBox::toggled, this, rebuild([this](bool v) { c_.blankWhenZero = v; }));
    connect(leadingZero_, &QCheckBox::toggled, this, rebuild([this](bool v) { c_.leadingZero = v; }));
    // List rows count from 0, dateRow and timeRow from 1; redisplay() takes the 1 off again.
    connect(dates_, &QListWidget::currentRowChanged, this, rebuild([this](int r) { c_.dateRow = r + 1; }));
    connect(times_, &QListWidget::currentRowChanged, this, rebuild([this](int r) { c_.timeRow = r + 1; }));
    connect(separators_, &QListWidget::currentRowChanged, this,
            rebuild([this](int r) { c_.separator = PictureChoices::Separator(r); }));
    // Goes through setFilling() instead of setting the field, because a filling also decides about
    // the grouping.
    connect(filling_, &QComboBox::activated, this, [this](int v) {
      c_.setFilling(PictureChoices::Fill(v));
      redisplay();
    });
    // Taken over only on Enter or when the field loses the focus, so a half-typed picture is not
    // read at each key.
    connect(manual_, &QLineEdit::editingFinished, this, [this] {
      c_.setManualPicture(manual_->text());
      redisplay();
    });
  }

  // Shows the choices: the page of the type in front, the elements the type uses, the picture and example.
  void redisplay() {
    // Without the blockers, setting a control would call its handler, which builds and enters
    // redisplay() again while later controls still show old values. They hold until the function
    // returns.
    const QSignalBlocker b1(type_), b2(stringSize_), b3(numberSize_), b4(places_), b5(sign_), b6(filling_),
        b7(grouping_), b8(decimal_), b9(blank_), b10(leadingZero_), b11(dates_), b12(times_), b13(separators_);
    const Type t = c_.type;
    type_->setCurrentIndex(int(t));
    pages_->setCurrentIndex(int(t));
    stringSize_->setValue(c_.size), numberSize_->setValue(c_.size), places_->setValue(c_.places);
    // setText() moves the cursor to the end, so it is called only when the text differs; someone
    // typing in the middle of a prefix would otherwise lose their place.
    if (prefix_->text() != c_.prefix) prefix_->setText(c_.prefix);
    if (suffix_->text() != c_.suffix) suffix_->setText(c_.suffix);
    sign_->setCurrentIndex(int(c_.sign)), filling_->setCurrentIndex(int(c_.filling));
    grouping_->setCurrentIndex(int(c_.grouping)), decimal_->setCurrentIndex(int(c_.decimal));
    const bool grouped = c_.filling == PictureChoices::Fill::None;
    grouping_->setVisible(grouped), groupingLabel_->setVisible(grouped);
    blank_->setChecked(c_.blankWhenZero), leadingZero_->setChecked(c_.leadingZero);
    dates_->setCurrentRow(c_.dateRow - 1), times_->setCurrentRow(c_.timeRow - 1);
    separators_->setCurrentRow(int(c_.separator));

    const bool dated = t == Type::Date || t == Type::Time;
    separatorLabel_->setVisible(dated), separators_->setVisible(dated), leadingZero_->setVisible(dated);
    blank_->setVisible(dated || t == Type::Numeric);
    pictureLabel_->setVisible(t != Type::Manual), picture_->setVisible(t != Type::Manual);
    picture_->setText(c_.picture());
    // While the user is in the field its text is left as typed, even if the choices already hold
    // the picture in another form.
    if (t == Type::Manual && !manual_->hasFocus()) manual_->setText(c_.picture());
    example_->setText(c_.example());
  }

  PictureChoices& c_;
  QComboBox* type_;
  QStackedWidget* pages_;
  QSpinBox *stringSize_, *numberSize_, *places_;
  QLineEdit *prefix_, *suffix_, *manual_, *picture_, *example_;
  // grouping_ starts as null because row() compares its control with it already for the String
  // page, before the Numeric page creates the list.
  QComboBox *sign_, *filling_, *grouping_ = nullptr, *decimal_;
  QLabel *groupingLabel_ = nullptr, *separatorLabel_, *pictureLabel_;
  QListWidget *dates_, *times_, *separators_;
  QCheckBox *blank_, *leadingZero_;
};

// Brings the example to the caller's length: "10/31/59" gets two blanks for a length of 10 and
// becomes "10/31" for 5. The max keeps a negative length out of the padding.
QString fitted(const QString& example, int length) {
  return rt::cut(example, length).leftJustified(std::max(length, 0), QLatin1Char(' '));
}

// Initialising this constant registers the editor, with no call needed elsewhere; the comma
// expression drops the result of the call and yields true.
[[maybe_unused]] const bool installed = (setPictureEditor(PictureEditor), true);

}  // namespace

QString PictureEditor(const QString& picture, int exampleLength, QString& example, bool silent) {
  PictureChoices c;
  c.open(picture);
  // A silent call skips the window by short circuit. Any response but Completed leaves here,
  // before example is written. The edits sit in the local c and go with it, so the picture comes
  // back as handed in, not in normal form.
  if (!silent && rt::openWindow<PictureEditorWindow>(rt::Invocation::Called, c) != rt::ResponseCompleted)
    return rt::cut(picture, PictureChoices::MaxLength);
  example = fitted(c.example(), exampleLength);
  return c.picture();
}

}  // namespace bandlay
