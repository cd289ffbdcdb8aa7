/*
 * Runs a record-by-record job over a small song table to check how its filter is treated. The job
 * collects the artists it is handed in a list owned by the test, so the list shows which records
 * passed and in what order. A filter naming an unknown field must cost one warning and then let
 * every record through.
 */
#include "tools/tests/JobTesting.h"

namespace {

using tvp::TunavistRecord;

// Notes the artist of every record it is given and writes nothing back.
class Listing : public tvp::ProgressProcess {
 public:
  Listing(Settings s, QStringList& seen) : ProgressProcess(std::move(s)), seen_(seen) {}

 protected:
  bool step(rt::Record&) override {
    seen_ << tvp::TUN().Artist.text();
    return false;
  }

 private:
  QStringList& seen_;
};

struct ProgressProcessTest : tvp::test::CatalogueTest {};

TEST_F(ProgressProcessTest, AFilterLimitsTheRecordsAndOneThatDoesNotCompileIsReportedAndIgnored) {
  for (int i = 0; i < 6; ++i)
    addSong([&](TunavistRecord& s) {
      s.Artist = QStringLiteral("A%1").arg(i);
      // Odd i get side 2, so the filter on side 2 leaves A1, A3 and A5.
      s.Side = quint8(i % 2 + 1);
    });
  rt::Bindings names;
  names.bind(QStringLiteral("TUN:Side"), [] { return rt::Value(qint64(tvp::TUN().Side)); });
  const struct {
    const char* filter;
    QStringList seen;
    int warnings;
  } cases[] = {{"TUN:Side = 2", {"A1", "A3", "A5"}, 0}, {"TUN:Sidd = 2", {"A0", "A1", "A2", "A3", "A4", "A5"}, 1}};
  for (const auto& c : cases) {
    const size_t shownBefore = prompts.shown().size();
    if (c.warnings) prompts.answer(rt::ButtonOk);
    tvp::ProgressProcess::Settings s(QStringLiteral("Listing"), tvp::Tunavist, TunavistRecord::SongsByArtist, QString(),
                                     tvp::ProgressProcess::Progress::Records, {&tvp::Tunavist}, {});
    s.filter = QString::fromLatin1(c.filter);
    s.names = &names;
    // Three or six records out of an assumed 1000 stay below one percent, so the last text still
    // says 0%.
    s.assumedTotal = 1000;
    QStringList seen;
    const auto run = tvp::test::drive(std::make_unique<Listing>(s, seen));
    EXPECT_EQ(seen, c.seen) << c.filter;
    EXPECT_EQ(run.percents.back(), "  0% Completed");
    EXPECT_EQ(run.response, rt::ResponseCompleted);
    ASSERT_EQ(prompts.shown().size(), shownBefore + size_t(c.warnings));
    if (c.warnings) EXPECT_EQ(prompts.shown().back().caption, "View Open Error");
  }
}

}  // namespace
