#pragma once
// The number under which an add wizard keeps its scratch track rows (AW:Instance, ThreadInstance): one that
// no other wizard holds, at this station or another, in this run of the program or in any other. A wizard
// holds its number by a row of its own on side 0 (its tracks are on side 1) from the moment its window
// opens until it closes. A new number is one above the highest the table holds, or, where that is past what
// ThreadInstance (a LONG, narrower than the row's field) holds, the lowest no row holds. The wizard's rows
// go when it closes, finished or not.
//
// Rows whose wizard ended without closing (its program killed, or a close whose removal could not be
// written) stay under their own number, which no new wizard takes, until a wizard starts while no other
// station has the table open: every row no wizard of this process holds is then taken away. A station that
// cannot tell whether others have the table open takes nothing away.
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

  // Takes a number in one transaction over the scratch table, which the caller has open; false when that
  // could not be written (the user has been told).
  bool take();
  // 0 while none is held.
  qint32 number() const { return number_; }
  // The rows of the number go, the row that holds it among them.
  void release();

 private:
  qint32 number_ = 0;
};

}  // namespace tvp
