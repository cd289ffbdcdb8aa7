// The folders include one another only as DESIGN.md's table "Which folder includes which" allows: the table
// is read from DESIGN.md itself, so the rule and its check cannot drift apart.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

namespace {

using Rules = std::map<QString, QStringList>;

// A file that cannot be opened reads as empty text, which readRules turns into an empty table.
QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The rows of the table under the heading "Which folder includes which": `folder` | `entry`, `entry`.
Rules readRules(const QString& designText) {
  Rules rules;
  const qsizetype heading = designText.indexOf(QStringLiteral("### Which folder includes which"));
  if (heading < 0) return rules;
  // The first cell must be a single backquoted name, so the table's title row and its dashes do
  // not match.
  static const QRegularExpression row(QStringLiteral("^\\|\\s*`([^`]+)`\\s*\\|(.*)\\|\\s*$"));
  static const QRegularExpression entry(QStringLiteral("`([^`]+)`"));
  bool inTable = false;
  for (const QString& line : designText.mid(heading).split(QLatin1Char('\n')).mid(1)) {
    const QRegularExpressionMatch m = row.match(line);
    if (m.hasMatch()) {
      inTable = true;
      // Indexing creates the row even when its second cell names nothing: such a folder is known,
      // but may include only itself.
      QStringList& allowed = rules[m.captured(1)];
      for (auto it = entry.globalMatch(m.captured(2)); it.hasNext();) allowed << it.next().captured(1);
    } else if (inTable && !line.startsWith(QLatin1Char('|'))) {
      // The first line after the rows that does not start with a bar ends the table, so later
      // tables in the document are not read as rules.
      break;
    }
  }
  return rules;
}

// An entry may be a folder or a single header. The added slash keeps `bench/raw` from covering a
// path such as `bench/rawdata/A.h`.
bool covers(const QString& entry, const QString& path) {
  return path == entry || path.startsWith(entry + QLatin1Char('/'));
}

// The row that decides for a file: the longest folder in the table that holds it.
QString rowFor(const Rules& rules, const QString& file) {
  QString best;
  // Both `bench` and `bench/raw` hold bench/raw/RawDb.cpp; the longer wins, so nothing granted to
  // `bench` passes down to it. Rows ending in /tests never decide, since allowedFor adds them to
  // the row of the tested folder. The result is empty when no row holds the file.
  for (const auto& [folder, allowed] : rules)
    if (covers(folder, file) && folder.size() > best.size() && !folder.endsWith(QLatin1String("/tests"))) best = folder;
  return best;
}

// The file must have a row: at() throws for the empty name that rowFor gives otherwise, so
// layerViolations checks this first. A folder may include its own headers without the table saying
// so.
QStringList allowedFor(const Rules& rules, const QString& file) {
  const QString row = rowFor(rules, file);
  QStringList allowed = rules.at(row);
  allowed << row;
  const qsizetype tests = file.indexOf(QLatin1String("/tests/"));
  if (tests >= 0) {
    allowed << QStringLiteral("runtime/testsupport");
    // Keeps the path up to and including "/tests", which is 6 characters: in
    // reportprint/tests/PrintTests.cpp the match is at 11, and the first 17 characters are
    // reportprint/tests.
    const QString testFolder = file.left(tests + 6);
    for (const auto& [folder, extra] : rules)
      if (folder.endsWith(QLatin1String("/tests")) && covers(folder, testFolder)) allowed << extra;
  }
  return allowed;
}

// Every quoted include of the table's folders that the table does not allow, as "file:line includes header".
QStringList layerViolations(const QString& root) {
  const Rules rules = readRules(readText(root + QStringLiteral("/DESIGN.md")));
  QStringList tops;
  for (const auto& [folder, allowed] : rules) tops << folder.section(QLatin1Char('/'), 0, 0);
  // `bench` and `bench/raw` share one top folder; walking it twice would report each of its
  // violations twice.
  tops.removeDuplicates();
  // Anchored to the start of the line, so an include quoted inside a string, as in the tests
  // below, is not taken for a real one.
  static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
  QStringList violations;
  for (const QString& top : tops) {
    // A top folder that does not exist yields no files, which lets the small test tree hold just a
    // few of them.
    QDirIterator it(root + QLatin1Char('/') + top, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      // The table's folders are relative to the root, so the file's path must be too before the
      // two are compared.
      const QString file = QDir(root).relativeFilePath(it.next());
      if (rowFor(rules, file).isEmpty()) {
        violations << QStringLiteral("%1 lies in no folder of the table").arg(file);
        continue;
      }
      const QStringList allowed = allowedFor(rules, file);
      const QStringList lines = readText(it.filePath()).split(QLatin1Char('\n'));
      for (qsizetype n = 0; n < lines.size(); ++n) {
        const QRegularExpressionMatch m = include.match(lines[n]);
        if (!m.hasMatch()) continue;
        const QString header = m.captured(1);
        // A name without a slash is its own first part: "RawDb.h" is no top folder and is skipped.
        if (!tops.contains(header.section(QLatin1Char('/'), 0, 0))) continue;  // generated or beside the file
        if (std::none_of(allowed.begin(), allowed.end(), [&](const QString& a) { return covers(a, header); }))
          violations << QStringLiteral("%1:%2 includes %3").arg(file).arg(n + 1).arg(header);
      }
    }
  }
  return violations;
}

// The file is closed on return, so a check that follows reads the full text. A failed open marks
// the test as failed but only leaves this helper; the caller goes on.
void write(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
}

TEST(Layers, TheTableNamesEveryFolderOfTheTree) {
  const Rules rules = readRules(readText(QStringLiteral(TVP_SOURCE_DIR "/DESIGN.md")));
  for (const char* folder : {"runtime/values", "runtime/report", "foundation", "catalogue", "disc", "reports",
                             "labels", "tools", "cdlookup", "designer", "reportprint", "apps", "bench", "bench/raw"})
    EXPECT_TRUE(rules.count(QString::fromLatin1(folder))) << folder;
  // Pins the parsing as well as the rule: several entries in one cell, in their order, the last a
  // single header and not its whole folder.
  EXPECT_EQ(rules.at(QStringLiteral("reportprint")),
            QStringList({"runtime", "foundation", "designer/Bandlay.h"}));
  // The row must exist and be empty; at() would throw if it were absent.
  EXPECT_EQ(rules.at(QStringLiteral("bench/raw")), QStringList());
}

TEST(Layers, EveryIncludeOfTheTreeIsOneTheTableAllows) {
  const QStringList violations = layerViolations(QStringLiteral(TVP_SOURCE_DIR));
  EXPECT_TRUE(violations.isEmpty()) << violations.join(QLatin1Char('\n')).toStdString();
}

// The check itself, on a small tree under this tree's DESIGN.md: an include against the table is named,
// and nothing else is.
TEST(Layers, AnIncludeAgainstTheTableIsNamedWithItsFileAndLine) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // The real table is copied, so the small tree is judged by the rules in force; a change to them
  // may call for other samples here.
  write(root.filePath(QStringLiteral("DESIGN.md")), readText(QStringLiteral(TVP_SOURCE_DIR "/DESIGN.md")));
  write(root.filePath(QStringLiteral("foundation/Tables.h")), QStringLiteral("#include \"runtime/store/Table.h\"\n"));
  write(root.filePath(QStringLiteral("runtime/store/Table.h")), QStringLiteral("#include \"runtime/values/Text.h\"\n"));
  // Covers an allowed single header, an allowed folder and a generated name that the check skips.
  write(root.filePath(QStringLiteral("reportprint/Print.cpp")),
        QStringLiteral("#include \"designer/Bandlay.h\"\n#include \"foundation/Tables.h\"\n#include \"moc_Print.cpp\"\n"));
  // Canvas.h is allowed here through the tests' own row; the same include in reportprint/Names.cpp
  // is among the violations planted below.
  write(root.filePath(QStringLiteral("reportprint/tests/PrintTests.cpp")),
        QStringLiteral("#include \"designer/Canvas.h\"\n#include \"runtime/testsupport/Sandbox.h\"\n"));
  write(root.filePath(QStringLiteral("bench/window_open.cpp")),
        QStringLiteral("#include \"apps/tvpi/Procedures.h\"\n#include \"bench/raw/RawDb.h\"\n#include \"designer/Canvas.h\"\n"));
  write(root.filePath(QStringLiteral("bench/raw/RawDb.cpp")), QStringLiteral("#include \"RawDb.h\"\n"));
  // The tree must start without violations, so that each planted file accounts for the whole
  // result later.
  EXPECT_TRUE(layerViolations(root.path()).isEmpty()) << layerViolations(root.path()).join(QLatin1Char('\n')).toStdString();

