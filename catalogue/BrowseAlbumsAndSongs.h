#pragma once
// Two linked lists in one window: the albums in one of five orders, and below them the songs of the album
// that is current there, in side and track order. The songs follow the album list: they are read again from
// the album's first song whenever the current album changes. Albums are changed through the album form;
// songs only through Edit All Songs, which hands every song of the current album to the song form in turn.
//
// Widgets besides BrowseWindow's: "Songs" (the songs' table) and "SongsThumb".
#include "foundation/BrowseWindow.h"
#include "foundation/PageLoadedBrowse.h"

namespace tvp {

class BrowseAlbumsAndSongs : public QObject {
  Q_OBJECT
 public:
  explicit BrowseAlbumsAndSongs(int request, const QString& positionIni = QStringLiteral(".\\POSITION.INI"),
                                QObject* parent = nullptr);
  PageLoadedBrowse& albums() { return *albums_; }
  PageLoadedBrowse& songs() { return *songs_; }
  // "Albums (n) and Songs (m)" over the whole tables; "Albums - n entries" at opening and after a wizard,
  // until the next refresh.
  const QString& title() const { return title_; }

  // Both lists read again from their current rows.
  void windowGainedFocus();
  void windowResized(int albumRows, int songRows);

 signals:
  void titleChanged();

 private:
  BrowseDefinition albumDefinition();
  BrowseDefinition songDefinition();
  BrowseButton wizardButton(const QString& name, const QString& caption, const QString& procedure, bool popupOnly);
  void follow();
  void EditAllSongs();

  PageLoadedBrowse* albums_ = nullptr;
  PageLoadedBrowse* songs_ = nullptr;
  QString title_;
};

class BrowseAlbumsAndSongsWindow : public BrowseWindow {
  Q_OBJECT
 public:
  explicit BrowseAlbumsAndSongsWindow(QWidget* parent = nullptr);
  BrowseAlbumsAndSongs& both() { return *both_; }
  BrowseListView* songsView() const { return songs_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  BrowseAlbumsAndSongs* both_;
  BrowseListView* songs_;
  bool opened_ = false;
};

}  // namespace tvp
