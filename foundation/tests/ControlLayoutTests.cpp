/*
 * Checks how a window's controls are re-laid when it is resized. The rectangle arithmetic is first
 * tested alone through a table of cases. The other tests then build real windows with controls
 * placed in dialog units, record the geometries at the design size, take a snapshot with
 * SaveControlLayout, resize and compare. The snapshot and the recorded design must both belong to
 * the design size, because every expectation is stated relative to it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "foundation/ControlLayout.h"
#include "runtime/ui/WindowPosition.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/ui/Window.h"

namespace {

using tvp::ControlRecord;

// Holds width and height at once, so a case using it shows only what a strategy does to the
// position.
constexpr quint16 KeepSize = tvp::KeepWidth | tvp::KeepHeight;

// Strategy 0 with flags 0 means plain scaling of position and size in both directions, as the
// first table row shows.
ControlRecord record(QRect rect, quint16 strategy = 0, quint16 flags = 0) {
  ControlRecord r;
  r.rect = rect;
  r.strategy = strategy;
  r.flags = flags;
  return r;
}

// Each expectation can be worked out by hand. Scaled from the right: x 150 of 200 lies 50 from the
// edge, the width ratio 300/200 is 1.5, so the new distance is 75 and x is 225. Kept from the
// centre: x 90 is 10 left of 100, the new centre is 301/2 = 150, so x is 140. Rounding: 200/300
// becomes 0.6667 and 150 * 0.6667 drops to 100, while a ratio cut to 0.6666 would give 99.
TEST(ResizeControls, ArithmeticOfTheStrategies) {
  struct Case {
    const char* what;
    ControlRecord control;
    QSize now;
    QRect expected;
    // Comes last with a default so that rows can leave it out; only the rounding row is designed
    // at another size, 300 by 100.
    QSize designedAt = QSize(200, 100);
  } const cases[] = {
      {"everything scales", record({10, 20, 50, 12}), {400, 100}, {20, 20, 100, 12}},
      {"fractions are dropped", record({15, 7, 33, 13}), {300, 150}, {22, 10, 49, 19}},
      {"ratios are rounded to four places", record({150, 0, 150, 10}), {200, 100}, {100, 0, 100, 10}, {300, 100}},
      {"keep x", record({30, 0, 20, 10}, tvp::KeepX), {400, 100}, {30, 0, 40, 10}},
      {"distance from the right, kept width", record({150, 0, 40, 10}, tvp::FromRight, tvp::KeepWidth),
       {400, 100}, {350, 0, 40, 10}},
      {"distance from the right, scaled", record({150, 0, 40, 10}, tvp::FromRight), {300, 100}, {225, 0, 60, 10}},
      {"distance from the left, kept width", record({30, 0, 40, 10}, tvp::FromLeft, tvp::KeepWidth),
       {400, 100}, {30, 0, 40, 10}},
      {"offset from the centre, kept", record({90, 0, 20, 10}, tvp::FromCentreX, tvp::KeepWidth), {301, 100},
       {140, 0, 20, 10}},
      {"offset from the centre, scaled", record({60, 0, 20, 10}, tvp::FromCentreX), {300, 100}, {90, 0, 30, 10}},
      {"nearer edge is the right", record({150, 80, 40, 14}, tvp::NearerSideX | tvp::NearerSideY, KeepSize),
       {400, 200}, {350, 180, 40, 14}},
      {"nearer edge is the left and top", record({10, 5, 40, 14}, tvp::NearerSideX | tvp::NearerSideY, KeepSize),
       {400, 200}, {10, 5, 40, 14}},
      {"strategies wait for a ratio other than 1", record({150, 80, 40, 14}, tvp::FromRight | tvp::FromBottom, KeepSize),
       {200, 300}, {150, 280, 40, 14}},
      {"keep y, scaled height", record({10, 80, 40, 10}, tvp::KeepY), {200, 50}, {10, 80, 40, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tvp::relaidRect(c.control, c.designedAt, c.now), c.expected) << c.what;
}

// A window with absolutely placed controls, designed at 240 by 120 dialog units.
class Dialog : public rt::Window {
 public:
  // The coordinates passed to place are dialog units, so the tests never compare pixels with these
  // numbers but with geometries read back from the window.
  Dialog() : Window(QStringLiteral("UpdateThing")) {
    setDesignSize(240, 120);
    list = new QListWidget(this);
    entry = new QLineEdit(this);
    check = new QCheckBox(QStringLiteral("&Skips"), this);
    ok = new QPushButton(QStringLiteral("&OK"), this);
    panel = new QWidget(this);
    // The parent is the panel, not the window, so this entry's coordinates count from the panel's
    // corner. It shows that nested controls are re-laid too.
    inner = new QLineEdit(panel);
    place(list, 4, 4, 120, 80);
    place(entry, 130, 10, 100, 12);
    place(check, 130, 30, 60, 10);
    place(ok, 190, 100, 45, 14);
    place(panel, 130, 50, 100, 40);
    place(inner, 10, 10, 80, 12);
  }
  // The tests address controls by index, so this order is fixed: 0 list, 1 entry, 2 check box, 3
  // button, 4 panel, 5 inner entry. The last one is relative to the panel.
  std::vector<QRect> geometries() const {
    return {list->geometry(), entry->geometry(), check->geometry(), ok->geometry(), panel->geometry(),
            inner->geometry()};
  }
  QListWidget* list;
  QLineEdit* entry;
  QCheckBox* check;
  QPushButton* ok;
  QWidget* panel;
  QLineEdit* inner;
};

// The dialog shown at its design size with its layout taken in the given mode.
struct Opened {
  // The window is shown first, so the recorded geometries are those of the visible window; the
  // snapshot follows at the same size, before any test resizes.
  explicit Opened(tvp::LayoutMode mode) {
    w.show();
    design = w.geometries();
    size = w.size();
    tvp::SaveControlLayout(layout, &w, mode);
  }
  Dialog w;
  std::vector<QRect> design;
  QSize size;
  // Declared after the window, so it is destroyed before the window whose controls it describes.
  tvp::ControlLayout layout;
};

TEST(ResizeControls, ListModeScalesEveryControlAndReturnsExactlyToTheDesign) {
  Opened opened(tvp::ListLayout);
  Dialog& w = opened.w;
  const std::vector<QRect>& design = opened.design;
  const QSize size = opened.size;
  tvp::ControlLayout& layout = opened.layout;
  // Six includes the entry inside the panel: the snapshot reaches below the window's direct
  // children.
  ASSERT_EQ(layout.controls.size(), 6u);

  w.resize(size.width() * 2, size.height());
  const std::vector<QRect> wide = w.geometries();
  // Stops before index 5, whose position is relative to the panel; it is checked in window
  // coordinates below.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(wide[i].x(), design[i].x() * 2) << i;
    EXPECT_EQ(wide[i].width(), design[i].width() * 2) << i;
    EXPECT_EQ(wide[i].y(), design[i].y()) << i;
    EXPECT_EQ(wide[i].height(), design[i].height()) << i;
  }
  const QPoint innerInWindow = w.inner->mapTo(&w, QPoint(0, 0));
  // Panel offset and inner offset must each double exactly once. Scaling the inner entry by its
  // window position would count the panel's offset twice.
  EXPECT_EQ(innerInWindow.x(), (design[4].x() + design[5].x()) * 2);

  // Back at the design width, the horizontal values must be the designed ones again although the
  // window was twice as wide just before.
  w.resize(size.width(), size.height() * 3 / 2);
  const std::vector<QRect> tall = w.geometries();
  for (size_t i = 0; i < tall.size(); ++i) {
    EXPECT_EQ(tall[i].x(), design[i].x()) << i;
    EXPECT_EQ(tall[i].width(), design[i].width()) << i;
  }

  // An awkward size makes many results lose a fraction. Returning exactly is possible only if each
  // layout is computed from the snapshot and not from the current positions: 15 grown by 1.5 drops
  // to 22, and 22 * 0.6667 would come back as 14.
  w.resize(size.width() * 3 / 5 + 7, size.height() * 4 / 3 + 5);
  w.resize(size);
  EXPECT_EQ(w.geometries(), design);
  tvp::FreeControlLayout(layout);
  EXPECT_TRUE(layout.controls.empty());
  w.resize(size.width() * 2, size.height());
  EXPECT_EQ(w.geometries(), design) << "a freed layout no longer follows the window";
}

TEST(ResizeControls, FormModeKeepsButtonsAtTheirEdgeAndEntriesAtTheirHeight) {
  Opened opened(tvp::FormLayout);
  Dialog& w = opened.w;
  const std::vector<QRect>& design = opened.design;
  const QSize size = opened.size;

  // Doubling both directions keeps scaled values whole, so they can be compared without allowing
  // for dropped fractions.
  w.resize(size.width() * 2, size.height() * 2);
  const QRect ok = w.ok->geometry();
  EXPECT_EQ(ok.size(), design[3].size());
  EXPECT_EQ(w.width() - ok.x(), size.width() - design[3].x()) << "distance from the right edge";
  EXPECT_EQ(w.height() - ok.y(), size.height() - design[3].y()) << "distance from the bottom edge";
  const QRect entry = w.entry->geometry();
  EXPECT_EQ(entry.width(), design[1].width() * 2);
  EXPECT_EQ(entry.height(), design[1].height());
  const QRect check = w.check->geometry();
  EXPECT_EQ(check.size(), design[2].size());
  // The check box keeps its size, yet its corner scales with the window, unlike the button, which
  // holds its distance from the right and bottom edges.
  EXPECT_EQ(check.topLeft(), design[2].topLeft() * 2);
  EXPECT_EQ(w.list->geometry().size(), design[0].size() * 2);

  w.resize(size);
  EXPECT_EQ(w.geometries(), design);
}

TEST(ResizeControls, RestoredSizeAtOpenReLaysAtOnceAndTheDesignSizeTouchesNothing) {
  rt::test::Sandbox sandbox;
  const QString ini = QStringLiteral(".\\POSITION.INI");
  Dialog w;
  w.setGeometry(40, 40, w.width(), w.height());
  w.show();
  const std::vector<QRect> design = w.geometries();
  tvp::ControlLayout layout;
  tvp::SaveControlLayout(layout, &w, tvp::ListLayout);
  // Moves the button by hand as a marker. A layout run at ratio 1 that still wrote geometries
  // would put it back in its designed place.
  w.ok->move(3, 3);
  tvp::ResizeControls(layout);
  EXPECT_EQ(w.ok->pos(), QPoint(3, 3)) << "at the design size nothing is re-laid";

  rt::Ini::putNumber(QStringLiteral("UpdateThing"), QStringLiteral("XPosit"), 50, ini);
  rt::Ini::putNumber(QStringLiteral("UpdateThing"), QStringLiteral("YPosit"), 60, ini);
  // Only the width differs from the design, so the checks below can expect exact doubling
  // horizontally.
  rt::Ini::putNumber(QStringLiteral("UpdateThing"), QStringLiteral("Width"), w.width() * 2, ini);
  rt::Ini::putNumber(QStringLiteral("UpdateThing"), QStringLiteral("Height"), w.height(), ini);
  rt::RestoreWindowPosition(&w, QStringLiteral("UpdateThing"), ini);
  // The layout is applied explicitly after the restore; the assertions then hold for the button
  // too, despite its having been moved to 3, 3.
  tvp::ResizeControls(layout);
  EXPECT_EQ(w.entry->x(), design[1].x() * 2);
  EXPECT_EQ(w.ok->geometry().width(), design[3].width() * 2);
}

// A form whose prompt and entry stand on the page of a sheet, as most forms' fields do.
class SheetForm : public rt::Window {
 public:
  SheetForm() : Window(QStringLiteral("UpdateSheet")) {
    setDesignSize(240, 140);
    sheet = new QTabWidget(this);
    // Created without a parent because addTab hands the page to the tab widget, which then owns it
    // and the controls on it.
    auto* page = new QWidget;
    sheet->addTab(page, QStringLiteral("&General"));
    prompt = new QLabel(QStringLiteral("&Description:"), page);
    entry = new QLineEdit(page);
    prompt->setBuddy(entry);
    ok = new QPushButton(QStringLiteral("&OK"), this);
    place(sheet, 4, 4, 232, 110);
    place(prompt, 8, 20, 50, 10);
    place(entry, 60, 18, 120, 12);
    place(ok, 190, 120, 45, 14);
  }
  // Each control's place in the window.
  std::vector<QRect> places() const {
    // Prompt and entry have positions relative to the page, so all four are mapped to the window;
    // otherwise a shift of the page itself would go unnoticed.
    std::vector<QRect> out;
    for (const QWidget* w : {static_cast<QWidget*>(sheet), static_cast<QWidget*>(prompt),
                             static_cast<QWidget*>(entry), static_cast<QWidget*>(ok)})
      out.emplace_back(w->mapTo(this, QPoint(0, 0)), w->size());
    return out;
  }
  QTabWidget* sheet;
  QLabel* prompt;
  QLineEdit* entry;
  QPushButton* ok;
};

// The form shown at its design size, its snapshot taken as the windows take it: once placed, before the
// window shows and before its sheet has laid out its pages.
struct ShownSheetForm {
  ShownSheetForm() {
    tvp::SaveControlLayout(layout, &w, tvp::FormLayout);
    w.show();
  }
  // The window precedes the layout, since the constructor snapshots it and destruction runs in the
  // reverse order.
  SheetForm w;
  tvp::ControlLayout layout;
};

TEST(ResizeControls, ControlsOnASheetKeepTheOtherDirectionAndComeBackToTheDesign) {
  ShownSheetForm shown;
  SheetForm& w = shown.w;
  const QSize size = w.size();
  const std::vector<QRect> design = w.places();
  // Guards the comparisons that follow: if the page had not been laid out yet, the entry's
  // designed position would lack the height of the tabs.
  ASSERT_GT(design[2].y(), design[0].y() + w.sheet->tabBar()->height() / 2) << "the entry stands below the tabs";

  w.resize(size.width() * 2, size.height());
  for (size_t i = 0; i < design.size(); ++i) {
    EXPECT_EQ(w.places()[i].y(), design[i].y()) << i;
    EXPECT_EQ(w.places()[i].height(), design[i].height()) << i;
  }
  EXPECT_EQ(w.places()[2].x(), design[2].x() * 2) << "the entry's place scales with the window";
  w.resize(size);
  EXPECT_EQ(w.places(), design);

  w.resize(size.width(), size.height() * 2);
  for (size_t i = 0; i < design.size(); ++i) {
    EXPECT_EQ(w.places()[i].x(), design[i].x()) << i;
    EXPECT_EQ(w.places()[i].width(), design[i].width()) << i;
  }
  w.resize(size);
  EXPECT_EQ(w.places(), design);
}

TEST(ResizeControls, ASizeRestoredBeforeTheWindowShowsPlacesTheControlsAsAResizeAfterwards) {
  ShownSheetForm shown;
  SheetForm& shownFirst = shown.w;
  const QSize size = shownFirst.size() * 3 / 2;
  shownFirst.resize(size);

  SheetForm restored;
  tvp::ControlLayout second;
  tvp::SaveControlLayout(second, &restored, tvp::FormLayout);
  // This window gets its size while still hidden, the other one after showing. Both must end with
  // the same places, so the snapshot cannot depend on when the sheet lays out its pages.
  restored.resize(size);
  restored.show();
  EXPECT_EQ(restored.places(), shownFirst.places());
}

// The first row of the label's own picture that holds some of its text's ink.
int inkTop(QLabel* label) {
  const QImage image = label->grab().toImage();
  // The top right corner serves as background, as the prompt's text is left aligned and does not
  // reach it.
  const QRgb background = image.pixel(image.width() - 1, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) return y;
  // No pixel differs from the background, so nothing was drawn; the caller asserts a result of at
  // least 0 before comparing.
  return -1;
}

TEST(ResizeControls, APromptsTextStaysBesideItsEntryWhenItsBoxGrowsTaller) {
  ShownSheetForm shown;
  SheetForm& w = shown.w;
  const QSize size = w.size();
  const int designed = inkTop(w.prompt);
  ASSERT_GE(designed, 0);

  w.resize(size.width(), size.height() * 2);
  ASSERT_GT(w.prompt->height(), w.entry->height()) << "the prompt's box grows, the entry keeps its height";
  // Vertically centred text would sink by half the added height: a box growing from 20 to 40
  // pixels would lower it by 10.
  EXPECT_EQ(inkTop(w.prompt), designed) << "the text stays at the top of its taller box";
  w.resize(size);
  EXPECT_EQ(inkTop(w.prompt), designed);
  // The picture alone could match with a changed alignment, so the property is checked as well;
  // these flags are QLabel's default.
  EXPECT_EQ(w.prompt->alignment(), Qt::AlignLeft | Qt::AlignVCenter) << "the designed alignment is back";
}

}  // namespace