  // Each file breaks the table once. The included headers need not exist, as only the text of the
  // include is examined; the first case has its include on the second line to show that lines
  // count from 1.
  const struct {
    const char* file;
    const char* text;
    const char* named;
  } planted[] = {
      {"runtime/values/Text.h", "#pragma once\n#include \"foundation/Tables.h\"\n", "runtime/values/Text.h:2 includes foundation/Tables.h"},
      {"runtime/store/Cursor.cpp", "#include \"runtime/ui/Window.h\"\n", "runtime/store/Cursor.cpp:1 includes runtime/ui/Window.h"},
      {"reportprint/Names.cpp", "#include \"designer/Canvas.h\"\n", "reportprint/Names.cpp:1 includes designer/Canvas.h"},
      {"reportprint/Layout.cpp", "#include \"reports/ListReport.h\"\n", "reportprint/Layout.cpp:1 includes reports/ListReport.h"},
      {"labels/Print.cpp", "#include \"tools/Export.h\"\n", "labels/Print.cpp:1 includes tools/Export.h"},
      {"catalogue/tests/FormTests.cpp", "#include \"disc/AlbumWizard.h\"\n", "catalogue/tests/FormTests.cpp:1 includes disc/AlbumWizard.h"},
      {"bench/list_browse.cpp", "#include \"apps/tvpi/main.cpp\"\n", "bench/list_browse.cpp:1 includes apps/tvpi/main.cpp"},
      {"bench/raw/RawSongs.cpp", "#include \"foundation/Tables.h\"\n", "bench/raw/RawSongs.cpp:1 includes foundation/Tables.h"},
      {"bench/raw/RawPages.cpp", "#include \"bench/support/ViewCatalogue.h\"\n", "bench/raw/RawPages.cpp:1 includes bench/support/ViewCatalogue.h"},
  };
  for (const auto& p : planted) {
    const QString path = root.filePath(QString::fromLatin1(p.file));
    write(path, QString::fromLatin1(p.text));
    // Comparing the whole list proves both that the violation is named and that no other file is.
    EXPECT_EQ(layerViolations(root.path()), QStringList(QString::fromLatin1(p.named))) << p.file;
    // Removed before the next case, or its violation would appear in that result too. None of the
    // planted paths belongs to the starting tree.
    QFile::remove(path);
  }
  EXPECT_TRUE(layerViolations(root.path()).isEmpty());
}

}  // namespace
