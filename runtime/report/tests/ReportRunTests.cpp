// The run's progress window answers Esc between slices however long its records take.
#include <gtest/gtest.h>

#include <QApplication>

#include "runtime/report/ReportRun.h"
#include "runtime/ui/Procedure.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/testsupport/StepClock.h"

using namespace rt::report;

namespace {

// A hundred records, each taking 100 ms on the test's clock to print; during the second one the user
// presses Esc.
class SlowRecords : public ReportSource {
 public:
  explicit SlowRecords(rt::test::StepClock& clock) : clock_(clock) { detail_ = &report_.detail(300); }
  std::vector<rt::Table*> readAhead() const override { return {}; }
  qint64 records() const override { return 100; }
  bool next() override { return read_++ < 100; }
  Report& report() override { return report_; }
  void print(Printout& out) override {
    clock_.sleep(100);
    out.print(*detail_);
    if (++printed == 2)
      QMetaObject::invokeMethod(
          qApp, [] { rt::test::press(QApplication::activeModalWidget(), Qt::Key_Escape); }, Qt::QueuedConnection);
  }
  int printed = 0;

 private:
  rt::test::StepClock& clock_;
  Report report_;
  Band* detail_;
  int read_ = 0;
};

}  // namespace

TEST(ReportRun, EscIsAnsweredAtTheEndOfTheSliceItCameIn) {
  rt::test::StepClock clock;
  SlowRecords records(clock);
  rt::test::ScriptedPrompts prompts;
  prompts.answer(rt::ButtonYes);  // stop (no page is finished yet, so no preview is offered)
  RunTexts texts;
  texts.cancelTitle = QStringLiteral("Stop");
  EXPECT_EQ(ReportRun(texts, true).run(records), rt::ResponseCancelled);
  ASSERT_TRUE(prompts.done());
  EXPECT_EQ(prompts.shown().at(0).caption, QStringLiteral("Stop"));
  // A slice of 250 ms holds three such records, where a tick holds twenty-five.
  EXPECT_EQ(records.printed, 3);
}
