#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <unistd.h>

#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Procedure.h"

namespace {
// Each test starts from the state the program's globals had before it: actions a test queued for modal
// windows that never came must not act on the next test's windows, and procedures a test registered
// (fakes of other subsystems included) must not answer the next test's calls; and the request and response
// codes are 0, as on a logical thread that has just started.
class IsolateTests : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    rt::test::clearModalActions();
    procedures_ = rt::Procedures::registry();
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
  }
  void OnTestEnd(const ::testing::TestInfo&) override { rt::Procedures::setRegistry(procedures_); }

  rt::Procedures::Registry procedures_;
};
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString dir = QDir::tempPath() + QStringLiteral("/tvp-runtime-%1").arg(getuid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
  }
  // A temporary directory of the program's own: files a test looks for there (pages written aside for a
  // print) are never another test program's running at the same time.
  QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/tvp-tests-XXXXXX"));
  if (temp.isValid()) {
    // Others may pass through it, as through the system's: tests open files there as another user.
    QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                           QFile::ExeOther);
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
  }
  rt::Application app(argc, argv);
  rt::test::installModalWatcher();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new IsolateTests);
  return RUN_ALL_TESTS();
}
