#pragma once
// The texts the designer's windows show: each a process-wide text with a built-in default that the
// translation file ".\bandset.ini" can replace, once per process, when the designer first starts.
//
//   bandlay::LoadTranslations();                               // first designer start only
//   window.setWindowTitle(bandlay::DesignerText("PaperFormatWindowCaption"));
//
// The file's lines: ";" in column 1 is a comment; "[" in column 1 opens a section named by the line
// without its first and its last non-blank character; any other line with "=" is an entry: the key is
// everything before the first "=", the value everything after it up to the last non-blank character.
// Sections, keys and values are cut to 128 characters; sections and keys compare exactly, letter case
// and leading blanks counting, trailing blanks not.
#include <QString>
#include <vector>

class QPushButton;
class QWidget;

namespace bandlay {

struct TranslationEntry {
  QString section, key, value;
};
using TranslationList = std::vector<TranslationEntry>;

// Reads a translation file into the list (replacing what it held), sorted by section and key; the number
// of entries, 0 (list unchanged) when the file cannot be read.
qint32 ReadTranslationFile(TranslationList& list, const QString& fileName);
// The value of the entry with this section and key (an empty value too), else the default.
QString TranslateText(const TranslationList& list, const QString& section, const QString& key, const QString& def);

// Fills every designer text from ".\bandset.ini" the first time it is called in the process.
void LoadTranslations();
// The designer text of a key; `occurrence` 1 picks the second text filled by the same key (the canvas's
// "DetailArea" and "Paper" captions).
const QString& DesignerText(const QString& key, int occurrence = 0);
// The designer text of a key, or the given text where the key names none.
QString DesignerTextOr(const char* key, const char* text);
// A push button on `parent` named `name`, its caption and tip the designer texts of `key` and `tipKey` (or
// the given texts where those keys name none).
QPushButton* DesignerButton(QWidget* parent, const char* key, const char* text, const char* tipKey, const char* tip,
                            const char* name);
// The number of designer texts (one per row of the text table).
int DesignerTextCount();

// Back to the built-in defaults, with the file not yet read (tests start from here).
void ForgetTranslations();

}  // namespace bandlay
