#include "tools/DeleteAlbums.h"

#include "foundation/ReferentialIntegrity.h"
#include "foundation/Tables.h"
#include "foundation/WindowPosition.h"
#include "runtime/ui/Prompts.h"
#include "tools/JobWindows.h"

namespace tvp {
namespace {

class RangeDeletion : public ProgressProcess {
 public:
  RangeDeletion()
      : ProgressProcess(AlbumRangeSettings(QStringLiteral("DeleteAlbumsProcess"), Album, QStringLiteral("Deleting Albums"),
                                           {&Album, &Tunavist})) {}

 protected:
  bool step(rt::Record&) override {
    const AlbumRecord album = ALB();
    if (RIDelete(Album) != RIDone)
      kept_ << QStringLiteral("%1  %2 - %3").arg(album.FileNumber.text(), album.Artist.text(), album.Album.text());
    return false;
  }

  void ended() override {
    if (kept_.isEmpty()) return;
    rt::messageBox(QStringLiteral("Delete Albums"),
                   QStringLiteral("%1 album(s) were not deleted:\r").arg(kept_.size()) + kept_.join(QLatin1Char('\r')),
                   rt::Icon::Exclamation);
  }

 private:
  QStringList kept_;
};

}  // namespace

std::unique_ptr<ProgressProcess> AlbumRangeDeletion() { return std::make_unique<RangeDeletion>(); }

void DeleteAlbumsProcess(rt::Invocation how) { ProgressProcess::run(AlbumRangeDeletion(), how); }

DeleteAlbumsSelectionWindow::DeleteAlbumsSelectionWindow()
    : Window(QStringLiteral("DeleteAlbumsSelection")), range_(*this, 8) {
  setWindowTitle(QStringLiteral("Delete Albums and Related Songs"));
  setFixedDesignSize(220, 62);
  PlaceOkCancel(*this, 116, 42, [this] {
    DeleteAlbumsProcess();
    setResponse(rt::ResponseCompleted);
    accept();
  });
  RestoreWindowPosition(this, objectName(), positionIniName());
}

void DeleteAlbumsSelectionWindow::done(int result) {
  SaveWindowPosition(this, objectName(), positionIniName());
  Window::done(result);
}

void DeleteAlbumsSelection(rt::Invocation how) { rt::openWindow<DeleteAlbumsSelectionWindow>(how); }

}  // namespace tvp
