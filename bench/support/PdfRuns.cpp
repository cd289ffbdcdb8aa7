#include "bench/support/PdfRuns.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "runtime/report/PageRenderer.h"

namespace bench {

int pdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray pdf = f.readAll();
  if (!pdf.startsWith("%PDF")) return 0;
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
  return int(QString::fromLatin1(pdf).count(page));
}

void timePdfRuns(benchmark::State& st, int expected, const std::function<int()>& print) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  QPrinter& printer = rt::report::printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  for (auto _ : st) {
    st.PauseTiming();
    QFile::remove(path);
    printer.setOutputFileName(path);
    st.ResumeTiming();
    const int status = print();
    st.PauseTiming();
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
}

void timePer(benchmark::State& st, const char* name, double units) {
  st.counters[name] = benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
