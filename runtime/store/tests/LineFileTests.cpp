#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringEncoder>
#include <sys/stat.h>

#include "runtime/store/Error.h"
#include "runtime/store/LineFile.h"
#include "runtime/testsupport/Deadline.h"
#include "runtime/testsupport/Sandbox.h"

TEST(LineFile, OneRecordALineWithEndsOfEitherKind) {
  rt::test::Sandbox box;
  rt::LineFile f("sub\\..\\lines.txt", 8);
  EXPECT_FALSE(f.open());
  EXPECT_EQ(rt::errorCode(), rt::err::NotFound);
  ASSERT_TRUE(f.create());
  ASSERT_TRUE(f.open());
  ASSERT_TRUE(f.append("first"));
  ASSERT_TRUE(f.append("longer than eight"));
  f.close();
  EXPECT_EQ(box.readFile("lines.txt"), QByteArray("first\r\nlonger t\r\n"));

  box.writeFile("lines.txt", "unix\nwindows\r\nnot ended but too long");
  ASSERT_TRUE(f.open());
  QString line;
  QStringList read;
  while (f.next(line)) read << line;
  EXPECT_EQ(rt::errorCode(), rt::err::NoRecord);
  EXPECT_EQ(read, QStringList({"unix", "windows", "not ende"}));
  f.setStart();
  ASSERT_TRUE(f.next(line));
  EXPECT_EQ(line, "unix");
  ASSERT_TRUE(f.remove());
  EXPECT_FALSE(f.isOpen());
  EXPECT_TRUE(box.readFile("lines.txt").isEmpty());
}

