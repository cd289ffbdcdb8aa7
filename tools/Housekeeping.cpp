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
  void ended() override {
    if (after_) after_();
  }

 private:
  std::function<bool()> rule_;
  std::function<void()> after_;
};

// The size-counted jobs read the table about in the order it is stored (songs by their identifier, the
// few without one first), which none of their rules changes, so each record is met once and written
// where the one before it was.
ProgressProcess::Settings songsBySize(const QString& procedure, const QString& message) {
  ProgressProcess::Settings s{procedure, Tunavist, TunavistRecord::KeyID, message, ProgressProcess::Progress::Size,
                              {&Tunavist}, {&Tunavist}};
  s.emptiesKey = TunavistRecord::SongsByArtist;
  return s;
}

ProgressProcess::Settings albumsBySize(const QString& procedure, const QString& message) {
  return {procedure, Album, AlbumRecord::KeyAlbumID, message, ProgressProcess::Progress::Size, {&Album}, {&Album}};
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
  return std::make_unique<RuleProcess>(songsBySize(QStringLiteral("FixSongSides"), QString()), [] {
    if (TUN().Side != 0) return false;
    TUN().Side = 1;
    return true;
  });
}

std::unique_ptr<ProgressProcess> AlbumDatesProcess() {
  return std::make_unique<RuleProcess>(albumsBySize(QStringLiteral("ConvertAlbumDates"), QStringLiteral("Converting Album Dates")),
                                       [] { return yearOnly(ALB().ReleaseDate); });
}

std::unique_ptr<ProgressProcess> SongDatesProcess() {
  ProgressProcess::Settings s{QStringLiteral("ConvertSongDates"), Tunavist, TunavistRecord::KeyID,
                              QStringLiteral("Converting Song Dates"), ProgressProcess::Progress::Records,
                              {&Tunavist}, {&Tunavist}};
  s.emptiesKey = TunavistRecord::SongsByArtist;
  return std::make_unique<RuleProcess>(s, [] { return yearOnly(TUN().ReleaseDate); });
}

std::unique_ptr<ProgressProcess> SongFileNumbersProcess() {
  return std::make_unique<RuleProcess>(
      songsBySize(QStringLiteral("FixSongFileNumbers"), QString()), [] { return padFileNumber(TUN().FileNumber); },
      [] { FixAlbumFileNumbers(); });
}

std::unique_ptr<ProgressProcess> AlbumFileNumbersProcess() {
  return std::make_unique<RuleProcess>(albumsBySize(QStringLiteral("FixAlbumFileNumbers"), QString()),
                                       [] { return padFileNumber(ALB().FileNumber); });
}

std::unique_ptr<ProgressProcess> AlbumTimesProcess() {
  return std::make_unique<RuleProcess>(
      ProgressProcess::Settings{QStringLiteral("CalculateAlbumTimes"), Album, AlbumRecord::KeyAlbumID,
                                QStringLiteral("Testing Link Integrity"), ProgressProcess::Progress::Records,
                                {&Album, &Tunavist}, {&Album}},
      sumSongTimes);
}

void FixSongSides(rt::Invocation how) { ProgressProcess::run(SongSidesProcess(), how); }
void ConvertAlbumDates(rt::Invocation how) { ProgressProcess::run(AlbumDatesProcess(), how); }
void ConvertSongDates(rt::Invocation how) { ProgressProcess::run(SongDatesProcess(), how); }
void FixSongFileNumbers(rt::Invocation how) { ProgressProcess::run(SongFileNumbersProcess(), how); }
void FixAlbumFileNumbers(rt::Invocation how) { ProgressProcess::run(AlbumFileNumbersProcess(), how); }
void CalculateAlbumTimes(rt::Invocation how) { ProgressProcess::run(AlbumTimesProcess(), how); }

}  // namespace tvp
