// CD labels printed one after another to a PDF file, as a user prints them from the label list to a PDF
// printer, from generated label tables of 1k, 10k, 100k and 1M labels: each label with its title, spine, the
// track list of its back cover and the text of its front cover, most of them in favourite fonts of their
// own and with their own justifications. Each print is a whole label run: the preview question (answered
// No), the progress window, the label read again by its number through the view, the layout declared with
// the label's fonts and settings, and the page written. The label list keeps both tables open meanwhile, as
// it does while the user works in it. The figure to watch is the time per label, which should stay flat as
// the table grows. Each run checks its result: the run completed and the PDF holds the one page.
//
// Its raw reference (CDLabel_Raw), on the same files in the same run: one SQL statement reads the label by
// its number with its four favourite fonts joined, and QPainter draws the CD layout with the label's fonts
// and justifications onto the same PDF printer as a job of its own (bench/raw/RawReport), checked by the
// same page count. The user sees a label print in its progress window, as every report run shows one, so the
// reference reads and draws the label inside a plain dialog built as that window (bench/support/RawProgress),
// and it costs both sides alike: about 1 ms of a label's 6 to 7. CDLabel_RawNoWindow is the same reference
// without the window, to show what the window itself costs.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <optional>

#include "bench/support/Answers.h"
#include "bench/support/PdfRuns.h"
#include "bench/support/RawPlan.h"
#include "bench/raw/RawProgress.h"
#include "bench/raw/RawDb.h"
#include "bench/support/SongGenerator.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "labels/LabelLayouts.h"
#include "labels/PrintLabel.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/ReportFont.h"
#include "runtime/store/Connection.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"

