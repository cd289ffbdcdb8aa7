// The two band dialogs: "Band properties" and "Select new band".
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "designer/DesignerTexts.h"
#include "designer/LayoutBand.h"
#include "runtime/ui/Window.h"

namespace bandlay {

namespace {

// Holds the replacement dialog, empty until one is set. As a function-local static it is
// constructed on first use, so it does not depend on the order of static initialisation.
BandPropertiesDialog& bandHook() {
  static BandPropertiesDialog d;
  return d;
}
SelectNewBandDialog& selectHook() {
  static SelectNewBandDialog d;
  return d;
}

// One position or size: Default (or Full) with the entry zeroed and disabled, or Fixed with a number.
struct Measure {
  QRadioButton* byDefault;
  QRadioButton* fixed;
  QSpinBox* value;
  // Values under `below` count as Default. With 1 for positions, x = 0 is Default; with 0 for
  // sizes, width = 0 is Fixed at 0 and width = -1 is Full.
  void set(qint32 v, qint32 below) {
    const bool isDefault = v < below;
    (isDefault ? byDefault : fixed)->setChecked(true);
    value->setValue(isDefault ? 0 : v);
    // Set here as well as in the toggled handler: checking Fixed while neither button is checked
    // does not toggle the Default button, so no signal would arrive.
    value->setEnabled(!isDefault);
  }
};

class BandPropertiesWindow : public rt::Window {
 public:
  // Edits `v` in place, but writes to it only in accepted(). The referenced values must outlive
  // the window.
  explicit BandPropertiesWindow(BandProperties& v) : Window(QStringLiteral("BandProperties")), v_(v) {
    const bool page = v.type != BandDetail;
    setWindowTitle(DesignerTextOr("CaptionBandProporties", "Band properties") + QStringLiteral(" (") + v.name +
                   QLatin1Char(')'));
    setHelpTopic(DesignerTextOr("HelpBandProperties", "Band Properties"));
    // Wide enough for the title with a detail band's name beside the window manager's buttons.
    setFixedDesignSize(250, page ? 112 : 190);
    auto* pos = new QGroupBox(DesignerTextOr("TextsPosition", "Position"), this);
    place(pos, 4, 4, 242, 80);
    const char* rows[4][3] = {{"TextsLeftMargin", "Left margin", "TextsDefault"},
                              {"TextsTopMargin", "Top margin", "TextsDefault"},
                              {"TextsWidth", "Width", "TextsFull"},
                              {"TextsHeight", "Height", "TextsDefault"}};
    for (int i = 0; i < 4; ++i) {
      const int y = 12 + i * 16;
      auto* label = new QLabel(DesignerTextOr(rows[i][0], rows[i][1]), pos);
      place(label, 6, y + 2, 50, 10);
      // Converted to QByteArray so that the characters are compared and not the pointers.
      const bool full = QByteArray(rows[i][2]) == "TextsFull";
      auto* def = new QRadioButton(full ? DesignerTextOr("TextsFull", "Full") : DesignerTextOr("TextsDefault", "Default"), pos);
      auto* fix = new QRadioButton(DesignerTextOr("TextsFixed", "Fixed"), pos);
      // Each row needs its own group: the eight radio buttons share one parent, and without groups
      // Qt would let only one of them be checked.
      auto* group = new QButtonGroup(pos);
      group->addButton(def), group->addButton(fix);
      auto* value = new QSpinBox(pos);
      value->setRange(0, 999999);
      place(def, 70, y, 50, 12), place(fix, 126, y, 44, 12), place(value, 176, y, 56, 12);
      m_[i] = {def, fix, value};
      // Choosing Default discards the number, so returning to Fixed starts from 0. The lambda
      // copies the pointer because `value` is local to this loop pass.
      connect(def, &QRadioButton::toggled, this, [value](bool on) {
        if (on) value->setValue(0);
        value->setEnabled(!on);
      });
    }
    // The thresholds match what accepted() writes back: 0 for a default position, -1 for a default
    // size.
    m_[0].set(v.x, 1), m_[1].set(v.y, 1), m_[2].set(v.width, 0), m_[3].set(v.height, 0);
    if (page) {
      // Page bands have no default position. Left and top are forced to Fixed after set() has run,
      // so a stored 0 shows as an editable 0 and is written back as 0.
      for (int i = 0; i < 2; ++i) {
        m_[i].fixed->setChecked(true);
        m_[i].byDefault->setEnabled(false);
        m_[i].fixed->setEnabled(false);
        m_[i].value->setEnabled(true);
      }
    } else {
      auto* opts = new QGroupBox(DesignerTextOr("TextsOptions", "Options"), this);
      place(opts, 4, 86, 242, 80);
      absolute_ = new QCheckBox(DesignerTextOr("TextsFixedOnPage", "Fixed on page"), opts);
      before_ = new QCheckBox(DesignerTextOr("TextsPageBefore", "Page before"), opts);
      after_ = new QCheckBox(DesignerTextOr("TextsPageAfter", "Page after"), opts);
      place(absolute_, 6, 12, 110, 12), place(before_, 6, 28, 110, 12), place(after_, 6, 44, 110, 12);
      auto* wo = new QGroupBox(DesignerTextOr("TextsWidowOrphan", "Widow and orphan"), opts);
      place(wo, 126, 10, 106, 48);
      prior_ = new QSpinBox(wo), next_ = new QSpinBox(wo);
      // One digit each, which also keeps the casts to quint8 in accepted() lossless.
      prior_->setRange(0, 9), next_->setRange(0, 9);
      place(new QLabel(DesignerTextOr("TextsWithPrior", "With prior"), wo), 4, 12, 60, 10);
      place(prior_, 68, 10, 30, 12);
      place(new QLabel(DesignerTextOr("TextsWithNext", "With next"), wo), 4, 30, 60, 10);
      place(next_, 68, 28, 30, 12);
      absolute_->setChecked(v.absolute), before_->setChecked(v.pageBefore), after_->setChecked(v.pageAfter);
      prior_->setValue(v.withPrior), next_->setValue(v.withNext);
    }
    const int by = page ? 92 : 172;
    auto* ok = new QPushButton(DesignerTextOr("TextButtonOk", "&OK"), this);
    auto* cancel = new QPushButton(DesignerTextOr("TextButtonCancel", "&Cancel"), this);
    auto* help = new QPushButton(DesignerTextOr("TextButtonHelp", "&Help"), this);
    ok->setObjectName(QStringLiteral("OK")), cancel->setObjectName(QStringLiteral("Cancel"));
    ok->setToolTip(DesignerTextOr("TipButtonOk", "Accept"));
    ok->setDefault(true);
    place(ok, 90, by, 48, 14), place(cancel, 142, by, 48, 14), place(help, 194, by, 48, 14);
    connect(ok, &QPushButton::clicked, this, [this] { accepted(); });
    // The response is set before the window closes, since the opening function compares it with
    // ResponseCompleted to decide whether the edits count.
    connect(cancel, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCancelled); reject(); });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
  }

