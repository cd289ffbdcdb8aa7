/*
 * Checks how LoadSettings() turns the main ini file into the global AppSettings and the report
 * criteria kept beside it. Each test makes its own Sandbox first, writes keys with put() where it
 * needs them, loads, and compares the globals. These globals outlive a test, so a test sets
 * beforehand whatever it wants to see overwritten.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Sandbox.h"

namespace {

void put(const char* key, const char* value) {
  rt::Ini::put(tvp::SettingsSection, QString::fromLatin1(key), QString::fromLatin1(value), tvp::MainIniName);
}

TEST(LoadSettings, WithoutAnIniFileEverySettingTakesItsDefault) {
  rt::test::Sandbox sandbox;
  tvp::AppSettings = tvp::Settings{};
  // A value that is neither zero nor the default shows that the 1 expected below comes from
  // loading.
  tvp::AppSettings.SaveLastTab = 9;
  tvp::LoadSettings();
  const tvp::Settings& s = tvp::AppSettings;
  EXPECT_EQ(s.SU_Albums, 0);
  EXPECT_EQ(s.SU_Songs, 0);
  EXPECT_EQ(s.SU_Playlists, 0);
  EXPECT_EQ(s.SU_Labels, 0);
  EXPECT_EQ(s.AutoAddToAlbums, "1");
  EXPECT_EQ(s.AddMode, "1");
  EXPECT_EQ(s.LabelArtistTitleOrder, "1");
  EXPECT_EQ(s.Delimiter, ".");
  EXPECT_EQ(s.UDKPrompt, "Custom");
  EXPECT_EQ(s.NotesLabel, "Notes");
  EXPECT_EQ(s.DateFormat, "");
  EXPECT_EQ(s.Logo, "");
  EXPECT_EQ(s.ForcePreview, 0);
  EXPECT_EQ(s.UseLog, 0);
  EXPECT_EQ(s.Interface, "Standard");
  EXPECT_EQ(s.CDTimer, 150);
  EXPECT_EQ(s.SetupWizardComplete, 0);
  EXPECT_EQ(s.DefaultWizardCompilation, 0);
  EXPECT_EQ(s.SaveLastTab, 1);
  EXPECT_EQ(s.AltCasFmt, 0);
  EXPECT_EQ(s.DbgMode, 0);
  EXPECT_EQ(s.ShowTips, 1);
  EXPECT_EQ(s.CDDBAutomaticMode, 0);
  EXPECT_EQ(s.AutoComplete, 1);
  EXPECT_EQ(tvp::ReportStyle, "Standard");
  EXPECT_EQ(tvp::SelectedOrAll, "All");
  EXPECT_EQ(tvp::ReportPreviewFlag, 1);
  EXPECT_FALSE(QFileInfo::exists(rt::Ini::path(tvp::MainIniName))) << "loading writes nothing";
}

// A number is read from the leading digits, after blanks and a sign; text with none gives 0. Byte
// settings then keep the value modulo 256, so 300 becomes 300 - 256 = 44 and -1 becomes 255, while
// the timer keeps the full number.
TEST(LoadSettings, NumbersComeFromTheTextAndBytesKeepTheirLowEightBits) {
  rt::test::Sandbox sandbox;
  struct Case {
    const char* text;
    int byte;
    int timer;
  } const cases[] = {
      {"1", 1, 1}, {"0", 0, 0}, {"", 0, 0}, {"  7", 7, 7}, {"300", 44, 300},
      {"-1", 255, -1}, {"2abc", 2, 2}, {"Yes", 0, 0},
  };
  for (const Case& c : cases) {
    put("ShowTips", c.text);
    put("SU_Songs", c.text);
    put("CDTimer", c.text);
    tvp::LoadSettings();
    EXPECT_EQ(tvp::AppSettings.ShowTips, c.byte) << '"' << c.text << '"';
    EXPECT_EQ(tvp::AppSettings.SU_Songs, c.byte) << '"' << c.text << '"';
    EXPECT_EQ(tvp::AppSettings.CDTimer, c.timer) << '"' << c.text << '"';
  }
}

// The widths seen here are 1 character for the delimiter, 6 for the date format and 24 for the
// prompt. Longer text loses its end without any message.
TEST(LoadSettings, TextsAreCutToTheirWidthAndTheReportCriteriaReset) {
  rt::test::Sandbox sandbox;
  put("GLO:Delimiter", "]>");
  put("DateFormat", "d17-extra");
  put("UDKPrompt", "A prompt that is far longer than allowed");
  put("Interface", "Explorer");
  put("AddMode", "Compilation");
  put("NotesLabel", "");
  // The report criteria are set to values other than their defaults first, because loading must
  // reset them although the ini file holds nothing about them.
  tvp::ReportStyle = QStringLiteral("Brief");
  tvp::SelectedOrAll = QStringLiteral("Selected");
  tvp::ReportPreviewFlag = 0;
  tvp::LoadSettings();
  EXPECT_EQ(tvp::AppSettings.Delimiter, "]");
  EXPECT_EQ(tvp::AppSettings.DateFormat, "d17-ex");
  EXPECT_EQ(tvp::AppSettings.UDKPrompt, "A prompt that is far lon");
  EXPECT_EQ(tvp::AppSettings.Interface, "Explorer");
  EXPECT_EQ(tvp::AppSettings.AddMode, "Compilation");
  EXPECT_EQ(tvp::AppSettings.NotesLabel, "") << "a key present but blank is blank, not its default";
  EXPECT_EQ(tvp::ReportStyle, "Standard");
  EXPECT_EQ(tvp::SelectedOrAll, "All");
  EXPECT_EQ(tvp::ReportPreviewFlag, 1);
}

}  // namespace
