#pragma once
// The number under which an add wizard keeps its scratch track rows (AW:Instance, ThreadInstance), held by a
// row of its own on side 0 (its tracks are on side 1) that names the station the tracks belong to: the
// machine (its host name, in the row's artist) and the account the program runs as (its user id, in the
// title). While its window is open the wizard also holds a sign of that number on the tracks' file of the
// stations, which every program sees: that is how a program tells an open wizard from one that is gone,
// closed or killed, at its own station or another.
//
// A wizard closed without OK, or whose program ended or was killed, leaves its tracks under its number for
// its station: the next wizard that station starts, in this run or a later one, takes that number and so
// shows the tracks and writes them with its finish. A wizard that ends with no tracks left (after OK, or
// with none typed) takes its row away. Two wizards open at once never share a number, whatever station they
// run at; a station takes no other station's number, alive or not; and where a station cannot tell whether
// the wizard of one of its numbers is still open (no file of the stations can be opened) it takes none.
// Where several are left, the lowest number with tracks goes first; the station's rows of a gone wizard
// without tracks are taken away. A new number is one above the highest the table holds, or, where that is
// past what ThreadInstance (a LONG, narrower than the row's field) holds, the lowest no row holds.
//
// A wizard whose station could not hold the sign says so in its row (track 1): its number counts as in use
// until the wizard closes, and where its program is killed its tracks stay where no wizard reaches them.
// Rows that name no station (left by an earlier version of the program) are taken away when a wizard starts
// while no other station has the table open.
//
//   tvp::AddWizardInstance instance;
//   if (!instance.take()) ... the user has been told; the wizard closes
//   tvp::ThreadInstance() = instance.number();
//   ...
//   instance.release();   // also when it goes
#include <QtGlobal>

namespace tvp {

class AddWizardInstance {
 public:
  AddWizardInstance() = default;
  ~AddWizardInstance() { release(); }
  AddWizardInstance(const AddWizardInstance&) = delete;
  AddWizardInstance& operator=(const AddWizardInstance&) = delete;

  // Takes a number, one its station left where there is one, in one transaction over the scratch table,
  // which the caller has open; false when that could not be written (the user has been told).
  bool take();
  // 0 while none is held.
  qint32 number() const { return number_; }
  // The wizard lets its number go: the tracks stay under it for the station's next wizard, and the row that
  // holds it goes where there are none.
  void release();

 private:
  qint32 number_ = 0;
};

}  // namespace tvp
