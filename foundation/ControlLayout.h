#pragma once
// Controls that follow their window's size.
//
// SaveControlLayout records, right after a window opens, the window's design size (see
// rt::Window::designSize; the size it has for other windows) and every numbered control's place (see
// rt::Window::place); ResizeControls moves and sizes each control again from those records and
// the ratio of the window's new size to the recorded one, and runs by itself on every resize of the window
// from then on; FreeControlLayout drops the records when the window closes. In ListLayout everything
// scales; in FormLayout buttons, check boxes and radio buttons keep their size, entries, combo boxes
// and spin boxes keep their height, and buttons keep their distance from the nearer window edges. A control
// held by another (on a sheet's page) follows its holder so, within the holder's edges: a button at the
// foot of a page stays at the foot of the page, in sight, however large the window grows.
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

namespace tvp {

enum ControlKind : int { KindOther, KindEntry, KindCombo, KindSpin, KindButton, KindCheck, KindRadio, KindText };

// Horizontal strategies (low byte) and vertical ones (high byte).
enum ResizeStrategy : quint16 {
  ResizeScale = 0,
  KeepX = 1,
  FromRight = 2,
  FromLeft = 4,
  FromCentreX = 8,
  NearerSideX = 16,
  KeepY = 256,
  FromBottom = 512,
  FromTop = 1024,
  FromCentreY = 2048,
  NearerSideY = 4096,
};
enum ResizeFlag : quint16 { KeepWidth = 1, KeepHeight = 2 };

struct ControlRecord {
  int number = 0;
  int kind = KindOther;
  quint16 strategy = ResizeScale;
  quint16 flags = 0;
  QRect rect;  // in the window's coordinates when the snapshot was taken
  QPointer<QWidget> control;
  // The nearest recorded control that holds this one (an index into the snapshot's controls; -1: the window
  // itself), and where this control's parent stood in it when the snapshot was taken. A container lays out
  // what it holds (a sheet its pages) only once it is shown, so that place may change after the snapshot.
  int holder = -1;
  QPoint parentInHolder;
  // A text's alignment and margins in its box as designed (see ResizeControls).
  Qt::Alignment textAlignment;
  QMargins textMargins;
};

struct ControlLayout {
  QPointer<QWidget> window;
  QRect reference;  // the window when the snapshot was taken
  QRect last;       // the window at the last re-layout
  std::vector<ControlRecord> controls;  // in control-number order
  std::unique_ptr<QObject> follower;    // re-lays the controls on every resize of the window
  bool takenHidden = false;             // the containers had not laid out what they hold yet
};

// Where a recorded control goes when a window designed at `reference` size now has size `now`.
QRect relaidRect(const ControlRecord& record, const QSize& reference, const QSize& now);

// How a window's controls follow its size: lists scale everything, forms keep the sizes of what a user clicks.
enum LayoutMode : int { ListLayout = 1, FormLayout = 2 };

void SaveControlLayout(ControlLayout& snapshot, QWidget* window, LayoutMode mode);
// A text whose box grows taller than designed stays where the design showed it, below the box's top edge,
// as a prompt stays beside the entry it names; it goes back to its designed alignment in a box no taller.
void ResizeControls(ControlLayout& snapshot);
void FreeControlLayout(ControlLayout& snapshot);

}  // namespace tvp
