/*
 * Runs the criteria window as a modal dialog and checks what it leaves in the tvp settings and in
 * the request and response codes. runCriteria() queues a scripted action, opens the window and
 * returns the answer, while look() copies the state of the widgets from inside that action. The
 * settings are globals that live on between two windows of a test, so a later run starts from what
 * the earlier one left.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "foundation/Settings.h"
#include "reports/ReportCriteria.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"

namespace {

// Plain copies of what the widgets show, so a test can check them after the window has closed.
struct Seen {
  QString prompt;
  bool entryEnabled = false;
  QString entryText;
  bool standard = false;
  bool preview = false;
};

template <class W>
W* child(QWidget* d, const char* name) {
  W* w = d->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

Seen look(QWidget* d) {
  return {child<QLabel>(d, "Prompt")->text(), child<QLineEdit>(d, "ReportSelection")->isEnabled(),
          child<QLineEdit>(d, "ReportSelection")->text(), child<QRadioButton>(d, "Standard")->isChecked(),
          child<QCheckBox>(d, "ReportPreviewFlag")->isChecked()};
}

int runCriteria(const QString& noun, std::function<void(QDialog*)> action) {
  // The action has to be queued before the window opens, because ReportCriteria() returns only
  // after it is answered. A pending count of 0 afterwards proves that the window did appear.
  rt::test::onNextModal(std::move(action), QStringLiteral("ReportCriteria"));
  rt::RequestCode() = rt::RequestSelect;
  tvp::ReportCriteria(noun);
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
  return rt::ResponseCode();
}

struct ReportCriteriaWindow : ::testing::Test {
  void SetUp() override {
    tvp::LoadSettings();
    tvp::UseCustomFont = 0;
    // A start text that is not blank lets the first test see that a disabled entry still shows it.
    tvp::ReportSelection = "Sm";
  }
  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
};

TEST_F(ReportCriteriaWindow, OpensOnTheCurrentChoicesWithTheEntryOnlyForSelected) {
  Seen seen;
  EXPECT_EQ(runCriteria("titles", [&](QDialog* d) {
              seen = look(d);
              rt::test::click(d, "OK");
            }),
            rt::ResponseCompleted);
  EXPECT_EQ(seen.prompt, "Select titles that start with:");
  EXPECT_FALSE(seen.entryEnabled);
  EXPECT_EQ(seen.entryText, "Sm") << "a disabled entry keeps its last text";
  EXPECT_TRUE(seen.standard);
  EXPECT_TRUE(seen.preview);
  // runCriteria() set this to RequestSelect, so 0 means the request has been used up.
  EXPECT_EQ(rt::RequestCode(), 0);

  tvp::SelectedOrAll = "Selected";
  tvp::ReportPreviewFlag = 0;
  runCriteria("artists", [&](QDialog* d) {
    seen = look(d);
    rt::test::tick(d, "All");
    EXPECT_FALSE(child<QLineEdit>(d, "ReportSelection")->isEnabled());
    rt::test::click(d, "OK");
  });
  EXPECT_TRUE(seen.entryEnabled);
  EXPECT_FALSE(seen.preview);
  EXPECT_EQ(tvp::SelectedOrAll, "All");
}

TEST_F(ReportCriteriaWindow, ChangesAreKeptEvenWhenCancelled) {
  EXPECT_EQ(runCriteria("artists", [](QDialog* d) {
              rt::test::tick(d, "Brief");
              rt::test::tick(d, "ReportPreviewFlag", false);
              rt::test::tick(d, "UseCustomFont");
              rt::test::tick(d, "Selected");
              rt::test::type(d, "ReportSelection", "Beat");
              rt::test::click(d, "Cancel");
            }),
            rt::ResponseCancelled);
  EXPECT_EQ(tvp::ReportStyle, "Brief");
  EXPECT_EQ(tvp::ReportPreviewFlag, 0);
  EXPECT_EQ(tvp::UseCustomFont, 1);
  EXPECT_EQ(tvp::SelectedOrAll, "Selected");
  EXPECT_EQ(tvp::ReportSelection, "Beat");

  // The next report's window opens with them; its close box answers as Cancel.
  Seen seen;
  bool brief = false;
  EXPECT_EQ(runCriteria("albums", [&](QDialog* d) {
              seen = look(d);
              brief = child<QRadioButton>(d, "Brief")->isChecked();
              d->close();
            }),
            rt::ResponseCancelled);
  EXPECT_TRUE(brief);
  EXPECT_TRUE(seen.entryEnabled);
  EXPECT_EQ(seen.entryText, "Beat");

  // Reading the stored settings again brings the old values back, so the changes kept after Cancel
  // lived in memory only.
  tvp::LoadSettings();
  EXPECT_EQ(tvp::ReportStyle, "Standard");
  EXPECT_EQ(tvp::SelectedOrAll, "All");
  EXPECT_EQ(tvp::ReportPreviewFlag, 1);
}

TEST_F(ReportCriteriaWindow, KeepsItsPositionInThePositionFile) {
  runCriteria("artists", [](QDialog* d) { rt::test::click(d, "OK"); });
  // The default is blank, so a text found here was written while the window ran.
  EXPECT_FALSE(rt::Ini::get("ReportCriteria", "XPosit", "", ".\\POSITION.INI").isEmpty());
}

}  // namespace
