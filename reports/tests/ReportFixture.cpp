/*
 * Prepares the tables and known settings for each test, fills in songs, and queues the answers
 * that a report run will ask for. acceptCriteria(), keepPreview() and pickCategory() only register
 * actions, so a test calls them before it starts the report, and the actions then run from inside
 * it. The pages caught from the preview stay in the fixture, where pageTexts() and detailTexts()
 * turn them into texts to compare.
 */
#include "reports/tests/ReportFixture.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "reports/ReportCriteria.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace tvp::test {
namespace {
// At file scope because addSong() is static. SetUp() sets it back, so the first song of each test
// has id 1.
qint32 songId = 0;
}

void ReportFixture::SetUp() {
  songId = 0;
  RegisterTables();
  LoadSettings();
  UseCustomFont = 0;
  ReportSelection.clear();
  AppSettings.DateFormat.clear();
  UseTable(Tunavist);
  UseTable(Categories);
}

// The two tables are released in the reverse order of SetUp(). Then all tables are closed and
// their use counts zeroed, so a test that stopped early leaves none in use for the next. The count
// of Configuration is left as it is.
void ReportFixture::TearDown() {
  ReleaseTable(Categories);
  ReleaseTable(Tunavist);
  for (rt::Table* t : AllTables()) {
    t->close();
    if (t != &Configuration) FileUseCount(*t) = 0;
  }
}

void ReportFixture::addCategory(qint64 id, const QString& name) { test::addCategory(id, name); }

void ReportFixture::addSong(const Song& s, qint32 releaseDate) {
  const qint32 id = ++songId;
  const QString artist = QString::fromUtf8(s.artist);
  test::addSong({.id = id,
                 .track = 3,
                 .artist = artist,
                 .title = QString::fromUtf8(s.title),
                 .album = s.album ? QString::fromUtf8(s.album) : QStringLiteral("Album of ") + artist,
                 .media = QString::fromUtf8(s.media),
                 .fileNumber = QStringLiteral("F%1").arg(id),
                 .category = s.category,
                 .released = releaseDate,
                 .more = [&s](TunavistRecord& t) {
                   t.Skips = s.skips;
                   t.DoNotPlay = s.doNotPlay;
                   t.BeatsPerMinute = s.bpm;
                   t.UserDefinedKeyField = QString::fromUtf8(s.udk);
                   t.ChartNumber = s.chart;
                   t.Mix = QString::fromUtf8(s.mix);
                 }});
}

void ReportFixture::addSongs(int n) {
  {
    rt::WriteTransaction write({&Tunavist});
    ASSERT_TRUE(write.begun());
    for (int i = 1; i <= n; ++i) {
      // Numbers are padded to three digits, so 7 gives "Artist 007" and 1501 stays "Artist 1501".
      // The byte arrays are named because Song holds bare pointers into them.
      const QByteArray artist = QStringLiteral("Artist %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
      const QByteArray title = QStringLiteral("Title %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
      addSong({artist.constData(), title.constData()});
    }
    ASSERT_TRUE(write.commit());
  }
}

void ReportFixture::acceptCriteria(std::function<void(QWidget*)> change) {
  rt::test::onNextModal(
      [change](QDialog* d) {
        if (change) change(d);
        rt::test::click(d, QStringLiteral("OK"));
      },
      QStringLiteral("ReportCriteria"));
}

void ReportFixture::acceptCriteria(bool brief, const char* selection, QString* prompt) {
  acceptCriteria([=](QWidget* d) {
    // This runs when the window opens, so the variable behind `prompt` must still exist then.
    if (prompt) *prompt = d->findChild<QLabel*>(QStringLiteral("Prompt"))->text();
    rt::test::tick(d, brief ? QStringLiteral("Brief") : QStringLiteral("Standard"));
    rt::test::tick(d, selection ? QStringLiteral("Selected") : QStringLiteral("All"));
    if (selection) rt::test::type(d, "ReportSelection", QString::fromLatin1(selection));
  });
}

void ReportFixture::pickCategory(qint64 id) {
  rt::Procedures::add(QStringLiteral("BrowseCategories"), [this, id](rt::Invocation) {
    ++categoryPicks;
    if (id == 0) {
      rt::ResponseCode() = rt::ResponseCancelled;
      return;
    }
    // The pick is handed over in the shared CAT() record, so the whole record is loaded and not
    // just its id.
    CAT().CategoryID = id;
    ASSERT_TRUE(Categories.get(CAT(), CategoriesRecord::KeyCategoryID));
    rt::ResponseCode() = rt::ResponseCompleted;
  });
}

QStringList only(const QStringList& texts, const QStringList& kept) {
  QStringList out;
  for (const QString& t : texts)
    if (kept.contains(t)) out << t;
  return out;
}

void ReportFixture::keepPreview() {
  rt::test::onNextModal(
      [this](QDialog* d) {
        ++previews;
        auto* w = qobject_cast<rt::report::PrintPreviewWindow*>(d);
        ASSERT_NE(w, nullptr);
        pages = w->pages().pages();
        rt::test::trigger(w, "Close");
      },
      QStringLiteral("PrintPreview"));
}

QStringList ReportFixture::pageTexts(int page) const { return pages.at(size_t(page)).texts(); }

QStringList ReportFixture::detailTexts(const QStringList& texts, const QString& lastHeading) {
  // For {"Songs", "Title", "Waterloo", date} with the heading "Title", from is 2 and to is 3,
  // which leaves "Waterloo". The last date is taken because a song may show the same date.
  const int from = int(texts.indexOf(lastHeading)) + 1;
  const QString date = rt::formatPicture(rt::Value(rt::today()), QStringLiteral("@d4"));
  const int to = int(texts.lastIndexOf(date));
  return texts.mid(from, to - from);
}

}  // namespace tvp::test
