#include "bench/support/PdfRuns.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "runtime/report/PageRenderer.h"
#include "runtime/report/PrintOrSave.h"
#include "runtime/ui/Prompts.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sys/resource.h>

namespace bench {

int pdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || !f.peek(4).startsWith("%PDF")) return 0;
  // Read in blocks, so that checking a file of a million songs does not weigh on the run's peak memory; a
  // block goes on with the end of the one before, where a page object may have begun.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
  constexpr qint64 kBlock = 1 << 20, kCarried = 64;
  int pages = 0;
  QByteArray carried;
  while (!f.atEnd()) {
    const QByteArray block = carried + f.read(kBlock);
    const QString text = QString::fromLatin1(block);
    // A match is counted in the block where the character after it is seen (or at the end of the file),
    // once: those ending inside the carried part were counted with the block before.
    for (auto m = page.globalMatch(text); m.hasNext();) {
      const qsizetype end = m.next().capturedEnd();
      if (end >= carried.size() && (end < text.size() || f.atEnd())) ++pages;
    }
    carried = block.right(kCarried);
  }
  return pages;
}

namespace {

// The user's answers on the way to a saved file: Yes to saving without a printer, the file's name, OK to
// the note of where it went; every other message is left to the prompts in place before.
class SavingAnswers : public rt::Prompts {
 public:
  explicit SavingAnswers(const QString& path) : path_(path) {}
  void over(std::unique_ptr<rt::Prompts> previous) { previous_ = std::move(previous); }
  int message(const rt::Message& m) override {
    if (m.text.startsWith(QLatin1String("No printer is installed"))) return rt::ButtonYes;
    if (m.text.startsWith(QLatin1String("The pages were saved"))) return rt::ButtonOk;
    return previous_->message(m);
  }
  int choose(const QString& c, const QString& t, rt::Icon i, const QStringList& b, int d, bool closable) override {
    return previous_->choose(c, t, i, b, d, closable);
  }
  QString openFile(const rt::FileRequest& r) override { return previous_->openFile(r); }
  QString saveFile(const rt::FileRequest&) override { return path_; }
  QString chooseDirectory(const QString& c, const QString& d) override { return previous_->chooseDirectory(c, d); }
  bool chooseFont(QFont& f, QColor& c, const QString& caption) override { return previous_->chooseFont(f, c, caption); }
  bool chooseColour(QColor& c) override { return previous_->chooseColour(c); }
  bool printerSetup(QPrinter& p) override { return previous_->printerSetup(p); }
  [[noreturn]] void halt(const QString& text, int code) override {
    previous_->halt(text, code);
    std::abort();  // a call through the base is not known not to return
  }
  std::unique_ptr<rt::Prompts> restore() { return std::move(previous_); }

 private:
  QString path_;
  std::unique_ptr<rt::Prompts> previous_;
};

// Installs SavingAnswers over the prompts in place for its lifetime.
class SavingWithoutPrinter {
 public:
  explicit SavingWithoutPrinter(const QString& path) {
    auto answers = std::make_unique<SavingAnswers>(path);
    answers_ = answers.get();
    answers_->over(rt::installPrompts(std::move(answers)));
  }
  ~SavingWithoutPrinter() { rt::installPrompts(answers_->restore()); }

 private:
  SavingAnswers* answers_;
};

}  // namespace

namespace {

// Where a print's time went, from the kernel's counts: the process's processor time (every thread), the main
// thread's time on a processor and waiting for one, its switches, and what the process wrote.
struct Spent {
  double wall = 0, cpu = 0, mainCpu = 0, mainQueued = 0, load = 0;
  long voluntary = 0, involuntary = 0;
  double written = 0, writes = 0;

  static Spent now() {
    Spent s;
    s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    s.cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    rusage t{};
    getrusage(RUSAGE_THREAD, &t);
    s.voluntary = t.ru_nvcsw;
    s.involuntary = t.ru_nivcsw;
    // On a processor and waiting on the run queue, in nanoseconds.
    std::ifstream sched("/proc/thread-self/schedstat");
    double on = 0, queued = 0;
    if (sched >> on >> queued) {
      s.mainCpu = on / 1e9;
      s.mainQueued = queued / 1e9;
    }
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
      double v = 0;
      io >> v;
      if (key == "wchar:") s.written = v;
      if (key == "syscw:") s.writes = v;
    }
    std::ifstream load("/proc/loadavg");
    load >> s.load;
    return s;
  }
};

// The wait profile of the prints as counters, each the mean of the iterations: off_cpu_s is the main thread's
// wall time off a processor, split into run_queue_s (ready, waiting for a processor) and blocked_s (asleep:
// waiting on a file, a lock, a timer, another process).
class WaitProfile {
 public:
  void add(const Spent& a, const Spent& b) {
    const double wall = b.wall - a.wall, main = b.mainCpu - a.mainCpu, queued = b.mainQueued - a.mainQueued;
    sums_["cpu_s"] += b.cpu - a.cpu;
    sums_["off_cpu_s"] += wall - main;
    sums_["run_queue_s"] += queued;
    sums_["blocked_s"] += wall - main - queued;
    sums_["sleeps"] += double(b.voluntary - a.voluntary);
    sums_["preempted"] += double(b.involuntary - a.involuntary);
    sums_["MB_written"] += (b.written - a.written) / 1e6;
    sums_["write_calls"] += b.writes - a.writes;
    sums_["load"] += (a.load + b.load) / 2;
  }
  void count(benchmark::State& st) const {
    for (const auto& [name, sum] : sums_) st.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
  }

 private:
  std::map<std::string, double> sums_;
};

// The runs onto `printer`, its output file set before each when `named`.
void runs(benchmark::State& st, int expected, QPrinter& printer, bool named, const QString& path,
          const std::function<int()>& print) {
  WaitProfile spent;
  for (auto _ : st) {
    st.PauseTiming();
    QFile::remove(path);
    if (named) printer.setOutputFileName(path);
    st.ResumeTiming();
    const Spent before = Spent::now();
    const int status = print();
    const Spent after = Spent::now();
    st.PauseTiming();
    spent.add(before, after);
    printer.setOutputFileName(QString());
    const int pages = pdfPages(path);
    st.counters["pages"] = pages;
    if (status != 1 || pages != expected) {
      st.SkipWithError(("the report did not complete with its pages: " + std::to_string(pages) + " of " +
                        std::to_string(expected))
                           .c_str());
      break;
    }
    st.ResumeTiming();
  }
  spent.count(st);
  if (const QString keep = qEnvironmentVariable("TVP_BENCH_KEEP_PDF"); !keep.isEmpty()) {
    QFile::remove(keep);
    QFile::copy(path, keep);
  }
}

}  // namespace

void timePdfRuns(benchmark::State& st, int expected, const std::function<int()>& print, PdfOutput output) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  QPrinter& printer = rt::report::printer();
  const bool saved = output == PdfOutput::SavedWithoutPrinter;
  printer.setOutputFormat(saved ? QPrinter::NativeFormat : QPrinter::PdfFormat);
  if (saved && rt::report::printerAvailable(printer)) {
    st.SkipWithError("a printer is installed: the path without one cannot be measured here");
    return;
  }
  std::optional<SavingWithoutPrinter> answers;
  if (saved) answers.emplace(path);
  runs(st, expected, printer, !saved, path, print);
}

void timeRawPdfRuns(benchmark::State& st, int expected, const std::function<int(QPrinter&)>& print) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  runs(st, expected, printer, true, path, [&] { return print(printer) > 0 ? 1 : 0; });
}

void timePer(benchmark::State& st, const char* name, double units) {
  st.counters[name] = benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
