#include "designer/PictureEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "designer/DesignerTexts.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Text.h"

namespace bandlay {
namespace {

QString text(const char* key) { return rt::clip(DesignerText(QString::fromLatin1(key))); }

QComboBox* choices(QWidget* parent, const char* name, std::initializer_list<const char*> keys) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  for (const char* k : keys) c->addItem(text(k));
  return c;
}

QSpinBox* spin(QWidget* parent, const char* name, int from, int to) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(from, to);
  return s;
}

// The window over one set of picture elements: every change of a control builds picture and example again.
class PictureEditorWindow : public rt::Window {
 public:
  explicit PictureEditorWindow(PictureElements& e) : rt::Window(QStringLiteral("PictureEditor")), e_(e) {
    setWindowTitle(text("PictureWindowCaption"));
    setHelpTopic(QStringLiteral("Picture editor"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    type_ = choices(this, "Type", {"PictureTypeString", "PictureTypeNumeric", "PictureTypeDate", "PictureTypeTime", "PictureTypeManual"});
    top->addRow(text("PictureTypePrompt"), type_);
    layout->addLayout(top);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);

    auto* string = new QWidget;
    auto* sf = new QFormLayout(string);
    stringSize_ = spin(string, "StringSize", 1, 255);
    sf->addRow(text("PictureSizePrompt"), stringSize_);
    pages_->addWidget(string);

    auto* number = new QWidget;
    auto* nf = new QFormLayout(number);
    prefix_ = new QLineEdit(number);
    prefix_->setObjectName(QStringLiteral("Prefix"));
    prefix_->setMaxLength(20);
    sign_ = choices(number, "Sign", {"PictureSignNone", "PictureSignLeading", "PictureSignTrailing"});
    fill_ = choices(number, "Filling", {"PictureFillNone", "PictureFillSpace", "PictureFillAsterisk", "PictureFillZero"});
    numberSize_ = spin(number, "Size", 1, 255);
    grouping_ = choices(number, "Grouping", {"PictureGroupDefault", "PictureGroupPeriod", "PictureGroupSpace", "PictureGroupHyphen"});
    groupingLabel_ = new QLabel(text("PictureGroupingPrompt"), number);
    decimal_ = choices(number, "DecimalPoint", {"PictureDecimalPtNone", "PictureDecimalPtPeriod", "PictureDecimalPtComma"});
    places_ = spin(number, "Places", 0, 99);
    suffix_ = new QLineEdit(number);
    suffix_->setObjectName(QStringLiteral("Suffix"));
    suffix_->setMaxLength(20);
    numberBlank_ = new QCheckBox(text("PictureBlankWhenZero"), number);
    numberBlank_->setObjectName(QStringLiteral("BlankWhenZero"));
    nf->addRow(text("PicturePrefixPrompt"), prefix_);
    nf->addRow(text("PictureSignText"), sign_);
    nf->addRow(text("PictureFillingPrompt"), fill_);
    nf->addRow(text("PictureSizePrompt"), numberSize_);
    nf->addRow(groupingLabel_, grouping_);
    nf->addRow(text("PictureDecimalPtPrompt"), decimal_);
    nf->addRow(text("PicturePlacesPrompt"), places_);
    nf->addRow(text("PictureSuffixPrompt"), suffix_);
    nf->addRow(numberBlank_);
    pages_->addWidget(number);

    for (bool date : {true, false}) {
      auto* page = new QWidget;
      auto* f = new QFormLayout(page);
      auto* list = new QListWidget(page);
      list->setObjectName(date ? QStringLiteral("DateFormats") : QStringLiteral("TimeFormats"));
      const int rows = date ? PictureElements::DateRows : PictureElements::TimeRows;
      for (int r = 1; r <= rows; ++r) list->addItem(date ? PictureElements::dateFormat(r) : PictureElements::timeFormat(r));
      auto* sep = choices(page, date ? "DateSeparator" : "TimeSeparator",
                          {"PictureTimeSepDefault", "PictureTimeSepPeriod", "PictureTimeSepDash", "PictureTimeSepSpace", "PictureTimeSepComma"});
      auto* zero = new QCheckBox(text("PictureLeadingZero"), page);
      zero->setObjectName(QStringLiteral("LeadingZero"));
      auto* blank = new QCheckBox(text("PictureBlankWhenZero"), page);
      blank->setObjectName(QStringLiteral("BlankWhenZero"));
      f->addRow(date ? text("PictureDateFormatPrompt") : text("PictureTimeFormatPrompt"), list);
      f->addRow(text("PictureSeparatorPrompt"), sep);
      f->addRow(zero);
      f->addRow(blank);
      (date ? dateList_ : timeList_) = list;
      (date ? dateSep_ : timeSep_) = sep;
      (date ? dateZero_ : timeZero_) = zero;
      (date ? dateBlank_ : timeBlank_) = blank;
      pages_->addWidget(page);
    }

    auto* manual = new QWidget;
    auto* mf = new QFormLayout(manual);
    manual_ = new QLineEdit(manual);
    manual_->setObjectName(QStringLiteral("ManualPicture"));
    manual_->setMaxLength(PictureElements::MaxPicture);
    mf->addRow(text("PictureText"), manual_);
    pages_->addWidget(manual);

    auto* shown = new QFormLayout;
    picture_ = new QLineEdit(this);
    picture_->setObjectName(QStringLiteral("Picture"));
    picture_->setReadOnly(true);
    example_ = new QLineEdit(this);
    example_->setObjectName(QStringLiteral("Example"));
    example_->setReadOnly(true);
    shown->addRow(text("PictureText"), picture_);
    shown->addRow(text("PictureExample"), example_);
    layout->addLayout(shown);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(rt::clip(DesignerText(QStringLiteral("TextButtonOk"))), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setToolTip(rt::clip(DesignerText(QStringLiteral("TipButtonOk"))));
    auto* cancel = new QPushButton(rt::clip(DesignerText(QStringLiteral("TextButtonCancel"))), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setToolTip(rt::clip(DesignerText(QStringLiteral("TipButtonCancel"))));
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    for (QPushButton* b : {ok, cancel, help}) {
      b->setAutoDefault(false);
      buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
      setResponse(rt::ResponseCompleted);
      done(QDialog::Accepted);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    setResponse(rt::ResponseCancelled);
    show(false);
    wire();
  }

 private:
  void wire() {
    connect(type_, &QComboBox::activated, this, [this](int i) {
      e_.changeType(PictureElements::Type(i));
      show(false);
    });
    const auto rebuild = [this](auto&& change) {
      return [this, change](auto&&...) {
        if (showing_) return;
        change();
        e_.build();
        show(true);
      };
    };
    connect(stringSize_, &QSpinBox::valueChanged, this, rebuild([this] { e_.size = stringSize_->value(); }));
    connect(numberSize_, &QSpinBox::valueChanged, this, rebuild([this] { e_.size = numberSize_->value(); }));
    connect(places_, &QSpinBox::valueChanged, this, rebuild([this] { e_.places = places_->value(); }));
    connect(prefix_, &QLineEdit::textEdited, this, rebuild([this] { e_.prefix = prefix_->text(); }));
    connect(suffix_, &QLineEdit::textEdited, this, rebuild([this] { e_.suffix = suffix_->text(); }));
    connect(sign_, &QComboBox::activated, this, rebuild([this] { e_.sign = PictureElements::Sign(sign_->currentIndex()); }));
    connect(fill_, &QComboBox::activated, this, rebuild([this] {
              e_.fill = PictureElements::Fill(fill_->currentIndex());
              if (e_.fill != PictureElements::Fill::None) e_.grouping = PictureElements::Grouping::Default;
            }));
    connect(grouping_, &QComboBox::activated, this, rebuild([this] { e_.grouping = PictureElements::Grouping(grouping_->currentIndex()); }));
    connect(decimal_, &QComboBox::activated, this, rebuild([this] { e_.decimal = PictureElements::Decimal(decimal_->currentIndex()); }));
    connect(numberBlank_, &QCheckBox::toggled, this, rebuild([this] { e_.blankWhenZero = numberBlank_->isChecked(); }));
    connect(dateList_, &QListWidget::currentRowChanged, this, rebuild([this] { e_.dateRow = dateList_->currentRow() + 1; }));
    connect(timeList_, &QListWidget::currentRowChanged, this, rebuild([this] { e_.timeRow = timeList_->currentRow() + 1; }));
    for (QComboBox* sep : {dateSep_, timeSep_})
      connect(sep, &QComboBox::activated, this, rebuild([this, sep] { e_.separator = PictureElements::Separator(sep->currentIndex() + 1); }));
    for (QCheckBox* zero : {dateZero_, timeZero_})
      connect(zero, &QCheckBox::toggled, this, rebuild([this, zero] { e_.leadingZero = zero->isChecked(); }));
    for (QCheckBox* blank : {dateBlank_, timeBlank_})
      connect(blank, &QCheckBox::toggled, this, rebuild([this, blank] { e_.blankWhenZero = blank->isChecked(); }));
    connect(manual_, &QLineEdit::editingFinished, this, [this] {
      e_.picture = manual_->text();
      e_.parse();
      show(true);
    });
  }

  // Puts the elements on the controls (all but the one being edited when `keepEditing`).
  void show(bool keepEditing) {
    showing_ = true;
    type_->setCurrentIndex(int(e_.type));
    pages_->setCurrentIndex(int(e_.type));
    stringSize_->setValue(e_.size);
    numberSize_->setValue(e_.size);
    places_->setValue(e_.places);
    if (!keepEditing) {
      prefix_->setText(e_.prefix);
      suffix_->setText(e_.suffix);
      manual_->setText(e_.picture);
    }
    sign_->setCurrentIndex(int(e_.sign));
    fill_->setCurrentIndex(int(e_.fill));
    grouping_->setCurrentIndex(int(e_.grouping));
    grouping_->setVisible(e_.fill == PictureElements::Fill::None);
    groupingLabel_->setVisible(e_.fill == PictureElements::Fill::None);
    decimal_->setCurrentIndex(int(e_.decimal));
    numberBlank_->setChecked(e_.blankWhenZero);
    dateList_->setCurrentRow(e_.dateRow - 1);
    timeList_->setCurrentRow(e_.timeRow - 1);
    for (QComboBox* sep : {dateSep_, timeSep_}) sep->setCurrentIndex(int(e_.separator) - 1);
    for (QCheckBox* zero : {dateZero_, timeZero_}) zero->setChecked(e_.leadingZero);
    for (QCheckBox* blank : {dateBlank_, timeBlank_}) blank->setChecked(e_.blankWhenZero);
    picture_->setText(e_.picture);
    example_->setText(e_.example);
    showing_ = false;
  }

  PictureElements& e_;
  QComboBox *type_, *sign_, *fill_, *grouping_, *decimal_, *dateSep_ = nullptr, *timeSep_ = nullptr;
  QLabel* groupingLabel_;
  QStackedWidget* pages_;
  QSpinBox *stringSize_, *numberSize_, *places_;
  QLineEdit *prefix_, *suffix_, *manual_, *picture_, *example_;
  QCheckBox* numberBlank_;
  QCheckBox *dateZero_ = nullptr, *timeZero_ = nullptr, *dateBlank_ = nullptr, *timeBlank_ = nullptr;
  QListWidget *dateList_ = nullptr, *timeList_ = nullptr;
  bool showing_ = false;
};
}  // namespace

QString PictureEditor(const QString& handedIn, int exampleLength, QString& example, bool silent) {
  PictureElements e;
  e.open(handedIn);
  if (!silent) {
    auto* w = new PictureEditorWindow(e);
    const int response = w->run(rt::Invocation::Called);
    delete w;
    if (response != rt::ResponseCompleted) return handedIn.left(PictureElements::MaxPicture);
  }
  example = e.example.left(exampleLength).leftJustified(exampleLength, QLatin1Char(' '));
  return e.picture;
}

}  // namespace bandlay
