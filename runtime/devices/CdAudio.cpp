/*
 * Turns a command string into a reply: the text is split into lower-case words, the verb and
 * device name are checked, and the remaining words go to the verb's handler. Handlers work on a
 * session, a drive plus a time format, which is the shared one while the device is open and a
 * temporary one otherwise. Positions are absolute disc frames inside; text in the session's format
 * is made or parsed only at the edges. The program-wide device at the end takes its drive from the
 * settings file.
 */
#include "runtime/devices/CdAudio.h"

#include <QStringList>
#include <utility>

#include "runtime/devices/CdioDrive.h"
#include "runtime/ini/IniFile.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace rt {
namespace {

constexpr quint32 kFramesPerMinute = 60 * kFramesPerSecond;

QString twoDigits(quint32 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// Frame 13590 gives 3 whole minutes of 4500 frames, 181 seconds of which 1 is past the minute, and
// 15 frames over: "03:01:15".
QString msfText(quint32 frames) {
  return twoDigits(frames / kFramesPerMinute) + QLatin1Char(':') + twoDigits(frames / kFramesPerSecond % 60) +
         QLatin1Char(':') + twoDigits(frames % kFramesPerSecond);
}

// Multiplies in 64 bits, as frames * 1000 no longer fits 32 bits from frame 4294968 on. The result
// is cut down: frame 151 gives 2013 ms, which msToFrames turns back into (150975 + 500) / 1000 =
// 151.
quint32 framesToMs(quint32 frames) { return quint32(quint64(frames) * 1000 / kFramesPerSecond); }
// Rounded, so that a position read in milliseconds and sent back lands on the frame it came from.
quint32 msToFrames(quint64 ms) { return quint32((ms * kFramesPerSecond + 500) / 1000); }

MciReply answer(const QString& text) { return {mci::Ok, text}; }
MciReply answer(quint32 n) { return {mci::Ok, QString::number(n)}; }
MciReply failure(int code) { return {code, QString()}; }
MciReply truth(bool b) { return answer(b ? QStringLiteral("true") : QStringLiteral("false")); }

// Parses "n[:n[:n[:n]]]" with at most `fields` numbers.
bool numbers(const QString& text, int fields, QList<quint32>& out) {
  // Empty parts are kept, so "" and "1::2" fail in toUInt, and success means that out gained at
  // least one number.
  const QStringList parts = text.split(QLatin1Char(':'));
  if (parts.size() > fields) return false;
  for (const QString& p : parts) {
    bool ok = false;
    const uint n = p.toUInt(&ok);
    if (!ok) return false;
    out << n;
  }
  return true;
}

}  // namespace

CdAudio::CdAudio(DriveSource source) : source_(std::move(source)) {}

MciReply CdAudio::send(const QString& command) {
  // Lower-casing here lets the handlers compare keywords and units exactly.
  const QStringList words = command.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return failure(mci::MissingCommandString);
  const QString verb = words[0];
  static const QStringList verbs = {"open", "close", "status", "set", "play", "pause", "stop", "seek"};
  // Checked before the word count, so a lone unknown word is an unrecognized command, not a
  // missing device name.
  if (!verbs.contains(verb)) return failure(mci::UnrecognizedCommand);
  if (words.size() < 2) return failure(mci::MissingDeviceName);
  if (words[1] != QLatin1String("cdaudio")) return failure(mci::InvalidDeviceName);
  const QStringList args = words.mid(2);

  if (verb == QLatin1String("open")) return open(args);
  if (verb == QLatin1String("close")) return close(args);
  if (opens_ > 0) return perform(session_, verb, args);
  // The session ends with the command, so a time format set while the device is closed does not
  // last to the next one.
  Session once{source_(), Format::Msf};
  if (!once.drive) return failure(mci::DeviceNotInstalled);
  return perform(once, verb, args);
}

MciReply CdAudio::open(const QStringList& args) {
  for (const QString& a : args)
    if (a != QLatin1String("shareable")) return failure(mci::UnrecognizedKeyword);
  if (opens_ > 0) {
    // The session is left alone, so a second opener shares the time format already chosen and owes
    // a close of its own.
    ++opens_;
    return failure(mci::DeviceOpen);
  }
  session_ = Session{source_(), Format::Msf};
  if (!session_.drive) return failure(mci::DeviceNotInstalled);
  // Counted only once a drive is there: opens_ above zero means session_.drive is not null, which
  // perform relies on.
  opens_ = 1;
  return answer(1u);
}

MciReply CdAudio::close(const QStringList& args) {
  if (!args.isEmpty()) return failure(mci::UnrecognizedKeyword);
  if (opens_ == 0) return failure(mci::InvalidDeviceName);
  // The last close lets go of the drive and puts the format back to msf.
  if (--opens_ == 0) session_ = Session{};
  return answer(QString());
}

MciReply CdAudio::perform(Session& s, const QString& verb, const QStringList& args) {
  if (verb == QLatin1String("status")) return status(s, args);
  if (verb == QLatin1String("set")) return set(s, args);
  // Status and set come before this check because they must work without a disc; the verbs below
  // need one, and toc() may be asked for only in this state.
  if (s.drive->state() != DriveState::Ready) return failure(mci::DeviceNotReady);
  if (verb == QLatin1String("play")) return play(s, args);
  if (verb == QLatin1String("seek")) return seek(s, args);
  if (!args.isEmpty()) return failure(mci::UnrecognizedKeyword);
  // Only pause and stop can get here, as send rejects unknown verbs and handles open and close
  // itself.
  const bool done = verb == QLatin1String("pause") ? s.drive->pause() : s.drive->stop();
  return done ? answer(QString()) : failure(mci::Hardware);
}

MciReply CdAudio::set(Session& s, const QStringList& args) {
  if (args.isEmpty()) return failure(mci::MissingParameter);
  if (args.size() < 2 || args[0] != QLatin1String("time") || args[1] != QLatin1String("format"))
    return failure(mci::UnrecognizedKeyword);
  // A missing value and extra words both count as a bad format: "set cdaudio time format" has two
  // arguments here.
  if (args.size() != 3) return failure(mci::BadTimeFormat);
  const QString f = args[2];
  if (f == QLatin1String("msf")) s.format = Format::Msf;
  else if (f == QLatin1String("tmsf")) s.format = Format::Tmsf;
  else if (f == QLatin1String("ms") || f == QLatin1String("milliseconds")) s.format = Format::Ms;
  else return failure(mci::BadTimeFormat);
  return answer(QString());
}

namespace {

// The text of a disc position in the session's time format.
QString positionText(const DiscToc& toc, quint32 frame, bool tmsf, bool ms) {
  if (ms) return QString::number(framesToMs(frame));
  if (!tmsf) return msfText(frame);
  // Needs at least one track. With starts 150 and 15000, frame 15080 is 80 frames into track 2:
  // "02:00:01:05". A frame before track 1 reads as zero, since the unsigned subtraction would
  // wrap.
  const int track = toc.trackAt(frame);
  const quint32 start = toc.starts[track - 1];
  return twoDigits(quint32(track)) + QLatin1Char(':') + msfText(frame > start ? frame - start : 0);
}

// A track number given as the last word of a command: 1..count.
int trackArgument(const QStringList& args, int index, const DiscToc& toc, int& track) {
  // The index is where the number must stand, 2 in "length track 3". Ok is zero, so callers can
  // test the result as a condition.
  if (args.size() <= index) return mci::MissingParameter;
  if (args.size() > index + 1) return mci::UnrecognizedKeyword;
  bool ok = false;
  track = args[index].toInt(&ok);
  if (!ok) return mci::BadInteger;
  return track >= 1 && track <= toc.count() ? mci::Ok : mci::OutOfRange;
}

}  // namespace

MciReply CdAudio::status(Session& s, const QStringList& args) {
  if (args.isEmpty()) return failure(mci::MissingParameter);
  const QString item = args.join(QLatin1Char(' '));
  // Read once, so the checks below agree with each other within one command.
  const DriveState state = s.drive->state();
  if (item == QLatin1String("mode")) {
    if (state == DriveState::DoorOpen) return answer(QStringLiteral("open"));
    if (state == DriveState::NotReady) return answer(QStringLiteral("not ready"));
    switch (s.drive->audio().mode) {
      case AudioMode::Playing: return answer(QStringLiteral("playing"));
      case AudioMode::Paused: return answer(QStringLiteral("paused"));
      case AudioMode::Stopped: break;
    }
    return answer(QStringLiteral("stopped"));
  }
  // An open tray leaves the device ready to answer, so callers learn "open" from the mode; only a drive
  // still spinning up or without a disc is not ready.
  if (item == QLatin1String("ready")) return truth(state != DriveState::NotReady);
  if (item == QLatin1String("media present")) return truth(state == DriveState::Ready);
  if (item == QLatin1String("time format")) {
    static const char* const names[] = {"msf", "tmsf", "milliseconds"};
    // The names must stay in the order of the Format enumerators, whose values index them.
    return answer(QString::fromLatin1(names[int(s.format)]));
  }

  static const QStringList discItems = {"number of tracks", "length", "position", "current track"};
  const bool trackItem = args.size() >= 2 && args[1] == QLatin1String("track") &&
                         (args[0] == QLatin1String("length") || args[0] == QLatin1String("position"));
  // Wording is judged before the disc, so a misspelled item gets the same error with or without
  // one.
  if (!discItems.contains(item) && !trackItem) return failure(mci::UnrecognizedKeyword);
  if (state != DriveState::Ready) return failure(mci::DeviceNotReady);

  const DiscToc toc = s.drive->toc();
  const bool tmsf = s.format == Format::Tmsf, ms = s.format == Format::Ms;
  const auto lengthText = [&](quint32 frames) { return ms ? QString::number(framesToMs(frames)) : msfText(frames); };
  if (item == QLatin1String("number of tracks")) return answer(quint32(toc.count()));
  // A disc whose tracks could not be read has no length, position or track to tell.
  if (toc.count() == 0) return failure(mci::DeviceNotReady);
  if (item == QLatin1String("length")) return answer(lengthText(toc.leadOut - toc.starts[0] - 1));
  const quint32 position = s.drive->audio().position;
  if (item == QLatin1String("position")) return answer(positionText(toc, position, tmsf, ms));
  if (item == QLatin1String("current track")) return answer(quint32(toc.trackAt(position)));

  int track = 0;
  if (const int error = trackArgument(args, 2, toc, track)) return failure(error);
  const quint32 start = toc.starts[track - 1];
  // Within its own track a start is zero by definition, so tmsf needs no arithmetic.
  if (args[0] == QLatin1String("position"))
    return answer(tmsf ? twoDigits(quint32(track)) + QStringLiteral(":00:00:00") : positionText(toc, start, false, ms));
  // With starts 150 and 7650 and lead-out 15150, track 1 has 7500 frames ("01:40:00") and track 2
  // has 7499 ("01:39:74"). Together they make the 14999 that "length" gives for the disc.
  const quint32 length = toc.end(track) - start - (track == toc.count() ? 1 : 0);
  return answer(lengthText(length));
}

namespace {

// A position written in the session's time format, as a frame of the disc.
int parsePosition(const QString& text, const DiscToc& toc, bool tmsf, bool ms, quint32& frame) {
  if (ms) {
    bool ok = false;
    // Read as signed so that a negative number is out of range rather than no integer.
    const qint64 n = text.toLongLong(&ok);
    if (!ok) return mci::BadInteger;
    if (n < 0) return mci::OutOfRange;
    frame = msToFrames(quint64(n));
    return mci::Ok;
  }
  QList<quint32> n;
  if (!numbers(text, tmsf ? 4 : 3, n)) return mci::BadInteger;
  quint32 base = 0;
  if (tmsf) {
    // numbers() left at least one entry, so there is a first one to take.
    const quint32 track = n.takeFirst();
    if (track < 1 || track > quint32(toc.count())) return mci::OutOfRange;
    base = toc.starts[int(track) - 1];
  }
  while (n.size() < 3) n << 0;
  // Fields left out count as zero. In tmsf "4" is the start of track 4, while in msf it is minute
  // 4, frame 18000; with track 2 at 7650, tmsf "2:0:1" is 7725.
  frame = base + n[0] * kFramesPerMinute + n[1] * kFramesPerSecond + n[2];
  return mci::Ok;
}

}  // namespace

MciReply CdAudio::play(Session& s, const QStringList& args) {
  const DiscToc toc = s.drive->toc();
  const AudioStatus now = s.drive->audio();
  // Bare "play" resumes a paused disc and leaves a playing one alone; a stopped one falls through
  // and plays from its position to the lead-out.
  if (args.isEmpty()) {
    if (now.mode == AudioMode::Paused) return s.drive->resume() ? answer(QString()) : failure(mci::Hardware);
    if (now.mode == AudioMode::Playing) return answer(QString());
  }
  quint32 from = now.position, to = toc.leadOut;
  for (int i = 0; i < args.size(); i += 2) {
    const bool isFrom = args[i] == QLatin1String("from");
    if (!isFrom && args[i] != QLatin1String("to")) return failure(mci::UnrecognizedKeyword);
    if (i + 1 >= args.size()) return failure(mci::MissingParameter);
    if (const int error = parsePosition(args[i + 1], toc, s.format == Format::Tmsf, s.format == Format::Ms,
                                        isFrom ? from : to))
      return failure(error);
  }
  // The end is exclusive, so it may equal the lead-out but the start may not. Only the disc's
  // bounds are checked: a tmsf position may run past its track into the next.
  if (from < toc.starts[0] || from >= toc.leadOut || to <= from || to > toc.leadOut) return failure(mci::OutOfRange);
  return s.drive->play(from, to) ? answer(QString()) : failure(mci::Hardware);
}

MciReply CdAudio::seek(Session& s, const QStringList& args) {
  if (args.isEmpty()) return failure(mci::MissingParameter);
  if (args[0] != QLatin1String("to")) return failure(mci::UnrecognizedKeyword);
  if (args.size() != 2) return failure(args.size() < 2 ? mci::MissingParameter : mci::UnrecognizedKeyword);
  const DiscToc toc = s.drive->toc();
  quint32 frame = 0;
  if (args[1] == QLatin1String("start")) frame = toc.starts[0];
  else if (args[1] == QLatin1String("end")) frame = toc.leadOut;
  else if (const int error = parsePosition(args[1], toc, s.format == Format::Tmsf, s.format == Format::Ms, frame))
    return failure(error);
  // Unlike the start of a play, the lead-out itself is allowed, since "seek to end" goes there.
  if (frame < toc.starts[0] || frame > toc.leadOut) return failure(mci::OutOfRange);
  return s.drive->seek(frame) ? answer(QString()) : failure(mci::Hardware);
}

namespace {

// The drive stays the same object while the setting names the same place, so that a disc image keeps
// playing when the device is closed and opened again.
std::shared_ptr<CdDrive> configuredDrive() {
  static QString place;
  static std::shared_ptr<CdDrive> drive;
  const QString wanted = trimmed(Ini::get(QStringLiteral("Settings"), QStringLiteral("CDDevice"), QString(),
                                          QStringLiteral("RAVir98.INI")));
  const QString where = wanted.isEmpty() ? wanted : Paths::dataFile(wanted);
  // A drive that could not be opened is tried again at the next request, even if the setting is
  // unchanged.
  if (!drive || where != place) {
    drive = openCdDrive(wanted);
    place = where;
  }
  return drive;
}

std::unique_ptr<CdAudio>& current() {
  // Made at first use; the settings are not read until a command needs a drive.
  static std::unique_ptr<CdAudio> device = std::make_unique<CdAudio>(configuredDrive);
  return device;
}

}  // namespace

CdAudio& cdAudio() { return *current(); }

std::unique_ptr<CdAudio> installCdAudio(std::unique_ptr<CdAudio> device) {
  // After the swap device holds the old one. References taken earlier from cdAudio() still mean
  // that object, so the caller must keep it while they are in use.
  std::swap(current(), device);
  return device;
}

MciReply SendMCICommand(const QString& command) { return cdAudio().send(command); }

}  // namespace rt
