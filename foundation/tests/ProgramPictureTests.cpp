/*
 * Looks up program pictures by name: the built-in ones must load and show something, an unknown
 * name gives a null picture, and a file in the data directory wins.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "foundation/ProgramPicture.h"
#include "runtime/testsupport/Sandbox.h"

TEST(ProgramPicture, EveryPictureTheWindowsNameShipsWithTheProgram) {
  rt::test::Sandbox box;
  for (const char* name : {"tvp2000a.gif", "tvptoolb.gif", "RIZUVI.ICO", "001.GIF", "BS00847A.GIF", "FINISH.BMP",
                           "WIZARD.ICO", "cddbwiz1.gif", "TRUMPET.GIF", "bulb.gif", "OK.ICO", "CANCEL.ICO",
                           "NOTEPAGE.ICO", "NOTE.ICO", "SMCD.ICO"}) {
    const QImage picture = tvp::ProgramPicture(QString::fromLatin1(name)).toImage();
    // Has to stop the test, since reading a pixel of a null image is invalid.
    ASSERT_FALSE(picture.isNull()) << name;
    // Drawn, not blank: some pixel differs from the top left one.
    const QRgb corner = picture.pixel(0, 0);
    bool drawn = false;
    // Every second pixel in both directions is enough and keeps the scan short.
    for (int y = 0; y < picture.height() && !drawn; y += 2)
      for (int x = 0; x < picture.width() && !drawn; x += 2) drawn = picture.pixel(x, y) != corner;
    EXPECT_TRUE(drawn) << name;
  }
  EXPECT_TRUE(tvp::ProgramPicture(QStringLiteral("nothing.gif")).isNull());
}

TEST(ProgramPicture, APictureFileInTheDataDirectoryTakesThePlaceOfTheProgramsOwn) {
  rt::test::Sandbox box;
  QImage own(7, 5, QImage::Format_RGB32);
  own.fill(Qt::red);
  // PNG data under a .gif name: the content decides how it is read, not the suffix.
  ASSERT_TRUE(own.save(box.path("tvp2000a.gif"), "PNG"));
  EXPECT_EQ(tvp::ProgramPicture(QStringLiteral("tvp2000a.gif")).size(), QSize(7, 5));
}
