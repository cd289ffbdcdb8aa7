#pragma once
// The sound-file tools' tests: the disc fixture with the album table open and a directory "sound" in the
// sandbox to put files in.
#include <QDir>

#include "disc/tests/DiscFixture.h"

namespace disctest {

struct SoundDirectoryFixture : DiscFixture {
  void SetUp() override {
    DiscFixture::SetUp();
    tvp::UseTable(tvp::Album);
    ASSERT_TRUE(QDir(box.dataDir()).mkdir("sound"));
    dir = box.path("sound");
  }

  // A file holding its own name.
  void touch(const QString& name) const { box.writeFile("sound/" + name, name.toUtf8()); }
  // The files of the directory (links included) by name.
  QStringList files() const { return QDir(dir).entryList(QDir::Files, QDir::Name); }

  QString dir;
};

}  // namespace disctest
