#pragma once
// Files of this process may not grow past a size, as the system refuses a write of a process over its
// limit (the write fails with EFBIG instead of the process being stopped); the limit is lifted again when
// the object ends or release() is called, whatever happened in between.
//
//   { rt::test::FileSizeLimit limit(QFileInfo(file).size());  ... a write that grows the file fails ... }
#include <sys/resource.h>

#include <csignal>

namespace rt::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(qint64 bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limit = before_;
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { release(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  void release() {
    if (released_) return;
    released_ = true;
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }

 private:
  rlimit before_{};
  void (*signal_)(int);
  bool released_ = false;
};

}  // namespace rt::test
