#include "tools/Housekeeping.h"

#include <functional>

#include "foundation/Tables.h"
#include "runtime/values/Date.h"

namespace tvp {
namespace {

// A job whose step is a rule on the current record, which is written back when the rule changed it: a
// record written as it was read would change nothing but its version, and cost a write of every field.
class RuleProcess : public ProgressProcess {
 public:
  RuleProcess(Settings s, std::function<bool()> rule, std::function<void()> after = {})
      : ProgressProcess(std::move(s)), rule_(std::move(rule)), after_(std::move(after)) {}

 protected:
  bool step(rt::Record&) override { return rule_(); }
  // A follow-on job would meet what stopped this one.
  void ended() override {
    if (after_ && !failed()) after_();
  }

 private:
  std::function<bool()> rule_;
  std::function<void()> after_;
};

constexpr auto BySize = ProgressProcess::Progress::Size;
constexpr auto ByRecords = ProgressProcess::Progress::Records;

// A rule on one field of each record, which it changes in place: the table is read in the order it is
// stored, which no such rule changes, so each record is met once; only that field is read and written.
ProgressProcess::Settings onField(const QString& procedure, rt::Table& table, const QString& field,
                                  const QString& message, ProgressProcess::Progress progress) {
  ProgressProcess::Settings s{procedure, table, rt::RowPass::StorageOrder, message, progress, {&table}, {&table}};
  s.fields = {table.field(field)};
  return s;
}

bool yearOnly(qint32& date) {
  const int year = rt::yearOf(date);
  if (date <= 3000 || year <= 0) return false;
  date = year;
  return true;
}

// Only a plain number of fewer than six characters is padded; anything else might be a code the user
// chose, and a blank inside the digits would lose the part after it.
bool padFileNumber(rt::Str<20>& number) {
  const QString& clipped = number.text();
  const QString digits = clipped.trimmed();
  if (digits.isEmpty() || clipped.size() >= 6) return false;
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  const qint64 value = digits.toLongLong();
  if (value <= 0) return false;
  number = QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
  return true;
}

bool sumSongTimes() {
  AlbumRecord& album = ALB();
  if (album.TotalTime != 0) return false;
  TunavistRecord song;
  song.AlbumID = album.AlbumID;
  rt::Cursor songs(Tunavist, TunavistRecord::KeyAlbumID);
  songs.set(song);
  qint64 sum = 0;
  while (songs.next(song) && song.AlbumID == album.AlbumID) sum += song.Time;
  if (sum == 0) return false;
  album.TotalTime = qint32(sum);
  return true;
}

}  // namespace

std::unique_ptr<ProgressProcess> SongSidesProcess() {
  return std::make_unique<RuleProcess>(onField(QStringLiteral("FixSongSides"), Tunavist, QStringLiteral("Side"), QString(), BySize), [] {
    if (TUN().Side != 0) return false;
    TUN().Side = 1;
    return true;
  });
}

std::unique_ptr<ProgressProcess> AlbumDatesProcess() {
  return std::make_unique<RuleProcess>(
      onField(QStringLiteral("ConvertAlbumDates"), Album, QStringLiteral("ReleaseDate"), QStringLiteral("Converting Album Dates"), BySize),
      [] { return yearOnly(ALB().ReleaseDate); });
}

std::unique_ptr<ProgressProcess> SongDatesProcess() {
  return std::make_unique<RuleProcess>(onField(QStringLiteral("ConvertSongDates"), Tunavist, QStringLiteral("ReleaseDate"),
                                               QStringLiteral("Converting Song Dates"), ByRecords),
                                       [] { return yearOnly(TUN().ReleaseDate); });
}

std::unique_ptr<ProgressProcess> SongFileNumbersProcess() {
  return std::make_unique<RuleProcess>(
      onField(QStringLiteral("FixSongFileNumbers"), Tunavist, QStringLiteral("FileNumber"), QString(), BySize),
      [] { return padFileNumber(TUN().FileNumber); },
      [] { FixAlbumFileNumbers(); });
}

std::unique_ptr<ProgressProcess> AlbumFileNumbersProcess() {
  return std::make_unique<RuleProcess>(onField(QStringLiteral("FixAlbumFileNumbers"), Album, QStringLiteral("FileNumber"), QString(), BySize),
                                       [] { return padFileNumber(ALB().FileNumber); });
}

std::unique_ptr<ProgressProcess> AlbumTimesProcess() {
  return std::make_unique<RuleProcess>(
      [] {
        ProgressProcess::Settings s{QStringLiteral("CalculateAlbumTimes"), Album, AlbumRecord::KeyAlbumID,
                                    QStringLiteral("Testing Link Integrity"), ByRecords, {&Album, &Tunavist}, {&Album}};
        s.fields = {Album.field(QStringLiteral("AlbumID")), Album.field(QStringLiteral("TotalTime"))};
        return s;
      }(),
      sumSongTimes);
}

void FixSongSides(rt::Invocation how) { ProgressProcess::run(SongSidesProcess(), how); }
void ConvertAlbumDates(rt::Invocation how) { ProgressProcess::run(AlbumDatesProcess(), how); }
void ConvertSongDates(rt::Invocation how) { ProgressProcess::run(SongDatesProcess(), how); }
void FixSongFileNumbers(rt::Invocation how) { ProgressProcess::run(SongFileNumbersProcess(), how); }
void FixAlbumFileNumbers(rt::Invocation how) { ProgressProcess::run(AlbumFileNumbersProcess(), how); }
void CalculateAlbumTimes(rt::Invocation how) { ProgressProcess::run(AlbumTimesProcess(), how); }

}  // namespace tvp
