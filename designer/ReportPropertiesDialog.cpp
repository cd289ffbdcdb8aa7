/*
 * Edits a report design's paper, unit, orientation, detail area and font on a copy, so that the
 * caller's request changes only on OK. Controls and model are kept in step by two calls: store()
 * copies the controls into the model, and load() shows the model again with fresh limits. The
 * handlers for paper, unit and margins store first, let the model apply its rule where there is
 * one, then load. The paper formats come from a table that RunReportPropertiesWindow keeps in use
 * meanwhile.
 */
#include "designer/ReportPropertiesDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

#include "designer/DesignerTables.h"
#include "designer/DesignFont.h"
#include "designer/DesignerTexts.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Window.h"

namespace bandlay {

namespace {
const QString Inch = QStringLiteral("1/1000 inch");
const QString Millimetre = QStringLiteral("Millimeter");
QString portrait() { return DesignerTextOr("PaperOrientationPortrait", "Portrait"); }
QString landscape() { return DesignerTextOr("PaperOrientationLandscape", "Landscape"); }
}  // namespace

// Only the first letter of scale and orientation counts: M gives millimetres and P portrait, while
// anything else, empty text included, gives inch and landscape.
ReportPropertiesModel::ReportPropertiesModel(const ReportPropertiesRequest& v) : values(v) {
  unit = v.scale.startsWith(QLatin1Char('M')) ? Millimetre : Inch;
  orientation = v.orientation.startsWith(QLatin1Char('P')) ? portrait() : landscape();
}

std::vector<PaperType> ReportPropertiesModel::PaperTypes() {
  std::vector<PaperType> out{{QString(), Inch, QStringLiteral("Portrait"), 8500, 11700}};
  R_PformatsRecord p(R_Pformats);
  rt::Cursor c(R_Pformats, R_PformatsRecord::FormatKey);
  c.setStart();
  while (c.next(p))
    out.push_back({p.FormatName.text(), p.PaperScale.text(), p.PaperOrientation.text(), p.PaperWidth, p.PaperHeight});
  return out;
}

// Lays the detail area anew with equal margins, so margins set earlier are lost. The blank entry,
// 8500 x 11700 with margin 800, gets an area of 6900 x 10100 at 800, 800.
void ReportPropertiesModel::choosePaper(const PaperType& p) {
  values.paperWidth = p.width, values.paperHeight = p.height;
  unit = p.unit.startsWith(QLatin1Char('1')) ? Inch : Millimetre;
  // The blank entry carries the English word in every language, so that word and the translated
  // one both count as portrait.
  orientation = p.orientation == QLatin1String("Portrait") || p.orientation == portrait() ? portrait() : landscape();
  const qint32 margin = unit == Inch ? 800 : 20;
  values.detailX = values.detailY = margin;
  values.detailWidth = p.width - 2 * margin;
  values.detailHeight = p.height - 2 * margin;
  paperEditable = p.name.trimmed().isEmpty();
}

// Converts with a rounded 40 units to the millimetre. Halves round away from zero, so a round trip
// can shift a value: 8500 becomes 213 and comes back as 8520.
void ReportPropertiesModel::changeUnit(const QString& newUnit) {
  // Without this test, picking the current unit again would convert the numbers a second time.
  if (newUnit == unit) return;
  const bool toInch = newUnit == Inch;
  auto conv = [toInch](qint32& v) { v = toInch ? v * 40 : qint32(std::lround(v / 40.0)); };
  conv(values.paperWidth), conv(values.paperHeight);
  conv(values.detailX), conv(values.detailY), conv(values.detailWidth), conv(values.detailHeight);
  unit = newUnit;
}

// Width and height may take what the margin leaves: on paper 8500 wide with detailX 2000, at most
// 6500. A margin larger than the paper gives a negative limit, which load() raises to 0.
ReportPropertiesModel::Limits ReportPropertiesModel::limits() const {
  return {values.paperWidth, values.paperHeight, values.paperWidth - values.detailX, values.paperHeight - values.detailY};
}

// Gives back the single characters the constructor understands: 1 or M, and P or L.
ReportPropertiesRequest ReportPropertiesModel::result() const {
  ReportPropertiesRequest r = values;
  r.scale = unit.left(1);
  r.orientation = orientation == portrait() ? QStringLiteral("P") : QStringLiteral("L");
  return r;
}

namespace {

class ReportPropertiesWindow : public rt::Window {
 public:
  explicit ReportPropertiesWindow(ReportPropertiesModel& m) : Window(QStringLiteral("ReportProperties")), m_(m) {
    auto T = [](const char* k, const char* t) { return DesignerTextOr(k, t); };
    setWindowTitle(T("CaptionReportProporties", "Report properties"));
    setHelpTopic(T("HelpReportProperties", "Report Properties"));
    setFixedDesignSize(220, 196);
    auto* paper = new QGroupBox(DesignerText(QStringLiteral("TextsPaper"), 1), this);
    place(paper, 4, 4, 212, 86);
    place(new QLabel(T("TextsPapertype", "Paper type"), paper), 6, 12, 60, 10);
    types_ = new QComboBox(paper);
    types_->setObjectName(QStringLiteral("PaperType"));
    // Both lists are filled in the same order, because the combo index is used to look up papers_.
    for (const PaperType& p : ReportPropertiesModel::PaperTypes()) {
      types_->addItem(p.name);
      papers_.push_back(p);
    }
    place(types_, 70, 10, 136, 12);
    place(new QLabel(T("TextsUnit", "Unit"), paper), 6, 28, 60, 10);
    unit_ = new QComboBox(paper);
    unit_->setObjectName(QStringLiteral("Unit"));
    unit_->addItems({Inch, Millimetre});
    place(unit_, 70, 26, 80, 12);
    place(new QLabel(T("TextsOrientation", "Orientation"), paper), 6, 44, 60, 10);
    orientation_ = new QComboBox(paper);
    orientation_->setObjectName(QStringLiteral("Orientation"));
    orientation_->addItems({portrait(), landscape()});
    place(orientation_, 70, 42, 80, 12);
    width_ = spin(paper, "PaperWidth", 6, 60, T("TextsWidth", "Width"));
    height_ = spin(paper, "PaperHeight", 110, 60, T("TextsHeight", "Height"));

    auto* area = new QGroupBox(DesignerText(QStringLiteral("TextsDetailArea"), 1), this);
    place(area, 4, 94, 212, 60);
    x_ = spin(area, "DetailX", 6, 14, T("TextsLeftMargin", "Left margin"));
    y_ = spin(area, "DetailY", 110, 14, T("TextsTopMargin", "Top margin"));
    w_ = spin(area, "DetailWidth", 6, 34, T("TextsWidth", "Width"));
    h_ = spin(area, "DetailHeight", 110, 34, T("TextsHeight", "Height"));

    auto* font = new QPushButton(T("ButtonReportFont", "&Font"), this);
    font->setObjectName(QStringLiteral("Font"));
    font->setToolTip(T("ButtonReportFontTip", "Font"));
    auto* ok = new QPushButton(T("TextButtonOk", "OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setToolTip(T("TipButtonOk", "Accept"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(T("TextButtonCancel", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    auto* help = new QPushButton(T("TextButtonHelp", "Help"), this);
    place(font, 4, 176, 44, 14), place(ok, 66, 176, 48, 14), place(cancel, 118, 176, 48, 14);
    place(help, 170, 176, 46, 14);
    load();
    // activated fires only for a choice by the user, so load() can set the combos without starting
    // these handlers.
    connect(types_, &QComboBox::activated, this, [this](int i) {
      store();
      m_.choosePaper(papers_[size_t(i)]);
      load();
    });
    connect(unit_, &QComboBox::activated, this, [this] {
      store();
      // store() does not touch the unit, so m_.unit is still the old one here and changeUnit sees
      // the difference.
      m_.changeUnit(unit_->currentText());
      load();
    });
    // The limits of the detail area depend on these four, so they are worked out again after each
    // edit.
    for (QSpinBox* s : {width_, height_, x_, y_})
      connect(s, &QSpinBox::editingFinished, this, [this] {
        store();
        load();
      });
    connect(font, &QPushButton::clicked, this, [this] { chooseFont(); });
    connect(ok, &QPushButton::clicked, this, [this] {
      store();
      setResponse(rt::ResponseCompleted);
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCancelled); reject(); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
  }

 private:
  QSpinBox* spin(QWidget* parent, const char* name, int x, int y, const QString& prompt) {
    place(new QLabel(prompt, parent), x, y + 2, 46, 10);
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 999999);
    place(s, x + 48, y, 48, 12);
    return s;
  }
  void load() {
    const ReportPropertiesRequest& v = m_.values;
    unit_->setCurrentText(m_.unit);
    orientation_->setCurrentText(m_.orientation);
    width_->setValue(v.paperWidth), height_->setValue(v.paperHeight);
    width_->setEnabled(m_.paperEditable), height_->setEnabled(m_.paperEditable);
    const auto lim = m_.limits();
    // Each maximum is set before its value because a spin box cuts a value to its range. If x
    // moves to 2000 on paper 8500 wide, a detail width of 6900 shows as 6500, and the model keeps
    // 6900 until the next store().
    x_->setMaximum(std::max(0, lim.x)), y_->setMaximum(std::max(0, lim.y));
    x_->setValue(v.detailX), y_->setValue(v.detailY);
    w_->setMaximum(std::max(0, lim.width)), h_->setMaximum(std::max(0, lim.height));
    w_->setValue(v.detailWidth), h_->setValue(v.detailHeight);
  }
  // Takes the orientation as a mere choice: width and height are not swapped when it changes.
  void store() {
    ReportPropertiesRequest& v = m_.values;
    m_.orientation = orientation_->currentText();
    v.paperWidth = width_->value(), v.paperHeight = height_->value();
    v.detailX = x_->value(), v.detailY = y_->value(), v.detailWidth = w_->value(), v.detailHeight = h_->value();
  }
  void chooseFont() {
    ReportPropertiesRequest& v = m_.values;
    ChooseDesignFont(UnsetDesignFont(), v.fontName, v.fontStyle, v.fontSize, v.fontColour);
  }

  ReportPropertiesModel& m_;
  std::vector<PaperType> papers_;
  QComboBox *types_, *unit_, *orientation_;
  QSpinBox *width_, *height_, *x_, *y_, *w_, *h_;
};

}  // namespace

// The window holds the model by reference, so the model must outlive it. Any response other than
// completed leaves the request untouched.
bool RunReportPropertiesWindow(ReportPropertiesRequest& request) {
  UseDesignerTable(R_Pformats);
  ReportPropertiesModel model(request);
  const bool ok = rt::openWindow<ReportPropertiesWindow>(rt::Invocation::Called, model) == rt::ResponseCompleted;
  if (ok) request = model.result();
  ReleaseDesignerTable(R_Pformats);
  return ok;
}

}  // namespace bandlay