 private:
  // Turns the controls back into stored values. A checked Default gives the marker and not the
  // number, so a width that came in as -7 leaves as -1.
  void accepted() {
    auto value = [](const Measure& m, qint32 byDefault) { return m.byDefault->isChecked() ? byDefault : qint32(m.value->value()); };
    v_.x = value(m_[0], 0), v_.y = value(m_[1], 0), v_.width = value(m_[2], -1), v_.height = value(m_[3], -1);
    // The check boxes exist only for a detail band, so a null pointer here means a page band.
    if (absolute_) {
      v_.absolute = absolute_->isChecked(), v_.pageBefore = before_->isChecked(), v_.pageAfter = after_->isChecked();
      v_.withPrior = quint8(prior_->value()), v_.withNext = quint8(next_->value());
    } else {
      // Page bands get fixed values whatever they held before: fixed on the page, with no page
      // breaks and no widow or orphan counts.
      v_.absolute = 1, v_.pageBefore = v_.pageAfter = v_.withPrior = v_.withNext = 0;
    }
    setResponse(rt::ResponseCompleted);
    accept();
  }

  BandProperties& v_;
  // In the order left, top, width, height, as in the row table of the constructor.
  Measure m_[4]{};
  QCheckBox *absolute_ = nullptr, *before_ = nullptr, *after_ = nullptr;
  QSpinBox *prior_ = nullptr, *next_ = nullptr;
};

