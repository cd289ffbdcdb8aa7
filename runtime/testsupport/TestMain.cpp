#include <gtest/gtest.h>

#include <QDir>
#include <unistd.h>

#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Application.h"

namespace {
// Actions a test queued for modal windows that never came must not act on the next test's windows.
class ClearModalActions : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { rt::test::clearModalActions(); }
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
  rt::Application app(argc, argv);
  rt::test::installModalWatcher();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ClearModalActions);
  return RUN_ALL_TESTS();
}
