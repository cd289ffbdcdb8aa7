#pragma once
// A small catalogue in a sandbox, and the answers a report run needs from its windows.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "runtime/report/Page.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace tvp::test {

struct Song {
  const char* artist;
  const char* title;
  qint32 category = 0;
  quint8 skips = 0;
  quint8 doNotPlay = 0;
  const char* album = nullptr;  // "Album of " the artist when not given
  const char* media = "CD";
  qint32 bpm = 0;
  const char* udk = "";
  quint8 chart = 0;
  const char* mix = "";
};

// The texts of `texts` that are among `kept`, in their order.
QStringList only(const QStringList& texts, const QStringList& kept);

class ReportFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void addCategory(qint64 id, const QString& name);
  static void addSong(const Song& s, qint32 releaseDate = 0);
  // n songs of the artist "Artist nnn" with titles "Title nnn".
  static void addSongs(int n);

  // Answers the next criteria window with OK (after the given changes).
  static void acceptCriteria(std::function<void(QWidget*)> change = {});
  // Answers it with a style and the songs to include (all, or those starting with `selection`), keeping the
  // prompt it showed.
  static void acceptCriteria(bool brief, const char* selection, QString* prompt = nullptr);
  // Makes the category picker answer with the category of that id, or close without a choice for 0; counts
  // the times it was asked.
  void pickCategory(qint64 id);
  // Keeps the pages the next preview shows and closes it; they land in `pages`.
  void keepPreview();
  QStringList pageTexts(int page) const;
  // The detail lines of a page: its texts between the last heading and the run date of the footer.
  static QStringList detailTexts(const QStringList& texts, const QString& lastHeading);

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
  std::vector<rt::report::Page> pages;
  int previews = 0;
  int categoryPicks = 0;
};

}  // namespace tvp::test
