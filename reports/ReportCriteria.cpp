/*
 * Asks for the style, preview, font and selection of a report in a modal window. The controls
 * start from shared variables and write back to them as soon as they change, not when OK is
 * pressed. Cancel therefore keeps the changes, and the response is what tells a caller whether to
 * go on.
 */
#include "reports/ReportCriteria.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Text.h"

namespace tvp {

// These outlive the window, so its next opening shows the last choice and text.
quint8 UseCustomFont = 0;
QString ReportSelection;

namespace {

const QString kProcedure = QStringLiteral("ReportCriteria");
const QString kStandard = QStringLiteral("Standard");
const QString kBrief = QStringLiteral("Brief");
const QString kAll = QStringLiteral("All");
const QString kSelected = QStringLiteral("Selected");

class ReportCriteriaWindow : public rt::Window {
 public:
  explicit ReportCriteriaWindow(const QString& noun) : rt::Window(kProcedure) {
    setWindowTitle(QStringLiteral("Report Criteria"));
    setFixedDesignSize(259, 102);

    auto* style = new QGroupBox(QStringLiteral("Report &Style"), this);
    style->setObjectName(QStringLiteral("ReportStyle"));
    place(style, 8, 4, 104, 74);
    standard_ = option(style, kStandard, 8, 13);
    auto* brief = option(style, kBrief, 8, 24);
    (rt::clip(ReportStyle) == kBrief ? brief : standard_)->setChecked(true);
    // Connected after the starting button is checked, so opening the window writes nothing: a
    // style other than "Brief" shows as Standard but keeps its value until the user switches. Both
    // buttons signal on a switch, and the test for on lets just the newly checked one write.
    connect(standard_, &QRadioButton::toggled, this, [](bool on) { if (on) ReportStyle = kStandard; });
    connect(brief, &QRadioButton::toggled, this, [](bool on) { if (on) ReportStyle = kBrief; });

    // The check boxes belong to the window and not to the group box they appear in, so their
    // positions count from the window's corner. They are created after the box because later
    // siblings are stacked on top.
    auto* preview = new QCheckBox(QStringLiteral("Preview"), this);
    preview->setObjectName(QStringLiteral("ReportPreviewFlag"));
    preview->setChecked(ReportPreviewFlag != 0);
    place(preview, 16, 50, 40, 12);
    connect(preview, &QCheckBox::toggled, this, [](bool on) { ReportPreviewFlag = on ? 1 : 0; });
    auto* font = new QCheckBox(QStringLiteral("Use Custom Font"), this);
    font->setObjectName(QStringLiteral("UseCustomFont"));
    font->setChecked(UseCustomFont != 0);
    place(font, 16, 62, 80, 12);
    connect(font, &QCheckBox::toggled, this, [](bool on) { UseCustomFont = on ? 1 : 0; });

    auto* include = new QGroupBox(QStringLiteral("&Include"), this);
    include->setObjectName(QStringLiteral("SelectedOrAll"));
    place(include, 116, 4, 136, 74);
    auto* all = option(include, kAll, 8, 13);
    auto* selected = option(include, kSelected, 8, 24);
    (rt::clip(SelectedOrAll) == kSelected ? selected : all)->setChecked(true);
    // SelectedOrAll is set before showInclude, which reads it to enable or disable the entry.
    connect(all, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      SelectedOrAll = kAll;
      showInclude();
    });
    connect(selected, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      SelectedOrAll = kSelected;
      showInclude();
    });

    // With the noun "artists" this reads "Select artists that start with:".
    auto* prompt = new QLabel(QStringLiteral("Select ") + noun + QStringLiteral(" that start with:"), this);
    prompt->setObjectName(QStringLiteral("Prompt"));
    place(prompt, 124, 48, 0, 10);
    selection_ = new QLineEdit(rt::clip(ReportSelection), this);
    selection_->setObjectName(QStringLiteral("ReportSelection"));
    rt::limitWidth(selection_, ReportSelectionWidth);
    place(selection_, 124, 60, 124, 12);
    connect(selection_, &QLineEdit::textChanged, this, [](const QString& text) { ReportSelection = text; });
    prompt->setBuddy(selection_);

    auto* ok = new QPushButton(this->style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    place(ok, 152, 84, 48, 14);
    auto* cancel =
        new QPushButton(this->style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    place(cancel, 204, 84, 48, 14);
    connect(ok, &QPushButton::clicked, this, [this] {
      // The response is set before accept closes the window.
      setResponse(rt::ResponseCompleted);
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Cancelled is the starting response, so closing the window by any way but OK counts as a
    // cancel.
    setResponse(rt::ResponseCancelled);
    // Brings the entry into line with the starting choice, since the buttons were checked before
    // their handlers were connected.
    showInclude();
    keepPosition();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    rt::Window::showEvent(event);
    // The focus is set on the first showing; if the window is hidden and shown again, the user's
    // place is kept.
    if (shown_) return;
    shown_ = true;
    standard_->setFocus();
  }

 private:
  // Radio buttons with the same parent exclude one another, so making the group box the parent
  // keeps the style and include choices apart.
  QRadioButton* option(QGroupBox* group, const QString& text, int x, int y) {
    auto* b = new QRadioButton(text, group);
    b->setObjectName(text);
    place(b, x, y, 80, 10);
    return b;
  }

  // The selection text counts only with "Selected"; anything else is taken as "All".
  void showInclude() {
    const bool selected = rt::clip(SelectedOrAll) == kSelected;
    if (!selected) SelectedOrAll = kAll;
    // Disabling the entry leaves its text and ReportSelection as they are, so switching back to
    // "Selected" brings the text back.
    selection_->setEnabled(selected);
  }

  QRadioButton* standard_;
  QLineEdit* selection_;
  bool shown_ = false;
};

}  // namespace

void ReportCriteria(const QString& noun) { rt::openWindow<ReportCriteriaWindow>(rt::Invocation::Called, noun); }

}  // namespace tvp
