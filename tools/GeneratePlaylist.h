#pragma once
// Playlist generation: a new playlist "Play List #n" of songs drawn at random, as many as asked for, within
// an optional release-date range and category, with a weighting towards songs recently or long ago added or
// released. A song may be drawn more than once; after 1001 draws the playlist stays as short as it is.
//
//   tvp::PlaylistDraw draw(rt::today(), [&](qint64 lo, qint64 hi) { return qint64(rng.bounded(lo, hi + 1)); });
//   tvp::GenerateChoice c;  c.size = 20;  c.category = "Rock";  c.weighting = "Recent Release";
//   if (draw.generate(c) == tvp::PlaylistDraw::Made) ... PLD() holds the new playlist
//
// Songs are drawn uniformly from the songs table in the order they were stored (first stored = 1), so that
// an "addition" weighting draws from its newer or older half.
#include <QString>
#include <functional>

#include "runtime/ui/Window.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace tvp {

struct GenerateChoice {
  int size = 0;
  qint32 startDate = 0;  // stored values; 0 bounds nothing
  qint32 endDate = 0;
  QString category;      // blank: every category
  QString weighting;     // "Recent Addition", "Older Addition", "Recent Release", "Older Release"; else none
};

class PlaylistDraw {
 public:
  // A whole number from low to high, both included.
  using Random = std::function<qint64(qint64 low, qint64 high)>;
  static constexpr int MaxDraws = 1001;

  PlaylistDraw(int today, Random random) : today_(today), random_(std::move(random)) {}

  enum Result { Made, NoSongs, UnknownCategory, NotAdded };
  // Makes the playlist (leaving it in PLD()) and fills it; every refusal and failure has been told the user.
  Result generate(const GenerateChoice& choice);

 private:
  bool passes(const GenerateChoice& choice, qint32 category) const;
  bool addPlaylist();

  int today_;
  Random random_;
};

class GeneratePlaylistWindow : public rt::Window {
  Q_OBJECT
 public:
  GeneratePlaylistWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool fillCategories();
  bool acceptCategory();
  bool acceptDate(QLineEdit* entry);
  void ok();

  QLineEdit* size_;
  QLineEdit* start_;
  QLineEdit* end_;
  qint32 startDate_ = 0;  // what the date entries last took; 0 bounds nothing
  qint32 endDate_ = 0;
  QComboBox* category_;
  QButtonGroup* weighting_;
  bool filled_ = false;
};

void GeneratePlaylist();

}  // namespace tvp
