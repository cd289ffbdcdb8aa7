#pragma once
#include <QStringList>
#include <vector>

namespace rt::test {

// The text of each page of a PDF file, as pdftotext reads it; empty when there is no such file.
QStringList pdfPages(const QString& path);

// Each word of a PDF page with its box, in points from the page's top left corner, as pdftotext finds it.
struct PdfWord {
  QString text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct PdfPage {
  double width = 0, height = 0;  // points
  std::vector<PdfWord> words;
};
std::vector<PdfPage> pdfWords(const QString& path);

}  // namespace rt::test
