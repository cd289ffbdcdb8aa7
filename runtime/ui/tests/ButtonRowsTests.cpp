/*
 * Checks how a ButtonRows layout wraps push buttons into rows. The first test shows a window,
 * narrows it step by step and measures the buttons as laid out; the second only asks the layout
 * for its row counts and heights, with and without a kept number of rows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>
#include <vector>

#include "runtime/ui/ButtonRows.h"

namespace {

// The song list's buttons in a window of each width: every caption whole, no button over another, all
// inside the window, as few rows as hold them; a hidden button takes no place.
TEST(ButtonRows, EveryCaptionStaysWholeAtAnyWidthAndRowsAreAddedOnlyAsNeeded) {
  QWidget window;
  auto* rows = new rt::ButtonRows(&window);
  std::vector<QPushButton*> buttons;
  for (const char* caption : {"&Add", "Cop&y", "&Change", "&Delete", "&Print", "&Query", "Reset", "&Import",
                              "&Export", "Album", "Se&lect Media", "Select Category", "Cl&ose"}) {
    buttons.push_back(new QPushButton(QString::fromLatin1(caption), &window));
    rows->addWidget(buttons.back());
  }
  // Index 10 is "Se&lect Media"; hiding it leaves 12 of the 13 buttons to be laid out.
  buttons[10]->hide();
  window.show();
  int previousRows = 0;
  for (const int width : {1400, 700, 420, 260, 150}) {
    SCOPED_TRACE(width);
    window.resize(width, rows->heightForWidth(width));
    // Lets pending layout work run, so the geometries read below belong to this width.
    QApplication::processEvents();
    const int count = rows->rowsAt(width);
    // The widths only shrink, so the row count may stay or grow but not fall.
    EXPECT_GE(count, previousRows);
    previousRows = count;
    std::vector<QRect> taken;
    for (QPushButton* b : buttons) {
      if (b->isHidden()) continue;
      // The mnemonic mark is not drawn, so "Cop&y" is measured as "Copy"; of a doubled "&&" one
      // stays.
      const QString caption = b->text().remove(QRegularExpression(QStringLiteral("&(?!&)")));
      EXPECT_GT(b->width(), b->fontMetrics().horizontalAdvance(caption)) << caption.toStdString();
      EXPECT_TRUE(window.rect().contains(b->geometry())) << caption.toStdString();
      for (const QRect& other : taken) EXPECT_FALSE(other.intersects(b->geometry())) << caption.toStdString();
      taken.push_back(b->geometry());
    }
    if (width == 1400) EXPECT_EQ(count, 1);
  }
  EXPECT_GT(previousRows, 2);
  EXPECT_EQ(rows->rowsAt(rows->minimumSize().width()), 12) << "at its narrowest, one button a row";
}

TEST(ButtonRows, RowsKeptStayWhenTheRowWidensAndGrowWhenItNarrows) {
  QWidget window;
  auto* rows = new rt::ButtonRows(&window);
  for (const char* caption : {"&Add", "Cop&y", "&Change", "&Delete", "&Print", "&Query"})
    rows->addWidget(new QPushButton(QString::fromLatin1(caption), &window));
  const int wide = rows->sizeHint().width();
  ASSERT_EQ(rows->rowsAt(wide), 1);
  rows->keepRows(2);
  EXPECT_EQ(rows->rowsAt(wide * 3), 2);
  EXPECT_EQ(rows->heightForWidth(wide * 3), rows->heightForWidth(wide / 2 + 10));
  // The minimum width overrules the two rows kept: six buttons take six rows.
  EXPECT_EQ(rows->rowsAt(rows->minimumSize().width()), 6) << "a caption is still never cut";
}

}  // namespace
