#pragma once
// The formatters behind Picture, one per family. The system's date and time forms take the locale as
// an argument so that they can be checked against more than the machine's own.
#include <QLocale>
#include <QString>

#include "runtime/values/Picture.h"

namespace rt::pictureforms {

QString formatNumber(const Picture& p, const Value& value);
// `fits`, when given, tells whether the text was a number.
Value deformatNumber(const Picture& p, const QString& text, bool* fits = nullptr);

QString formatPattern(const Picture& p, const Value& value);
Value deformatPattern(const QString& text);

QString formatDate(const Picture& p, int day, const QLocale& system);
int deformatDate(const Picture& p, const QString& text, const QLocale& system, int thisYear);
int dateWidth(const Picture& p, const QLocale& system);

QString formatTime(const Picture& p, int time, const QLocale& system);
int deformatTime(const QString& text);
int timeWidth(const Picture& p, const QLocale& system);

}  // namespace rt::pictureforms