namespace {

using rt::report::Align;
using rt::report::Control;
using rt::report::ReportFont;

constexpr int kFonts = 20;
const char* const kFaces[] = {"Arial", "Times New Roman", "Courier New", "Verdana"};
const char* const kJustifications[] = {"Center", "Left", "Right", ""};

QString words(int seed, int n) {
  static const char* w[] = {"love", "Night", "DANCE", "heart", "Blue", "river", "Fire", "dream", "Summer", "rain"};
  QStringList out;
  for (int k = 0; k < n; ++k) out << QString::fromLatin1(w[(seed * 7 + k * 3) % 10]);
  return out.join(QLatin1Char(' '));
}

// Directory of a label table of that size with its favourite fonts (made there on first use); the store's
// data directory is set to it.
QString useLabels(int labels) {
  const QString dir = QDir::tempPath() + QStringLiteral("/tvp-bench/labels-%1").arg(labels);
  QDir().mkpath(dir);
  rt::Paths::setDataDir(dir);
  const QString made = dir + QStringLiteral("/made");
  if (QFile::exists(made)) return dir;
  for (const char* f : {"tvplabel.tps", "tvpfont.tps"}) QFile::remove(dir + QLatin1Char('/') + QLatin1String(f));
  for (rt::Table* t : {&tvp::Labels, &tvp::Fonts}) {
    t->create();
    t->open();
  }
  tvp::FontsRecord f;
  for (int k = 1; k <= kFonts; ++k) {
    f.clear();
    f.FontID = k;
    f.TypeFace = QString::fromLatin1(kFaces[k % 4]);
    f.Size = QString::number(8 + k % 9);
    f.Colour = QString::number(k * 40503 % 0xFFFFFF);
    f.Style = QString::number(k % 2 ? 700 : 400);
    tvp::Fonts.add(f);
  }
  tvp::LabelsRecord l;
  for (int i = 0; i < labels; i += 20000) {
    rt::WriteTransaction write({&tvp::Labels});
    for (int k = i + 1; k <= qMin(labels, i + 20000); ++k) {
      l.clear();
      l.LabelID = k;
      l.LabelDescription = QStringLiteral("Label %1").arg(k);
      l.LabelType = QStringLiteral("CD");
      l.CDTitle = words(k, 4) + QStringLiteral(" %1").arg(k);
      l.CDSpine = words(k + 1, 3) + QStringLiteral(" - ") + words(k + 2, 2);
      l.CDTitleFontID = k % (kFonts + 1);
      l.CDSpineFontID = (k + 3) % (kFonts + 1);
      l.CDCoverTextFontID = (k + 7) % (kFonts + 1);
      l.CDInsideTextFontID = (k + 11) % (kFonts + 1);
      l.CDSpineJustification = QString::fromLatin1(kJustifications[k % 4]);
      l.CDTextJustification = QString::fromLatin1(kJustifications[(k + 1) % 4]);
      l.CDBackCoverJustification = QString::fromLatin1(kJustifications[(k + 2) % 4]);
      QStringList tracks;
      for (int t = 1; t <= 12 + k % 6; ++t)
        tracks << QStringLiteral("%1. %2 - %3  %4:%5").arg(t).arg(words(k + t, 3), words(k * t, 2)).arg(3 + t % 3).arg(t * 7 % 60, 2, 10, QLatin1Char('0'));
      l.CDCoverText = tracks.join(QStringLiteral("\r\n"));
      l.CDInsideText = words(k, 10) + QLatin1Char(' ') + words(k + 5, 10) + QLatin1Char(' ') + words(k + 9, 10) +
                       QStringLiteral("\r\n\r\n") + words(k + 2, 12);
      tvp::Labels.add(l);
    }
    write.commit();
  }
  for (rt::Table* t : {&tvp::Labels, &tvp::Fonts}) t->close();
  QFile done(made);
  done.open(QIODevice::WriteOnly);
  return dir;
}

// The labels printed one after another, spread over the table.
qint64 nthLabel(qint64 n, int labels) { return n * 7919 % labels + 1; }

void perLabel(benchmark::State& st) {
  bench::timePer(st, "per_label", 1);
  st.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void printLabels(benchmark::State& st, bench::PdfOutput output) {
  const int labels = int(st.range(0));
  useLabels(labels);
  tvp::RegisterTables();
  tvp::LoadSettings();
  tvp::UseTable(tvp::Fonts);
  tvp::UseTable(tvp::Labels);
  bench::Answers answers(rt::ButtonNo);
  qint64 n = 0;
  bench::timePdfRuns(st, 1, [&] {
    tvp::LabelsRecord& label = tvp::LAB();
    label.clear();
    label.LabelID = nthLabel(n++, labels);
    label.LabelType = QStringLiteral("CD");
    tvp::PrintLabel();
    return rt::ResponseCode();
  }, output);
  perLabel(st);
  tvp::ReleaseTable(tvp::Labels);
  tvp::ReleaseTable(tvp::Fonts);
}

void CDLabel(benchmark::State& st) { printLabels(st, bench::PdfOutput::Printer); }
// The user's way with no printer installed: each label saved as a PDF file.
void CDLabel_Saved(benchmark::State& st) { printLabels(st, bench::PdfOutput::SavedWithoutPrinter); }

// A favourite font's four texts from column `at` on, over the designed font (none when its id was 0).
void favourite(sqlite3_stmt* row, int at, bench::RawCell& cell, const bench::RawCell& designed) {
  cell.font = designed.font;
  cell.colour = designed.colour;
  if (sqlite3_column_type(row, at) == SQLITE_NULL) return;
  auto number = [row](int i, double& out) {
    bool ok = false;
    const double v = bench::textColumn(row, i).trimmed().toDouble(&ok);
    if (ok) out = v;
    return ok;
  };
  cell.font.setFamily(bench::textColumn(row, at).trimmed());
  double size = 0, colour = 0, style = 0;
  if (number(at + 1, size) && size > 0) cell.font.setPointSizeF(size);
  if (number(at + 2, colour) && colour >= 0) {
    const qint64 code = qint64(colour);
    cell.colour = QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
  }
  if (number(at + 3, style)) {
    // The weight (bold from 600) and the italic, underline and strike-out flags.
    const int s = int(style);
    cell.font.setBold((s & 0xFFF) >= 600);
    cell.font.setItalic(s & 0x1000);
    cell.font.setUnderline(s & 0x2000);
    cell.font.setStrikeOut(s & 0x4000);
  }
}

int justified(sqlite3_stmt* row, int i) {
  const QString value = bench::textColumn(row, i).trimmed();
  return value == QLatin1String("Center") ? Qt::AlignHCenter : value == QLatin1String("Right") ? Qt::AlignRight : Qt::AlignLeft;
}

void rawLabels(benchmark::State& st, bool window) {
  const int labels = int(st.range(0));
  const QString dir = useLabels(labels);
  QString sql = QStringLiteral(
      "SELECT l.CDTitle, l.CDSpine, l.CDCoverText, l.CDInsideText, l.CDSpineJustification, l.CDTextJustification,"
      " l.CDBackCoverJustification");
  QString joins;
  const char* fontFields[] = {"CDSpineFontID", "CDTitleFontID", "CDCoverTextFontID", "CDInsideTextFontID"};
  for (int k = 0; k < 4; ++k) {
    const QString f = QStringLiteral("f%1").arg(k);
    sql += QStringLiteral(", %1.TypeFace, %1.Size, %1.Colour, %1.Style").arg(f);
    joins += QStringLiteral(" LEFT JOIN fon.records AS %1 ON %1.FontID = l.%2 AND %1.FontID <> 0").arg(f, QLatin1String(fontFields[k]));
  }
  sql += QStringLiteral(" FROM main.records AS l") + joins + QStringLiteral(" WHERE l.LabelID = ?1 AND l.LabelID <> 0");
  // The layout with its designed fonts is the plan; each label's fonts and justifications go onto a copy.
  tvp::LabelsRecord none;
  rt::report::Report design;
  const rt::report::Band& designed = tvp::DeclareLabelReport(design, tvp::LabelLayout::CD, none);
  bench::RawPlan layout;
  if (!bench::rawPlanOf(st, design, layout)) return;
  bench::useMetricFaces();
  const size_t detail = size_t(&bench::rawBand(layout, design, designed) - layout.bands.data());
  // In the layout's order: the front title, the two spines, the back title, the back and front cover texts.
  const int fontOf[] = {1, 0, 0, 1, 2, 3};
  const int textOf[] = {0, 1, 1, 0, 2, 3};
  const int alignOf[] = {-1, 4, 4, -1, 6, 5};
  qint64 n = 0;
  // As the label's print does from the user's command: the files opened, the statement prepared and the
  // label laid out in the run.
  bench::timeRawPdfRuns(st, 1, [&](QPrinter& printer) {
    bench::RawDb db(dir + QStringLiteral("/tvplabel.tps"));
    db.attach(dir + QStringLiteral("/tvpfont.tps"), QStringLiteral("fon"));
    sqlite3_stmt* label = db.prepare(sql);
    if (!label) {
      st.SkipWithError(sqlite3_errmsg(db.db));
      return 0;
    }
    sqlite3_bind_int64(label, 1, nthLabel(n++, labels));
    bench::RawPlan plan = layout;
    std::vector<bench::RawCell*> texts;
    std::vector<const bench::RawCell*> designs;
    for (size_t c = 0; c < plan.bands[detail].cells.size(); ++c)
      if (plan.bands[detail].cells[c].kind == bench::RawCell::Kind::Text) {
        texts.push_back(&plan.bands[detail].cells[c]);
        designs.push_back(&layout.bands[detail].cells[c]);
      }
    std::optional<bench::RawPages> page;
    auto read = [&] {
      if (sqlite3_step(label) != SQLITE_ROW) return false;
      for (size_t i = 0; i < texts.size(); ++i) {
        favourite(label, 7 + 4 * fontOf[i], *texts[i], *designs[i]);
        if (alignOf[i] >= 0) texts[i]->align = justified(label, alignOf[i]);
      }
      return true;
    };
    auto draw = [&] {
      page.emplace(printer, plan);
      page->flow(plan.bands[detail], [&](int i) {
        return QVariant(bench::textColumn(label, textOf[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      });
    };
    if (window)
      bench::runInProgressWindow(QStringLiteral("Printing Report"), read, draw);
    else if (read())
      draw();
    return page ? page->finish() : 0;
  });
  perLabel(st);
}

// With the progress window the label list shows while a label prints (as the user's run does).
void CDLabel_Raw(benchmark::State& st) { rawLabels(st, true); }
// The label alone, with no window around it.
void CDLabel_RawNoWindow(benchmark::State& st) { rawLabels(st, false); }

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
}

}  // namespace

BENCHMARK(CDLabel)->Apply(sizes);
BENCHMARK(CDLabel_Saved)->Apply(sizes)->Arg(1000000);
BENCHMARK(CDLabel_Raw)->Apply(sizes)->Arg(1000000);
BENCHMARK(CDLabel_RawNoWindow)->Apply(sizes);
