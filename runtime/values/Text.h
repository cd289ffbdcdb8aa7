#pragma once
// Text rules shared by records, keys, expressions and windows.
//
// Every text field is fixed-width: assignment cuts to the width and trailing blanks carry no meaning.
// Text comparisons that ignore letter case (keys, UPPER(), locators, thumbs) all go through fold(),
// so that a key order and a typed locator can never disagree.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace rt {

// The one case folding of the system (Unicode-aware upper-casing).
QString fold(const QString& s);

// Trailing blanks removed.
QString clip(const QString& s);

// Leading and trailing blanks removed.
QString trimmed(const QString& s);

// The characters of a text as a user counts them (a character outside the 16-bit range is one, not two).
// Widths of fields and entries count these.
qsizetype characters(const QString& s);

// What a STRING(width) keeps of an assigned text: at most width characters, never half of one.
QString cut(const QString& s, int width);

// Cut to width and padded with blanks to exactly width characters.
QString pad(const QString& s, int width);

// Empty or only blanks.
bool isBlank(const QString& s);

// Compares as keys do: case-blind and ignoring trailing blanks. Returns <0, 0, >0.
int compareFolded(const QString& a, const QString& b);

// Compares letter for letter, ignoring only trailing blanks.
int compareExact(const QString& a, const QString& b);

// The Windows 8-bit code page 1252 ("€" is 0x80) that fixed-width byte records hold their texts in. A
// character the code page has no byte for is written as "?"; fitsCodePage1252 tells beforehand.
QByteArray toCodePage1252(const QString& s);
QString fromCodePage1252(const QByteArray& bytes);
bool fitsCodePage1252(const QString& s);

// A line of a text file: UTF-8, or code page 1252 when its bytes are no UTF-8. A character cut off at the end of
// the bytes is left out.
QString fileText(QByteArrayView bytes);

}  // namespace rt
