/*
 * Checks how the report texts are loaded into the shared ReportDisplayStrings: defaults when the
 * ini file has no entry, overrides when it does, cutting to a fixed length, and the choice of
 * file. Each test works in its own sandbox and loads again after writing ini entries, since the
 * structure changes only on loading.
 */
#include <gtest/gtest.h>

#include "foundation/DisplayStrings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Sandbox.h"

using tvp::LoadDisplayStrings;
using tvp::ReportDisplayStrings;

namespace {

const QString kSection = QStringLiteral("DISPLAY STRINGS 2.0");

// The preview title and question come from the caller; the defaults test expects exactly these two
// texts back.
void loadAsTheReportsDo(const QString& ini = QStringLiteral("CPCSRPTS.INI")) {
  LoadDisplayStrings(ini, QString(), QStringLiteral("Preview"), QStringLiteral("Do you wish to PREVIEW this Report?"));
}

}  // namespace

TEST(DisplayStrings, WithoutTheIniEveryTextTakesItsDefault) {
  rt::test::Sandbox sandbox;
  ReportDisplayStrings = {};
  // A stale value must be replaced by the default, which shows that loading writes every text and
  // does not merely fill empty ones.
  ReportDisplayStrings.NothingToPrntText = "left over";
  loadAsTheReportsDo();
  const auto& s = ReportDisplayStrings;
  const std::pair<QString, const char*> expected[] = {
      {s.ProgWinTitlePrvw, "Generating Report"},
      {s.ProgWinTitlePrnt, "Printing Report"},
      {s.ProgWinPctText, "% Completed"},
      {s.ProgWinRecText, "Records Read"},
      {s.ProgWinUsrText, ""},
      {s.PrinterDlgTitle, "Report Destination"},
      {s.AskPrvwDialogTitle, "Preview"},
      {s.AskPrvwDialogText, "Do you wish to PREVIEW this Report?"},
      {s.CancelAreYouSureTitle, "Question"},
      {s.CancelAreYouSureText, "Are you sure you want to CANCEL this Report?"},
      {s.CancelPrvwPartialTitle, "Question"},
      {s.CancelPrvwPartialText, "Report Cancellation Requested!||Preview Report generated so far?"},
      {s.NoDfltPrtrTitle, "WARNING!"},
      {s.NoDfltPrtrText,
       "Warning:  No DEFAULT Printer Driver Found!||Printing may not occur correctly (or at all)|without a Default "
       "printer assigned.||Use CONTROL PANEL (PRINTERS) to set a|printer as your Default.||Continue with report "
       "anyway?"},
      {s.NothingToPrvwTitle, "NOTE..."},
      {s.NothingToPrvwText, "Nothing to Preview."},
      {s.NothingToPrntTitle, "NOTE..."},
      {s.NothingToPrntText, "Nothing to Print."},
      {s.AsciiOutTitle, "Save to what Filename?"},
      {s.AsciiOutMasks, "Text|*.TXT|All Files|*.*"},
      {s.DynLblErrTitle, "Problem!"},
      {s.DynLblErrText1, "Sorry!||"},
      {s.DynLblErrText2, "||Does not support paper type:"},
  };
  for (const auto& [actual, text] : expected) EXPECT_EQ(actual, QString::fromLatin1(text));
  // Catches a row lost from the table, which the loop above could not notice.
  EXPECT_EQ(std::size(expected), 23u);

  // A file without the section reads the same.
  rt::Ini::put("Other", "NothingToPrntText", "not this one", "CPCSRPTS.INI");
  loadAsTheReportsDo();
  EXPECT_EQ(ReportDisplayStrings.NothingToPrntText, "Nothing to Print.");
}

// One key is written in lower case and must still be found. The 300 character value is cut to 63,
// 127 or 254 characters depending on the text, so each field has a limit of its own.
TEST(DisplayStrings, IniValuesOverrideAndAreCutToTheirCapacity) {
  rt::test::Sandbox sandbox;
  const QString longText(300, QLatin1Char('x'));
  rt::Ini::put(kSection, "NothingToPrntText", "Nichts zu drucken.", "CPCSRPTS.INI");
  rt::Ini::put(kSection, "askprvwdialogtitle", "Vorschau", "CPCSRPTS.INI");
  rt::Ini::put(kSection, "ProgWinPctText", "", "CPCSRPTS.INI");
  rt::Ini::put(kSection, "CancelAreYouSureText", longText, "CPCSRPTS.INI");
  rt::Ini::put(kSection, "CancelPrvwPartialText", longText, "CPCSRPTS.INI");
  rt::Ini::put(kSection, "NoDfltPrtrText", longText, "CPCSRPTS.INI");
  loadAsTheReportsDo();
  EXPECT_EQ(ReportDisplayStrings.NothingToPrntText, "Nichts zu drucken.");
  EXPECT_EQ(ReportDisplayStrings.AskPrvwDialogTitle, "Vorschau");
  EXPECT_EQ(ReportDisplayStrings.ProgWinPctText, "") << "present but empty is empty, not the default";
  EXPECT_EQ(ReportDisplayStrings.CancelAreYouSureText.size(), 63);
  EXPECT_EQ(ReportDisplayStrings.CancelPrvwPartialText.size(), 127);
  EXPECT_EQ(ReportDisplayStrings.NoDfltPrtrText.size(), 254);
  // A key that was not written keeps its default even though its section exists.
  EXPECT_EQ(ReportDisplayStrings.NothingToPrvwText, "Nothing to Preview.");
}

// Both files hold the same key with different values, so the text loaded tells which file was
// read.
TEST(DisplayStrings, BlankIniNameReadsWinIni) {
  rt::test::Sandbox sandbox;
  rt::Ini::put(kSection, "NothingToPrvwText", "from win.ini", "WIN.INI");
  rt::Ini::put(kSection, "NothingToPrvwText", "from the report ini", "CPCSRPTS.INI");
  loadAsTheReportsDo("   ");
  EXPECT_EQ(ReportDisplayStrings.NothingToPrvwText, "from win.ini");
  // Trailing spaces in the file name are ignored; taken literally, the name would not lead to this
  // entry.
  loadAsTheReportsDo("CPCSRPTS.INI  ");
  EXPECT_EQ(ReportDisplayStrings.NothingToPrvwText, "from the report ini");
}
