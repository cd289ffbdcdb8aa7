/*
 * Checks the designer's texts from their built-in defaults to their translations. The tests write
 * bandset.ini into a sandbox; ReadTranslationFile turns it into a list of section, key and value,
 * and LoadTranslations puts the values in place of the defaults that DesignerText returns. The
 * loaded texts are shared by the whole process and loaded only once, so the state has to be reset
 * around each test.
 */
#include <QFile>

#include "designer/DesignerTexts.h"
#include "runtime/testsupport/Sandbox.h"

#include <gtest/gtest.h>

namespace bandlay::test {
namespace {

class DesignerTexts : public ::testing::Test {
 protected:
  // Without this reset a load made by an earlier test would turn LoadTranslations into a no-op
  // here; the one in TearDown keeps these translations out of later tests.
  void SetUp() override { ForgetTranslations(); }
  void TearDown() override { ForgetTranslations(); }
  void write(const QByteArray& text) { sandbox.writeFile(QStringLiteral("bandset.ini"), text); }
  rt::test::Sandbox sandbox;
};

TEST_F(DesignerTexts, TheTableHoldsEveryTextWithItsDefault) {
  EXPECT_EQ(DesignerTextCount(), 336);
  EXPECT_EQ(DesignerText("PaperFormatWindowCaption"), "Paper formats");
  EXPECT_EQ(DesignerText("TextsDetailArea"), "DetailArea");
  // One key can hold several texts, and the second argument picks among them, counting from 0.
  EXPECT_EQ(DesignerText("TextsDetailArea", 1), "Detail area");
  EXPECT_EQ(DesignerText("TextsTranspInfo"), "-1 for transparent colour ");
  EXPECT_EQ(DesignerText("PictureDate mmm dd, yyyy"), "mmm dd, yyyy");
  EXPECT_EQ(DesignerText("CaptionUpdatingDatabase"), "Updating new reports - please wait...");
  EXPECT_EQ(DesignerText("NoSuchKey"), "");
}

TEST_F(DesignerTexts, TheFileGrammar) {
  write("; a comment=with an equals sign\n"
        "TextButtonNew=above every section\n"
        "[ReportDesigner]   \n"
        "TextButtonNew = New one\n"
        " ;TextButtonOk=not a comment\n"
        "no equals sign here\n"
        "   \n"
        "TextButtonChange=\n"
        "TipButtonNew=a=b  \n"
        "[reportdesigner]\n"
        "TextButtonDelete=wrong case section\n"
        "[Browse Paper formats] note\n"
        "PaperFormatWindowCaption=not looked up\n"
        "[Browse Paper formats]\n"
        "PaperFormatWindowCaption=Papierformate\n");
  TranslationList list;
  // Counts the entries with an equals sign, whatever their section: the comment, the section
  // lines, the blank line and the line without "=" add nothing.
  EXPECT_EQ(ReadTranslationFile(list, QStringLiteral(".\\bandset.ini")), 8);
  const auto t = [&](const char* section, const char* key) { return TranslateText(list, section, key, "<default>"); };
  EXPECT_EQ(t("ReportDesigner", "TextButtonNew"), " New one");   // the blank before "=" does not count
  // A semicolon starts a comment only in the first column; after a blank it becomes part of the
  // key.
  EXPECT_EQ(t("ReportDesigner", " ;TextButtonOk"), "not a comment");
  EXPECT_EQ(t("ReportDesigner", "TextButtonOk"), "<default>");
  EXPECT_EQ(t("ReportDesigner", "TextButtonChange"), "");       // empty, not the default
  // The line is split at its first equals sign, so later ones belong to the value, and trailing
  // blanks are dropped.
  EXPECT_EQ(t("ReportDesigner", "TipButtonNew"), "a=b");
  EXPECT_EQ(t("ReportDesigner", "TextButtonDelete"), "<default>");
  EXPECT_EQ(t("reportdesigner", "TextButtonDelete"), "wrong case section");
  EXPECT_EQ(t("", "TextButtonNew"), "above every section");
  // A section name is the trimmed line without its first and last character, so the text after the
  // bracket costs the "e" of "note" and not the bracket.
  EXPECT_EQ(t("Browse Paper formats] not", "PaperFormatWindowCaption"), "not looked up");
  EXPECT_EQ(t("Browse Paper formats", "PaperFormatWindowCaption"), "Papierformate");
}

TEST_F(DesignerTexts, LoadingFillsTheTextsOncePerProcessCutToTheirWidths) {
  write("[ReportDesigner]\n"
        "TextsDetailArea=Druckbereich\n"
        "TextButtonNew=\n"
        "MsgLayoutDelete=" + QByteArray(200, 'm') + "\n"
        "TipSave=" + QByteArray(50, 't') + "\n"
        "[Browse Paper formats]\n"
        "PaperFormatWindowCaption=Papierformate\n");
  LoadTranslations();
  EXPECT_EQ(DesignerText("TextsDetailArea"), "Druckbereich");
  // A single line in the file translates both texts of this key, though their defaults differ.
  EXPECT_EQ(DesignerText("TextsDetailArea", 1), "Druckbereich");
  EXPECT_EQ(DesignerText("TextButtonNew"), "");
  // Each text has its own width: 200 characters are cut to 128 here, and 50 to 40 for the next.
  EXPECT_EQ(DesignerText("MsgLayoutDelete"), QString(128, 'm'));
  EXPECT_EQ(DesignerText("TipSave"), QString(40, 't'));
  EXPECT_EQ(DesignerText("PaperFormatWindowCaption"), "Papierformate");
  EXPECT_EQ(DesignerText("TextButtonChange"), "&Change");
  write("[Browse Paper formats]\nPaperFormatWindowCaption=Later\n");
  LoadTranslations();
  EXPECT_EQ(DesignerText("PaperFormatWindowCaption"), "Papierformate");
}

TEST_F(DesignerTexts, WithoutAFileEveryTextKeepsItsDefault) {
  TranslationList list{{"s", "k", "v"}};
  // A missing file adds nothing and leaves the entries already in the list alone.
  EXPECT_EQ(ReadTranslationFile(list, QStringLiteral(".\\bandset.ini")), 0);
  EXPECT_EQ(list.size(), 1u);
  LoadTranslations();
  EXPECT_EQ(DesignerText("PaperFormatWindowCaption"), "Paper formats");
  // A load that found no file still counts as the one load, so a file written afterwards is
  // ignored.
  write("[Browse Paper formats]\nPaperFormatWindowCaption=Too late\n");
  LoadTranslations();
  EXPECT_EQ(DesignerText("PaperFormatWindowCaption"), "Paper formats");
}

TEST_F(DesignerTexts, AReadOnlyFileIsStillRead) {
  // The lines end in CR LF, and the CR must not end up in the section name or the value.
  write("[Browse Paper formats]\r\nPaperFormatWindowCaption=Formats de papier\r\n");
  QFile::setPermissions(sandbox.path("bandset.ini"), QFileDevice::ReadOwner);
  LoadTranslations();
  EXPECT_EQ(DesignerText("PaperFormatWindowCaption"), "Formats de papier");
}

}  // namespace
}  // namespace bandlay::test
