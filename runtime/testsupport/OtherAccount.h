#pragma once
// What a station running under another account of the machine meets: files of another account, read and
// written by a process without the right to pass over their modes (which root has, so that as root it
// would meet none of it).
//
//   const QString how = rt::test::giveToAnotherAccount(lock);   // for the test's trace
//   rt::test::WithoutOverride plain;                             // this thread acts as a plain account
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rt::test {

constexpr uid_t kAnotherAccount = 65534;

// Gives the file to another account, with the mode an account's files get (0644). Where this process may
// not give a file away, the file stays its own and nobody may write it (0444): opening it for writing is
// refused alike. Says which it did.
inline QString giveToAnotherAccount(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::chown(name.constData(), kAnotherAccount, kAnotherAccount) == 0 && ::chmod(name.constData(), 0644) == 0)
    return QStringLiteral("a file of another account, mode 0644");
  ::chmod(name.constData(), 0444);
  return QStringLiteral("a file of this account, mode 0444 (no file can be given to another account here)");
}

// True when files can be given to another account here.
inline bool filesCanBeGivenAway() { return ::geteuid() == 0; }

// For its life the calling thread may not pass over files' modes and owners, as an account without
// privileges may not.
class WithoutOverride {
 public:
  WithoutOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct plain[2] = {saved_[0], saved_[1]};
    plain[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    dropped_ = ::syscall(SYS_capset, &header_, plain) == 0;
  }
  ~WithoutOverride() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutOverride(const WithoutOverride&) = delete;
  WithoutOverride& operator=(const WithoutOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

}  // namespace rt::test
