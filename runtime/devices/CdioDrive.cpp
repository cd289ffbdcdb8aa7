#include "runtime/devices/CdioDrive.h"

#include <cdio/cdio.h>
// cdio.h first: audio.h uses its types.
#include <cdio/audio.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <optional>

#include "runtime/devices/SimulatedPlayback.h"
#include "runtime/values/Paths.h"
#include "runtime/values/RegularFile.h"
#include "runtime/values/Text.h"

namespace rt {
namespace {

struct CdioCloser {
  void operator()(CdIo_t* p) const { cdio_destroy(p); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

// libcdio reports every failed probe on standard error; a missing disc or drive is an answer here, and
// the callers say what it means.
void quietLog(cdio_log_level_t, const char*) {}

CdioHandle openCdio(const QString& source, driver_id_t driver) {
  static const bool quiet = (cdio_log_set_handler(quietLog), true);
  Q_UNUSED(quiet);
  const QByteArray path = source.toLocal8Bit();
  return CdioHandle(cdio_open(path.isEmpty() ? nullptr : path.constData(), driver));
}

std::optional<DiscToc> readToc(CdIo_t* p) {
  const track_t first = cdio_get_first_track_num(p);
  const track_t count = cdio_get_num_tracks(p);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return std::nullopt;
  DiscToc toc;
  for (int t = first; t < first + count; ++t) {
    const lba_t lba = cdio_get_track_lba(p, track_t(t));
    if (lba == CDIO_INVALID_LBA) return std::nullopt;
    toc.starts << quint32(lba);
  }
  const lba_t leadOut = cdio_get_track_lba(p, CDIO_CDROM_LEADOUT_TRACK);
  if (leadOut == CDIO_INVALID_LBA || quint32(leadOut) <= toc.starts.last()) return std::nullopt;
  toc.leadOut = quint32(leadOut);
  return toc;
}

qint64 steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class CdioImage : public CdDrive {
 public:
  explicit CdioImage(DiscToc toc) : toc_(std::move(toc)), playback_(steadyMilliseconds) { playback_.reset(toc_.starts[0]); }

  DriveState state() override { return DriveState::Ready; }
  DiscToc toc() override { return toc_; }
  bool play(quint32 from, quint32 to) override { return playback_.play(from, to), true; }
  bool pause() override { return playback_.pause(), true; }
  bool resume() override { return playback_.resume(), true; }
  bool stop() override { return playback_.stop(), true; }
  bool seek(quint32 frame) override { return playback_.seek(frame), true; }
  AudioStatus audio() override { return playback_.status(); }

 private:
  DiscToc toc_;
  SimulatedPlayback playback_;
};

msf_t toMsf(quint32 frame) {
  msf_t msf;
  cdio_lba_to_msf(lba_t(frame), &msf);
  return msf;
}

// A real drive. Discs come and go, so the table of contents is read again whenever the drive reports a
// change of media; the audio position comes from the drive's subchannel while it plays or pauses, and is
// kept here while it is stopped (the subchannel says nothing useful then).
class CdioDevice : public CdDrive {
 public:
  explicit CdioDevice(QString path, CdioHandle handle) : path_(std::move(path)), cdio_(std::move(handle)) {}

  DriveState state() override {
    if (mmc_get_tray_status(cdio_.get()) == 1) {
      toc_.reset();
      return DriveState::DoorOpen;
    }
    if (!toc_ || cdio_get_media_changed(cdio_.get()) > 0) reread();
    return toc_ ? DriveState::Ready : DriveState::NotReady;
  }

  DiscToc toc() override { return toc_.value_or(DiscToc{}); }

  bool play(quint32 from, quint32 to) override {
    msf_t start = toMsf(from), end = toMsf(to);
    if (cdio_audio_play_msf(cdio_.get(), &start, &end) != DRIVER_OP_SUCCESS) return false;
    playTo_ = to;
    return true;
  }
  bool pause() override { return cdio_audio_pause(cdio_.get()) == DRIVER_OP_SUCCESS; }
  bool resume() override { return cdio_audio_resume(cdio_.get()) == DRIVER_OP_SUCCESS; }
  bool stop() override {
    parked_ = audio().position;
    return cdio_audio_stop(cdio_.get()) == DRIVER_OP_SUCCESS;
  }
  bool seek(quint32 frame) override {
    const bool stopped = cdio_audio_stop(cdio_.get()) == DRIVER_OP_SUCCESS;
    parked_ = frame;
    return stopped;
  }

  AudioStatus audio() override {
    cdio_subchannel_t sub{};
    if (cdio_audio_read_subchannel(cdio_.get(), &sub) == DRIVER_OP_SUCCESS) {
      const quint32 at = quint32(cdio_msf_to_lba(&sub.abs_addr));
      if (sub.audio_status == CDIO_MMC_READ_SUB_ST_PLAY) return {AudioMode::Playing, at};
      if (sub.audio_status == CDIO_MMC_READ_SUB_ST_PAUSED) return {AudioMode::Paused, at};
      if (sub.audio_status == CDIO_MMC_READ_SUB_ST_COMPLETED && playTo_) {
        parked_ = playTo_;
        playTo_ = 0;
      }
    }
    return {AudioMode::Stopped, parked_};
  }

 private:
  void reread() {
    // libcdio reads the table of contents once per handle, so a new disc needs a new handle.
    if (CdioHandle fresh = openCdio(path_, DRIVER_DEVICE)) cdio_ = std::move(fresh);
    toc_ = readToc(cdio_.get());
    parked_ = toc_ ? toc_->starts[0] : 0;
    playTo_ = 0;
  }

  QString path_;
  CdioHandle cdio_;
  std::optional<DiscToc> toc_;
  quint32 parked_ = 0;
  quint32 playTo_ = 0;
};

bool isImageName(const QString& name) {
  return name.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive) ||
         name.endsWith(QStringLiteral(".toc"), Qt::CaseInsensitive);
}

// libcdio takes a CUE sheet's data from the BIN file named like the sheet, whatever its FILE line says,
// and a TOC file's data files relative to the working directory. So the sheet is read through a copy in
// a temporary directory, its data file names made absolute (relative names count from the sheet's own
// directory), with a link to the CUE's data file under the name libcdio looks for. A CUE sheet with
// more than one data file is refused: libcdio would measure every track against the first file. So is a
// sheet naming a data file that is missing or no regular file.
std::optional<DiscToc> readImage(const QString& sheetPath, bool cue) {
  // A sheet is a page of text; anything larger is no sheet.
  const std::optional<QByteArray> bytes = RegularFile::read(sheetPath, 1024 * 1024);
  if (!bytes) return std::nullopt;
  QString text = QString::fromLocal8Bit(*bytes);
  const QDir home = QFileInfo(sheetPath).absoluteDir();
  static const QRegularExpression fileLine(
      QStringLiteral(R"re(^(\s*(?:FILE|AUDIOFILE|DATAFILE)\s+)(?:"([^"]*)"|(\S+)))re"),
      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
  QStringList dataFiles;
  QString staged;
  qsizetype done = 0;
  for (auto it = fileLine.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString name = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    // libcdio reads the data file itself: a pipe would hold the program in its open.
    const QString path = RegularFile::path(home.absoluteFilePath(Paths::normalise(name)));
    if (path.isEmpty()) return std::nullopt;
    dataFiles << path;
    staged += text.mid(done, m.capturedStart() - done) + m.captured(1) + QLatin1Char('"') + path + QLatin1Char('"');
    done = m.capturedEnd();
  }
  staged += text.mid(done);
  if (dataFiles.isEmpty() || (cue && dataFiles.size() > 1)) return std::nullopt;

  QTemporaryDir dir;
  const QString copy = dir.filePath(cue ? QStringLiteral("image.cue") : QStringLiteral("image.toc"));
  QFile out(copy);
  if (!dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(staged.toLocal8Bit()) < 0) return std::nullopt;
  out.close();
  if (cue && !QFile::link(dataFiles[0], dir.filePath(QStringLiteral("image.bin")))) return std::nullopt;
  CdioHandle image = openCdio(copy, cue ? DRIVER_BINCUE : DRIVER_CDRDAO);
  return image ? readToc(image.get()) : std::nullopt;
}

}  // namespace

std::shared_ptr<CdDrive> openCdDrive(const QString& name) {
  const QString n = trimmed(name);
  if (isImageName(n)) {
    std::optional<DiscToc> toc =
        readImage(Paths::dataFile(n), n.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive));
    return toc ? std::make_shared<CdioImage>(std::move(*toc)) : nullptr;
  }
  QString device = n;
  if (device.isEmpty()) {
    char* found = cdio_get_default_device(nullptr);
    if (!found) return nullptr;
    device = QString::fromLocal8Bit(found);
    cdio_free(found);
  }
  CdioHandle handle = openCdio(device, DRIVER_DEVICE);
  if (!handle) return nullptr;
  return std::make_shared<CdioDevice>(device, std::move(handle));
}

}  // namespace rt