class SelectNewBandWindow : public rt::Window {
 public:
  // `names` serves both ways: it brings in the band names separated by '|' and takes away the one
  // chosen.
  explicit SelectNewBandWindow(QString& names) : Window(QStringLiteral("SelectNewBand")), names_(names) {
    setWindowTitle(DesignerTextOr("CaptionSelectNewBand", "Select band"));
    setHelpTopic(DesignerTextOr("HelpSelectBand", "Select band"));
    setFixedDesignSize(140, 120);
    place(new QLabel(DesignerTextOr("TextsSelectBand", "Select band"), this), 6, 4, 100, 10);
    list_ = new QListWidget(this);
    // Empty parts are kept, so an empty string gives a list with one blank entry.
    list_->addItems(names.split(QLatin1Char('|')));
    // With a first row selected, pressing OK at once chooses it.
    list_->setCurrentRow(0);
    place(list_, 6, 16, 128, 80);
    auto* ok = new QPushButton(DesignerTextOr("TextButtonOk", "&OK"), this);
    auto* cancel = new QPushButton(DesignerTextOr("TextButtonCancel", "&Cancel"), this);
    ok->setObjectName(QStringLiteral("OK")), cancel->setObjectName(QStringLiteral("Cancel"));
    ok->setDefault(true);
    place(ok, 34, 102, 48, 14), place(cancel, 86, 102, 48, 14);
    connect(ok, &QPushButton::clicked, this, [this] { chosen(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { chosen(); });
    connect(cancel, &QPushButton::clicked, this, [this] { setResponse(rt::ResponseCancelled); reject(); });
  }

 private:
  void chosen() {
    // With nothing selected the window stays open and no response is set.
    if (!list_->currentItem()) return;
    // The result is cut to 32 characters, so a longer band name does not come back whole.
    names_ = list_->currentItem()->text().left(32);
    setResponse(rt::ResponseCompleted);
    accept();
  }
  QString& names_;
  QListWidget* list_;
};

}  // namespace

// An empty dialog brings the built-in window back.
void setBandPropertiesDialog(BandPropertiesDialog dialog) { bandHook() = std::move(dialog); }

// A replacement dialog works directly on the caller's values and its result is passed on. The
// built-in window gets a copy, so anything but OK leaves `values` untouched.
bool runBandPropertiesDialog(BandProperties& values) {
  if (bandHook()) return bandHook()(values);
  BandProperties edited = values;
  if (rt::openWindow<BandPropertiesWindow>(rt::Invocation::Called, edited) != rt::ResponseCompleted) return false;
  values = edited;
  return true;
}

void setSelectNewBandDialog(SelectNewBandDialog dialog) { selectHook() = std::move(dialog); }

// Returns 1 when a band was chosen and 2 otherwise, in which case `names` still holds the whole
// list. A replacement dialog's result is returned as it is.
int SelectNewBand(QString& names) {
  if (selectHook()) return selectHook()(names);
  QString chosen = names;
  if (rt::openWindow<SelectNewBandWindow>(rt::Invocation::Called, chosen) != rt::ResponseCompleted) return 2;
  names = chosen;
  return 1;
}

}  // namespace bandlay
