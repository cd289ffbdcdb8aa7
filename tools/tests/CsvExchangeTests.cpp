/*
 * Checks that values become CSV fields by their pictures, that CSV bytes split back into the same
 * fields, and that failures reach the user. An export runs in a fixed order: create the file, then
 * begin, fill and write each line, then close. An import opens a file, reads a record, then takes
 * its fields one by one; line(), field(), fault() and lineNumber() tell of the latest one. The
 * fixture gives each test its own sandbox folder and a queue of prompt answers, which must be
 * filled before the call that shows the prompt.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <csignal>
#include <sys/resource.h>

#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/values/Picture.h"
#include "tools/CsvExchange.h"
#include "tools/EnterPicture.h"

namespace {

using tvp::CsvExport;
using tvp::CsvImport;

struct CsvExchange : ::testing::Test {
  // Every record of a file as "<kind>:<field>" texts.
  std::vector<QStringList> read(const QByteArray& bytes) {
    // Each call overwrites in.csv, and the bytes must not be empty, because an open that returns 0
    // counts as failed.
    box.writeFile("in.csv", bytes);
    CsvImport in;
    EXPECT_GT(in.ImportOpenFile(box.path("in.csv")), 0);
    std::vector<QStringList> records;
    // ImportReadLine returns the bytes it consumed and 0 at the end of the file; ImportNextField
    // returns 1 for a quoted field, 2 for an unquoted one and 0 when the record has no more.
    while (in.ImportReadLine() > 0) {
      QStringList fields;
      while (const int kind = in.ImportNextField()) fields << QStringLiteral("%1:%2").arg(kind).arg(in.field());
      records.push_back(fields);
    }
    in.ImportCloseFile();
    return records;
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
};

TEST_F(CsvExchange, EachFieldIsWrittenByTheKindOfItsPicture) {
  // A time is stored as hundredths of a second plus one, which leaves 0 free to mean no time: 3:45
  // is 225 seconds, so 22501.
  const qint32 time = (3 * 60 + 45) * 100 + 1;
  // Brackets change only in headers: "A[1]B" becomes "A_1 B", and "Notes[2]" becomes "Notes_2"
  // with no blank left at its end. The width in a picture cuts nothing, as "  lead, trail  " under
  // @S5 loses only its trailing blanks.
  const struct {
    rt::Value value;
    bool header;
    const char* picture;
    QString written;
  } cases[] = {
      {"Song \"Two\"", false, "@s50", R"("Song ""Two""")"},
      {"", false, "@s50", R"("")"},
      {"  lead, trail  ", false, "@S5", R"("  lead, trail")"},
      {"Notes[2]", true, "@s50", R"("Notes_2")"},
      {"A[1]B", true, "@s50", R"("A_1 B")"},
      {"Artist, Title", true, "@s50", R"("Artist, Title")"},
      {qint64(12345), false, "@n-13", "12345"},
      {qint64(7), false, "@n3", "7"},
      {qint64(-3), false, "@N2", "-3"},
      // Text under a numeric picture would split at its comma on reading: it is quoted.
      {"a, \"b\"", false, "@n5", R"("a, ""b""")"},
      {qint64(time), false, "@T4", "\"" + rt::formatPicture(qint64(time), "@T4") + "\""},
      {qint64(time), false, "@t4", "\"0:03:45\""},
      // No date and no time: an empty field, not day 0.
      {qint64(0), false, "@d17-", R"("")"},
      {qint64(0), false, "@T4", R"("")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tvp::csvField(c.value, c.header, c.picture), c.written) << c.value.toText().toStdString() << " " << c.picture;

  CsvExport out;
  ASSERT_TRUE(out.ExportCreateFile(box.path("out.csv")));
  out.ExportBeginLine();
  out.ExportAddField("Artist One", false, "@s50");
  out.ExportAddField(qint64(3), false, "@n3");
  out.ExportAddField("Song \"Two\"", false, "@s50");
  ASSERT_TRUE(out.ExportWriteLine());
  out.ExportBeginLine();
  out.ExportAddField("", false, "@s5");
  ASSERT_TRUE(out.ExportWriteLine());
  out.ExportCloseFile();
  // Numbers stay bare, inner quotes are doubled and each record ends in CR LF. An empty text is
  // still written as two quotes, so a record holding only that is not a blank line.
  EXPECT_EQ(box.readFile("out.csv"), "\"Artist One\",3,\"Song \"\"Two\"\"\"\r\n\"\"\r\n");
}

TEST_F(CsvExchange, FieldsAreReadBackByTheQuotingRules) {
  // The digit before each colon is the kind, 1 quoted and 2 unquoted. A comma at the end opens no
  // further field, while two commas together hold an empty one. A quote opens a quoted field only
  // as its first character, so a blank before it makes the quotes part of the text.
  const struct {
    QByteArray line;
    QStringList fields;
  } cases[] = {
      {R"("Song ""Two""")", {"1:Song \"Two\""}},
      {R"("")", {"1:"}},
      {"a,,b", {"2:a", "2:", "2:b"}},
      {"a,b,", {"2:a", "2:b"}},
      {"a,b   ", {"2:a", "2:b   "}},
      {R"("a",b)", {"1:a", "2:b"}},
      {R"("a"x,b)", {"1:a", "2:", "2:b"}},
      {"a, b", {"2:a", "2: b"}},
      {R"( "a",b)", {"2: \"a\"", "2:b"}},
      {R"("Artist One",3,"Song ""Two""")", {"1:Artist One", "2:3", "1:Song \"Two\""}},
      {R"(x,"no end)", {"2:x", "1:no end"}},
  };
  for (const auto& c : cases) {
    const auto records = read(c.line + "\r\n");
    // Stops here on a wrong count, since records[0] would not exist for an empty result.
    ASSERT_EQ(records.size(), 1u) << c.line.toStdString();
    EXPECT_EQ(records[0], c.fields) << c.line.toStdString();
  }
}

TEST_F(CsvExchange, AQuotedFieldKeepsItsLineBreaksAndAnUnclosedOneTakesTheRestOfItsLine) {
  // The first record covers three physical lines after a three-byte mark; the quote opened in the
  // last one is never closed.
  box.writeFile("in.csv", "\xEF\xBB\xBF\"one\r\ntwo\ntwo and a half\",2\r\nx,y\r\nlast,\"open\r\nto the end\r\n");
  CsvImport in;
  const qint64 size = in.ImportOpenFile(box.path("in.csv"));
  ASSERT_EQ(size, QFile(box.path("in.csv")).size());
  qint64 bytes = 0;
  QStringList seen;
  while (const qint64 n = in.ImportReadLine()) {
    bytes += n;
    QStringList fields;
    while (in.ImportNextField()) fields << in.field();
    seen << QStringLiteral("%1 %2 %3").arg(in.lineNumber()).arg(int(in.fault())).arg(fields.join("|"));
  }
  EXPECT_EQ(bytes + 3, size) << "every byte is a line's but those of the byte order mark";
  EXPECT_EQ(seen, QStringList({"1 0 one\r\ntwo\ntwo and a half|2", "4 0 x|y", "5 1 last|open", "6 0 to the end"}));

  // A record can hold 16000 characters; a longer one holds no fields and says so, also when its quoted
  // field runs over several lines, and the next record is read whole.
  for (const QByteArray& lines : {"\"" + QByteArray(16005, 'a') + "\",1\r\n", "\"a\n" + QByteArray(9000, 'b') + "\r\n" +
                                                                               QByteArray(9000, 'c') + "\",\"x\"\r\n"}) {
    // In the second case no single line passes the limit; only the 9000 and 9000 characters of one
    // quoted field together do, so the length must be counted across line breaks.
    box.writeFile("long.csv", lines + "next,\"2\"\r\n");
    ASSERT_GT(in.ImportOpenFile(box.path("long.csv")), 0);
    in.ImportReadLine();
    EXPECT_EQ(in.fault(), CsvImport::Fault::TooLong);
    EXPECT_EQ(in.ImportNextField(), CsvImport::NoField);
    in.ImportReadLine();
    // Finding this line whole proves that the long record was skipped to its real end, not just to
    // its first line break.
    EXPECT_EQ(in.line(), "next,\"2\"");
    EXPECT_EQ(in.fault(), CsvImport::Fault::None);
  }

  // Line ends of one kind or another, a line alone being CR.
  box.writeFile("ends.csv", "a,\"1\r2\"\rb\nc\r\n\"d\rd\"");
  ASSERT_GT(in.ImportOpenFile(box.path("ends.csv")), 0);
  QStringList lines;
  while (in.ImportReadLine()) lines << in.line();
  // A CR inside quotes belongs to the record, and the last record needs no line end.
  EXPECT_EQ(lines, QStringList({"a,\"1\r2\"", "b", "c", "\"d\rd\""}));
}

TEST_F(CsvExchange, AFieldIsConvertedByItsFormattingPictureOnlyOnce) {
  // The text comes from formatPicture, so the test holds whatever layout @d6 has.
  const QString date = rt::formatPicture(qint64(72000), "@d6");
  box.writeFile("in.csv", ("\"" + date + "\",\"3:45\"\r\n").toUtf8());
  CsvImport in;
  ASSERT_GT(in.ImportOpenFile(box.path("in.csv")), 0);
  in.ImportReadLine();
  in.ImportNextField();
  in.ImportConvertField("@d6");
  EXPECT_EQ(in.field(), "72000");
  // A repeated call must do nothing: the field now holds a day number, which is no longer text in
  // the @d6 layout.
  in.ImportConvertField("@d6");
  EXPECT_EQ(in.field(), "72000");
  in.ImportNextField();
  // A text picture leaves the field alone, even when it looks like a time.
  in.ImportConvertField("@s5");
  EXPECT_EQ(in.field(), "3:45");
}

TEST_F(CsvExchange, AnEmptyDateOrTimeReadsBackAsZero) {
  for (const char* picture : {"@d17-", "@d2", "@T4", "@t4"}) {
    // Both an empty quoted field and nothing at all before the comma are tried; the "x" after it
    // keeps the second from being a blank line.
    for (const QByteArray& field : {QByteArray("\"\""), QByteArray()}) {
      box.writeFile("in.csv", field + ",x\r\n");
      CsvImport in;
      ASSERT_GT(in.ImportOpenFile(box.path("in.csv")), 0);
      in.ImportReadLine();
      in.ImportNextField();
      in.ImportConvertField(picture);
      EXPECT_EQ(in.field(), "0") << picture << " " << field.toStdString();
      in.ImportCloseFile();
    }
  }
}

TEST_F(CsvExchange, TheOpenDialogAsksAgainForAnEmptyFileAndFailuresAreShown) {
  box.writeFile("empty.csv", "");
  box.writeFile("full.csv", "a\r\n");
  // The answers are used in order: the empty file, OK to the message, then the full file when the
  // dialog returns.
  prompts.answerFile(box.path("empty.csv")).answer(rt::ButtonOk).answerFile(box.path("full.csv"));
  CsvImport in;
  EXPECT_EQ(in.ImportOpenFile(QString()), 3);
  ASSERT_EQ(prompts.shown().size(), 3u);
  EXPECT_EQ(prompts.shown()[0].caption, "Import File");
  EXPECT_EQ(prompts.shown()[1].caption, "Attention!");
  EXPECT_EQ(prompts.shown()[1].text, "That file is empty!  Please pick another file.");
  // The count includes CR LF, which line() leaves out.
  EXPECT_EQ(in.ImportReadLine(), 3);
  EXPECT_EQ(in.line(), "a");
  in.ImportCloseFile();

  EXPECT_EQ(in.ImportOpenFile(box.path("empty.csv")), 0);  // by name: no message
  // An empty file name stands for a cancelled dialog, which also returns 0.
  prompts.answerFile(QString());
  EXPECT_EQ(in.ImportOpenFile(QString()), 0);
  prompts.answer(rt::ButtonOk);
  EXPECT_EQ(in.ImportOpenFile(box.path("missing.csv")), 0);
  EXPECT_EQ(prompts.shown().back().caption, "Cannot OPEN " + box.path("missing.csv"));
  EXPECT_TRUE(prompts.shown().back().text.startsWith("Error #2 - "));
  EXPECT_EQ(prompts.shown().back().icon, rt::Icon::Hand);
  EXPECT_TRUE(prompts.done());
}

TEST_F(CsvExchange, AnExportFileThatCannotBeWrittenSaysSo) {
  CsvExport out;
  prompts.answer(rt::ButtonOk);
  EXPECT_FALSE(out.ExportCreateFile(box.path("no/such/dir/out.csv")));
  EXPECT_EQ(prompts.shown().back().caption, "Cannot CREATE " + box.path("no/such/dir/out.csv"));

  prompts.answerFile(QString());
  EXPECT_FALSE(out.ExportCreateFile(QString()));
  EXPECT_EQ(prompts.shown().back().caption, "Export File");

  // A device is no file to export into.
  if (QFile::exists("/dev/full")) {
    prompts.answer(rt::ButtonOk);
    EXPECT_FALSE(out.ExportCreateFile("/dev/full"));
    EXPECT_EQ(prompts.shown().back().caption, "Cannot CREATE /dev/full");
  }

  // A file that cannot grow, as on a full disk.
  const QString full = box.path("full.csv");
  ASSERT_TRUE(out.ExportCreateFile(full));
  out.ExportBeginLine();
  out.ExportAddField("x", false, "@s1");
  rlimit size{};
  ::getrlimit(RLIMIT_FSIZE, &size);
  const rlimit before = size;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  size.rlim_cur = 0;
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
  // This must come before the limit is set.
  const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &size);
  prompts.answer(2).answer(1);  // Retry, then Abort
  // The result is kept and checked only after the limit is restored, so that nothing the test
  // framework writes meets a limit of zero.
  const bool written = out.ExportWriteLine();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signalBefore);
  EXPECT_FALSE(written);
  ASSERT_EQ(prompts.shown().back().caption, "Cannot ADD to " + full);
  // Button numbers count from 1 in this order, so answer 2 was Retry and the default, 1, is Abort.
  EXPECT_EQ(prompts.shown().back().choices, QStringList({"&Abort", "&Retry"}));
  EXPECT_EQ(prompts.shown().back().defaultButton, 1);
  out.ExportCloseFile();
  EXPECT_TRUE(prompts.done());
}

TEST_F(CsvExchange, APictureMustBeginWithAnAtSignAndCancelLeavesItUnchanged) {
  prompts.answer(rt::ButtonOk);
  // The action is registered first because EnterPicture does not return until its window closes.
  rt::test::onNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Enter Picture...");
    auto* entry = d->findChild<QLineEdit*>("Picture");
    EXPECT_EQ(entry->text(), "@s50");
    rt::test::type(d, "Picture", "n5");
    rt::test::click(d, "OK");
    // The refused "n5" leaves the window open for a second try.
    EXPECT_TRUE(d->isVisible());
    rt::test::type(d, "Picture", "@n5");
    rt::test::click(d, "OK");
  });
  EXPECT_EQ(tvp::EnterPicture("@s50"), "@n5");
  EXPECT_EQ(prompts.shown()[0].caption, "Invalid Picture!");
  EXPECT_EQ(prompts.shown()[0].text, "Pictures must begin with \"@\"");
  rt::test::onNextModal([](QDialog* d) { rt::test::click(d, "Cancel"); });
  // Cancel returns an empty text and not the picture passed in, so a caller has to test for it
  // before storing the result.
  EXPECT_EQ(tvp::EnterPicture("@s50"), "");
}

}  // namespace