// Line files are named by the user and by data: a pipe or a device is refused at once, and a line without
// end longer than the memory the reader may take is read past without being held.
TEST(LineFile, OnlyRegularFilesAreOpenedAndALongLineIsNotHeldWhole) {
  constexpr long long kMemory = 64LL << 20;
  rt::test::Sandbox box;
  ASSERT_EQ(::mkfifo(box.path("pipe.txt").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", box.path("zero.txt")));
  {
    QFile big(box.path("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("first\r\n");
    ASSERT_TRUE(big.resize(kMemory + (4LL << 20)));  // the rest reads as one line of NULs
  }
  EXPECT_TRUE(rt::test::completesWithin(60, [] {
    auto refused = [] { return rt::errorCode() == rt::err::InvalidFile; };
    rt::LineFile pipe("pipe.txt", 80), zero("zero.txt", 80), big("big.txt", 80);
    bool ok = !pipe.open(true) && refused() && !pipe.open() && refused() && !pipe.create() && refused();
    ok = !zero.open(true) && refused() && !zero.create() && refused() && ok;
    QString line, ending;
    ok = big.open(true) && big.next(line) && line == "first" && ok;
    ok = big.nextWithEnd(line, ending) && line == QString(81, QChar(0)) && ending.isEmpty() && ok;
    return !big.next(line) && rt::errorCode() == rt::err::NoRecord && ok;
  }, kMemory));
  EXPECT_FALSE(QFileInfo(box.path("pipe.txt")).isFile());
  EXPECT_TRUE(QFileInfo(box.path("zero.txt")).isSymLink());
}

// Text files other programs write: UTF-16 of either byte order, with its byte-order mark or with only its
// first character to tell the order, UTF-8 after a byte-order mark, and code page 1252. Each reads back as
// the lines written, whatever ends them, a character outside the first plane and a line past the reader's
// block included; reading starts again after the mark, and a line added goes in the file's own encoding.
TEST(LineFile, TextOfOtherProgramsIsReadByItsByteOrderMarkAndAddedToInItsOwnEncoding) {
  rt::test::Sandbox box;
  const QString longLine = QString(40000, QChar(u'\u00e9'));  // 80,000 bytes in UTF-16: past one block
  const QStringList written{"\"TUN:Artist\",\"TUN:Title\"", "Bj\u00f6rk,J\u00f3ga", "\U0001F3B5 note,x", longLine, "last"};
  const QString text = written[0] + "\r\n" + written[1] + "\n" + written[2] + "\r" + written[3] + "\r\n" + written[4];
  const auto utf16 = [](QStringConverter::Encoding e, const QString& s) { return QByteArray(QStringEncoder(e).encode(s)); };
  const struct {
    const char* name;
    QByteArray bytes;
    QByteArray added;  // "added" as the file's encoding writes it
  } cases[] = {
      {"UTF-16 LE with its mark", "\xFF\xFE" + utf16(QStringConverter::Utf16LE, text), utf16(QStringConverter::Utf16LE, "added\r\n")},
      {"UTF-16 BE with its mark", "\xFE\xFF" + utf16(QStringConverter::Utf16BE, text), utf16(QStringConverter::Utf16BE, "added\r\n")},
      {"UTF-16 LE without a mark", utf16(QStringConverter::Utf16LE, text), utf16(QStringConverter::Utf16LE, "added\r\n")},
      {"UTF-16 BE without a mark", utf16(QStringConverter::Utf16BE, text), utf16(QStringConverter::Utf16BE, "added\r\n")},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), "added\r\n"},
      {"UTF-8", text.toUtf8(), "added\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.writeFile("other.csv", c.bytes);
    rt::LineFile f("other.csv", 50000);
    f.setCrEndsLine(true);
    QByteArray seen;
    f.setLineBytes([&seen](QByteArrayView bytes) { seen += bytes.toByteArray(); });
    ASSERT_TRUE(f.open());
    QString line;
    QStringList read;
    while (f.next(line)) read << line;
    EXPECT_EQ(read, written);
    EXPECT_TRUE(seen.startsWith("\"TUN:Artist\",\"TUN:Title\"Bj")) << "ASCII characters come as their own bytes";
    EXPECT_FALSE(seen.contains('\0'));
    f.setStart();
    ASSERT_TRUE(f.next(line));
    EXPECT_EQ(line, written[0]) << "no mark before the first line";
    ASSERT_TRUE(f.next(line));
    const qint64 third = f.offset();
    ASSERT_TRUE(f.next(line));
    f.setOffset(third);
    ASSERT_TRUE(f.next(line));
    EXPECT_EQ(line, written[2]) << "a line found again at its offset";
    ASSERT_TRUE(f.append("added"));
    f.close();
    EXPECT_EQ(box.readFile("other.csv"), c.bytes + c.added);
  }

  // Code page 1252 line by line, and a UTF-16 file cut inside its last character.
  box.writeFile("cp1252.csv", "Caf\xE9 \x80\r\nplain\r\n");
  box.writeFile("cut.csv", "\xFF\xFE" + utf16(QStringConverter::Utf16LE, "one\r\ntwo") + "x");
  rt::LineFile cp("cp1252.csv", 80), cut("cut.csv", 80);
  QString line;
  ASSERT_TRUE(cp.open(true));
  ASSERT_TRUE(cp.next(line));
  EXPECT_EQ(line, QString::fromUtf8("Caf\u00e9 \u20ac"));
  ASSERT_TRUE(cut.open(true));
  ASSERT_TRUE(cut.next(line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(cut.next(line));
  EXPECT_TRUE(line.startsWith("two")) << line.toStdString();
  EXPECT_FALSE(cut.next(line));
}

// The first block of a file tells how its text is written where no byte-order mark does, and whether it is
// text at all: UTF-16 by the zero bytes of its ASCII characters, at odd places in little-endian order and at
// even ones in big-endian, whatever the first character is (one whose low byte is zero among them); a NUL
// or two in UTF-8 leaves it UTF-8 text; an archive (as office programs' documents are), an older office
// file, a PDF, UTF-32 and a block of many control bytes are no text, whatever their first line holds.
TEST(LineFile, TheFirstBlockTellsUnmarkedUtf16AndWhatIsNoText) {
  rt::test::Sandbox box;
  const auto utf16 = [](QStringConverter::Encoding e, const QString& s) { return QByteArray(QStringEncoder(e).encode(s)); };
  const QString accented = "\u00c9mile \u00d8rkester,\u00d8nske,3\r\n\u00c5ngstr\u00f6m,\"\u00c6ble\",4\r\n";
  const QString han = "\u4e00\u4e8c\u4e09,\"\u56db\u4e94\",6\r\n\u4e00,\u4e00\u4e00,7\r\n";
  QByteArray binary;
  for (int i = 0; i < 2048; ++i) binary += char((i * 37 + 11) % 256);
  const struct {
    const char* name;
    QByteArray bytes;
    QString first;  // the first line read
    bool text;
  } cases[] = {
      {"UTF-16 LE without a mark, an accented letter first", utf16(QStringConverter::Utf16LE, accented),
       "\u00c9mile \u00d8rkester,\u00d8nske,3", true},
      {"UTF-16 BE without a mark, an accented letter first", utf16(QStringConverter::Utf16BE, accented),
       "\u00c9mile \u00d8rkester,\u00d8nske,3", true},
      {"UTF-16 LE without a mark, characters with a zero low byte", utf16(QStringConverter::Utf16LE, han),
       "\u4e00\u4e8c\u4e09,\"\u56db\u4e94\",6", true},
      {"UTF-16 BE without a mark, characters with a zero low byte", utf16(QStringConverter::Utf16BE, han),
       "\u4e00\u4e8c\u4e09,\"\u56db\u4e94\",6", true},
      {"UTF-8 with a NUL inside a line", QByteArray("Bj\xC3\xB6rk,J\xC3\xB3ga,Homo") + '\0' + "genic\r\nSigur,Takk,1\r\n",
       QString("Bj\u00f6rk,J\u00f3ga,Homo") + QChar(0) + "genic", true},
      {"code page 1252 with tabs and a form feed", "Caf\xE9\t\x80\f,1\r\n", "Caf\u00e9\t\u20ac\f,1", true},
      {"a zip whose first entry is stored", QByteArray("PK\x03\x04\x0A\0\0\0\0\0mimetype", 18) + "application/zip", {}, false},
      {"a zip whose first entry is deflated", QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10) + binary, {}, false},
      {"an empty zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), {}, false},
      {"an older office file", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'), {}, false},
      {"a PDF", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", {}, false},
      {"UTF-32 LE with its mark", "\xFF\xFE" + QByteArray(2, '\0') + QByteArray("a\0\0\0,\0\0\0b\0\0\0\r\0\0\0\n\0\0\0", 20), {}, false},
      {"UTF-32 BE with its mark", QByteArray("\0\0\xFE\xFF\0\0\0a\0\0\0,\0\0\0b", 16), {}, false},
      {"UTF-32 LE without a mark", QByteArray("a\0\0\0,\0\0\0b\0\0\0\r\0\0\0\n\0\0\0", 20), {}, false},
      {"UTF-32 BE without a mark", QByteArray("\0\0\0a\0\0\0,\0\0\0b\0\0\0\r\0\0\0\n", 20), {}, false},
      {"bytes of every value", binary, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.writeFile("in.csv", c.bytes);
    rt::LineFile f("in.csv", 200);
    ASSERT_TRUE(f.open(true));
    EXPECT_EQ(f.isText(), c.text);
    QString line;
    if (c.text) {
      ASSERT_TRUE(f.next(line));
      EXPECT_EQ(line, c.first);
    }
  }
}

// A file made aside takes the name of the file it replaces with that file's permissions (a file the user shares
// with a group, or keeps to himself, stays so); one that replaces nothing has the permissions any new file has.
TEST(LineFile, AFileMadeAsideReplacesAnotherWithItsPermissions) {
  rt::test::Sandbox box;
  const mode_t mask = ::umask(022);
  const auto restore = qScopeGuard([mask] { ::umask(mask); });
  for (const mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0664)}) {
    SCOPED_TRACE(mode);
    box.writeFile("export.csv", "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(box.path("export.csv")).constData(), mode), 0);
    rt::LineFile f("export.csv", 100);
    ASSERT_TRUE(f.createAside());
    ASSERT_TRUE(f.append("new"));
    ASSERT_TRUE(f.keep());
    f.close();
    EXPECT_EQ(box.readFile("export.csv"), QByteArray("new\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(box.path("export.csv")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
  rt::LineFile fresh("fresh.csv", 100);
  ASSERT_TRUE(fresh.createAside());
  ASSERT_TRUE(fresh.keep());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(box.path("fresh.csv")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t(0644));
}
