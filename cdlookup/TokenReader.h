#pragma once
// Readers for the blank-separated fields of server lines and protocol replies. Each reads from a
// position in the text, returns a copy of what it read and leaves the position after it.
#include <QByteArray>
#include <optional>

namespace cdl {

// Characters up to the end, TAB, LF, CR or blank; steps over that one ending character, then over blanks.
QByteArray EatToken(const QByteArray& text, qsizetype& pos);

// Skips TAB, LF, CR and blanks first, then reads like EatToken but steps over only the ending character.
QByteArray FirstToken(const QByteArray& text, qsizetype& pos);

// An optional sign (blanks after it are read too), then decimal digits, then any blanks. Empty when there
// are no digits, a blank stands between sign and digits, or the number does not fit.
std::optional<qint64> EatNum(const QByteArray& text, qsizetype& pos);

// Characters up to the end or LF, without a CR just before the LF; steps over the LF. A CR anywhere else
// is part of the line: lines end at CR LF or LF only.
QByteArray EatLine(const QByteArray& text, qsizetype& pos);

}  // namespace cdl
