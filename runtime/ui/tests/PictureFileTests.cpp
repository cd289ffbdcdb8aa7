#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <sys/stat.h>

#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/ui/PictureFile.h"

namespace {

// Picture names come from records and designs: a name in the data directory is read, and nothing that
// is no picture file of a picture's size is read at all.
TEST(PictureFile, OnlyRegularFilesOfAPicturesSizeAreRead) {
  rt::test::Sandbox box;
  ASSERT_TRUE(QImage(12, 8, QImage::Format_RGB32).save(box.path("logo.png")));
  box.writeFile("words.png", "no picture");
  ASSERT_EQ(::mkfifo(box.path("pipe.png").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", box.path("zero.png")));
  {
    QFile big(box.path("big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(rt::LargestPicture + 1));
  }
  struct Case {
    const char* name;
    QSize size;  // none for no picture
  };
  const Case cases[] = {{"logo.png", {12, 8}}, {".\\logo.png", {12, 8}}, {"words.png", {}}, {"pipe.png", {}},
                        {"zero.png", {}},      {"big.png", {}},          {"none.png", {}},  {"", {}}};
  for (const Case& c : cases)
    EXPECT_TRUE(rt::test::completesWithin(20, [&] {
      const QImage image = rt::loadPicture(QString::fromLatin1(c.name));
      return image.isNull() ? !c.size.isValid() : image.size() == c.size;
    })) << c.name;

  // Kept while the file stays as it is, read again once it changed.
  EXPECT_EQ(rt::loadPicture("logo.png").size(), QSize(12, 8));
  ASSERT_TRUE(QImage(30, 20, QImage::Format_RGB32).save(box.path("logo.png")));
  EXPECT_EQ(rt::loadPicture("logo.png").size(), QSize(30, 20));
}

}  // namespace
