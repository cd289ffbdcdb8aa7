/*
 * Runs the pdftotext program on a PDF and parses its standard output, either as plain text cut
 * into pages or as words with their boxes. Both readers return an empty list when the program
 * yields no output.
 */
#include "runtime/testsupport/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace rt::test {

namespace {
QString pdftotext(const QStringList& arguments) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), arguments);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QStringList pdfPages(const QString& path) {
  QStringList pages = pdftotext({QStringLiteral("-layout"), path, QStringLiteral("-")}).split(QLatin1Char('\f'));
  // A form feed ends each page, so "a\fb\f" splits into "a", "b" and an empty piece that is no
  // page.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

std::vector<PdfPage> pdfWords(const QString& path) {
  static const QRegularExpression tag(QStringLiteral(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  std::vector<PdfPage> pages;
  const QString html = pdftotext({QStringLiteral("-bbox"), path, QStringLiteral("-")});
  for (const QRegularExpressionMatch& m : tag.globalMatch(html)) {
    // Groups 1 and 2 are set by a page tag, 3 to 7 by a word, which joins the page opened last.
    if (!m.captured(1).isEmpty()) {
      pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
    } else if (!pages.empty()) {
      // The word is still escaped as HTML here: "&amp;" has to become "&".
      pages.back().words.push_back({QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText(), m.captured(3).toDouble(),
                                    m.captured(4).toDouble(), m.captured(5).toDouble(), m.captured(6).toDouble()});
    }
  }
  return pages;
}

}  // namespace rt::test
