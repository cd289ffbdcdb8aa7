#pragma once
#include <QStringList>

namespace rt::test {

// The text of each page of a PDF file, as pdftotext reads it; empty when there is no such file.
QStringList pdfPages(const QString& path);

}  // namespace rt::test
