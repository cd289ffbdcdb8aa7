#pragma once
// The album form: adds (RequestCode 1; with an album left in the album buffer, a copy of it), changes (2)
// or deletes (3, with its songs) the album in this logical thread's album buffer, and returns ResponseCode
// (1 completed, 2 cancelled). The songs it adds, changes, moves or deletes through its songs list are
// stored at once, whatever the album's answer.
//
// Widgets: the sheet "Sheet" with the tabs General, Songs, Notes, Associated Files, Compact Disc and Other;
// the entries, combos and spins named after their fields ("ALB:Artist", "ALB:Media", "CAT:Category",
// "ALB:Rating", "GLO:Side", ...); the songs list "Songs" with its buttons "Insert", "Copy", "Change",
// "Delete", "EditAllSongs", "MoveUp", "MoveTop", "MoveDown", "MoveBottom"; "ReadCD", "Cascade", "Reassign";
// "SwapName", "SwapArtistTitle", "BrowseWAV", "PlayWave", "PlayWithPlayer", "OpenWithExplorer",
// "BrowseImage", "Image"; "ReadIdentity", "GetCDInformation"; "OK", "Cancel".
#include <functional>
#include <vector>

#include "catalogue/AlbumForm.h"
#include "catalogue/AlbumSongList.h"
#include "foundation/RecordFormWindow.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace tvp {

class BrowseListView;

int UpdateAlbum();

// The songs list's buttons in a row on `parent` from x, y (dialog units): Insert, Copy, Change, Delete,
// EditAllSongs and the four moves; each presses its list button, then `after` runs. Returns each button
// with its name, for the window to enable as the list says.
std::vector<std::pair<QPushButton*, QString>> PlaceSongButtons(rt::Window& window, AlbumSongList& songs,
                                                               QWidget* parent, int x, int y,
                                                               const std::function<void()>& after);

// A command button of an album window on `parent` at x, y (dialog units): each press starts from the stored
// song the list has selected, runs `action`, then `after`.
QPushButton* AlbumCommandButton(rt::Window& window, AlbumSongList& songs, const QString& name, const QString& caption,
                                QWidget* parent, int x, int y, int width, const std::function<void()>& action,
                                const std::function<void()>& after);

class UpdateAlbumWindow : public RecordFormWindow {
  Q_OBJECT

 public:
  UpdateAlbumWindow();
  ~UpdateAlbumWindow() override;

  AlbumForm& album() const { return static_cast<AlbumForm&>(form()); }
  AlbumSongList& songs() const { return *songs_; }

  // A new album given up with songs on it keeps the window open unless the user lets them go.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  QWidget* page(const QString& caption);
  QPushButton* button(const QString& name, const QString& caption, QWidget* parent, int x, int y, int width,
                      const std::function<void()>& action);
  QPushButton* iconButton(const QString& name, const QString& tip, int icon, QWidget* parent, int x, int y,
                          const std::function<void()>& action);
  QPlainTextEdit* text(const char* field, QWidget* parent, int x, int y, int width, int height);
  void buildSongs(QWidget* page);
  void accepted(const QString& name);
  // After a command and at every change of tab: the album's category, the songs list, the controls.
  void RefreshForm();
  void showAlbum();

  AlbumSongList* songs_;
  BrowseListView* songView_ = nullptr;
  QTabWidget* sheet_ = nullptr;
  QComboBox* media_ = nullptr;
  QComboBox* category_ = nullptr;
  QSpinBox* rating_ = nullptr;
  QSpinBox* side_ = nullptr;
  QLabel* image_ = nullptr;
  QWidget* xccd_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::vector<std::pair<QPlainTextEdit*, QString>> texts_;
  std::vector<QPushButton*> playButtons_;
  std::vector<std::pair<QPushButton*, QString>> songButtons_;
  std::vector<std::pair<QPushButton*, std::function<bool()>>> discButtons_;
  bool opened_ = false;
  bool showing_ = false;
};

}  // namespace tvp
