#pragma once
// The tip of the day: at start-up (when ShowTips is on) and from the Help menu's Tips command. It shows
// the tip after the one shown last, steps through the tips with Back and Next, wrapping at either end,
// and on Close stores the number on screen and whether tips are shown at start-up.
//
//   tvp::ShowTipOfTheDay();        // called on the caller's thread; returns when the window has closed
//
// The procedure UpdateTVPTips (catalogue/TipEditor.h) shows it for a change request outside tip authoring;
// the tip editor there lays out the same window (TipWindowControls).
#include <QtGlobal>

#include "foundation/ControlLayout.h"
#include "foundation/OpenDataFile.h"
#include "foundation/SettingsPages.h"
#include "foundation/Tables.h"
#include "runtime/ui/Window.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace tvp {

// The viewer's stepping over TVPTips, in the thread's TIP() buffer. Tips are counted, not searched for:
// the highest number is taken to be the number of tips, which holds while none has been deleted.
class TipOfTheDay {
 public:
  TipOfTheDay();

  // Reads the tip after the one stored as shown last (the first after the last); false when there is no
  // tip at or above that number.
  bool open();
  // The previous tip (the last at or below one less, the highest number from 1); a failed read keeps the
  // tip on screen.
  void back();
  // The next tip (the first at or above one more, 1 from the highest number).
  void next();
  // Stores the number of the tip in the thread's TIP() buffer and ShowTips in the main settings file.
  static void store();

  const TVPTipsRecord& tip() const { return TIP(); }

 private:
  bool show(qint32 number, bool forwards);

  TableUse use_{&TVPTips};
};

// The controls of the tip window, all made and placed on the window (249 by 137 dialog units): the tip
// text (read-only), the start-up check box bound to ShowTips, Back, Next, Close and a hidden OK.
struct TipWindowControls {
  QPlainTextEdit* text;
  QCheckBox* showTips;
  QPushButton* ok;
  QPushButton* back;
  QPushButton* next;
  QPushButton* close;
};
TipWindowControls LayOutTipWindow(rt::Window& window, SettingBindings& bindings);

class TipOfTheDayWindow : public rt::Window {
  Q_OBJECT

 public:
  // Reads the tip to show first; a window that found none closes before it opens.
  TipOfTheDayWindow();
  bool found() const { return found_; }
  void done(int result) override;

 private:
  void display();

  TipOfTheDay tips_;
  bool found_;
  SettingBindings bindings_;
  TipWindowControls controls_;
  ControlLayout layout_;
};

// Ends at once, with ResponseCode 2, when there is no tip to show.
void ShowTipOfTheDay(rt::Invocation how = rt::Invocation::Called);

}  // namespace tvp
