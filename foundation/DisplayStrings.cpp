/*
 * Fills a shared set of report texts from an INI section and hands them on in the form a report
 * run takes. One table drives both the loading and the built-in set: each row ties an INI key to
 * its default, its length limit and the member that receives it. LoadReportTexts chains the steps
 * for a run, loading first and then converting, so the shared texts are replaced at each call.
 */
#include "foundation/DisplayStrings.h"

#include "runtime/ini/IniFile.h"
#include "runtime/values/Text.h"

namespace tvp {

DisplayStrings ReportDisplayStrings;

const QString kReportIni = QStringLiteral("CPCSRPTS.INI");

namespace {

// Where a text's default comes from: its own text, or one of the caller's three arguments.
enum class Fallback { Own, User, PreviewTitle, PreviewText };

// One row per text. A new text needs a member in DisplayStrings and a row here; without the row it
// stays empty in both the loaded and the built-in set.
struct Key {
  const char* key;
  Fallback fallback;
  const char* text;
  // A capacity of 64 keeps 63 characters. The partial preview question is itself 64 characters
  // long, so it would lose its question mark at 64 and has 128 instead.
  int capacity;  // counts the terminator of the stored text
  QString DisplayStrings::*member;
};

// In the order they are read.
const Key kKeys[] = {
    {"ProgWinTitlePrvw", Fallback::Own, "Generating Report", 64, &DisplayStrings::ProgWinTitlePrvw},
    {"ProgWinTitlePrnt", Fallback::Own, "Printing Report", 64, &DisplayStrings::ProgWinTitlePrnt},
    {"ProgWinPctText", Fallback::Own, "% Completed", 64, &DisplayStrings::ProgWinPctText},
    {"ProgWinRecText", Fallback::Own, "Records Read", 64, &DisplayStrings::ProgWinRecText},
    {"ProgWinUsrText", Fallback::User, "", 64, &DisplayStrings::ProgWinUsrText},
    {"PrinterDlgTitle", Fallback::Own, "Report Destination", 64, &DisplayStrings::PrinterDlgTitle},
    {"AskPrvwDialogTitle", Fallback::PreviewTitle, "", 64, &DisplayStrings::AskPrvwDialogTitle},
    {"AskPrvwDialogText", Fallback::PreviewText, "", 64, &DisplayStrings::AskPrvwDialogText},
    {"CancelAreYouSureTitle", Fallback::Own, "Question", 64, &DisplayStrings::CancelAreYouSureTitle},
    {"CancelAreYouSureText", Fallback::Own, "Are you sure you want to CANCEL this Report?", 64,
     &DisplayStrings::CancelAreYouSureText},
    {"CancelPrvwPartialTitle", Fallback::Own, "Question", 64, &DisplayStrings::CancelPrvwPartialTitle},
    {"CancelPrvwPartialText", Fallback::Own, "Report Cancellation Requested!||Preview Report generated so far?", 128,
     &DisplayStrings::CancelPrvwPartialText},
    {"NoDfltPrtrTitle", Fallback::Own, "WARNING!", 64, &DisplayStrings::NoDfltPrtrTitle},
    {"NoDfltPrtrText", Fallback::Own,
     "Warning:  No DEFAULT Printer Driver Found!||Printing may not occur correctly (or at all)|without a Default "
     "printer assigned.||Use CONTROL PANEL (PRINTERS) to set a|printer as your Default.||Continue with report anyway?",
     255, &DisplayStrings::NoDfltPrtrText},
    {"NothingToPrvwTitle", Fallback::Own, "NOTE...", 64, &DisplayStrings::NothingToPrvwTitle},
    {"NothingToPrvwText", Fallback::Own, "Nothing to Preview.", 64, &DisplayStrings::NothingToPrvwText},
    {"NothingToPrntTitle", Fallback::Own, "NOTE...", 64, &DisplayStrings::NothingToPrntTitle},
    {"NothingToPrntText", Fallback::Own, "Nothing to Print.", 64, &DisplayStrings::NothingToPrntText},
    {"AsciiOutTitle", Fallback::Own, "Save to what Filename?", 64, &DisplayStrings::AsciiOutTitle},
    {"AsciiOutMasks", Fallback::Own, "Text|*.TXT|All Files|*.*", 64, &DisplayStrings::AsciiOutMasks},
    {"DynLblErrTitle", Fallback::Own, "Problem!", 64, &DisplayStrings::DynLblErrTitle},
    {"DynLblErrText1", Fallback::Own, "Sorry!||", 64, &DisplayStrings::DynLblErrText1},
    {"DynLblErrText2", Fallback::Own, "||Does not support paper type:", 64, &DisplayStrings::DynLblErrText2},
};

const QString kSection = QStringLiteral("DISPLAY STRINGS 2.0");

// For the three texts that depend on the caller, the row's own text is ignored and the matching
// argument is returned, even when it is empty.
QString defaultText(const Key& k, const QString& userDefault, const QString& previewTitleDefault,
                    const QString& previewTextDefault) {
  switch (k.fallback) {
    case Fallback::Own: return QString::fromLatin1(k.text);
    case Fallback::User: return userDefault;
    case Fallback::PreviewTitle: return previewTitleDefault;
    case Fallback::PreviewText: return previewTextDefault;
  }
  // Reached only if the fallback holds none of the four values above.
  return {};
}

}  // namespace

void LoadDisplayStrings(const QString& iniName, const QString& userDefault, const QString& previewTitleDefault,
                        const QString& previewTextDefault) {
  const QString name = rt::clip(iniName);
  const QString file = name.isEmpty() ? QStringLiteral("WIN.INI") : name;
  // The section is read once, and all the keys are then looked up in that result.
  const QHash<QString, QString> stored = rt::Ini::section(kSection, file);
  for (const Key& k : kKeys) {
    // The key is folded before the lookup because the section's entries are found by their folded
    // names.
    const auto it = stored.constFind(rt::fold(QLatin1String(k.key)));
    // A key that is found wins even if its text is empty, so an INI file can blank a text; the
    // default applies only when the key is absent.
    const QString text = it != stored.cend() ? *it : defaultText(k, userDefault, previewTitleDefault, previewTextDefault);
    // The limit applies to defaults as well as to INI texts, so a long default passed by the
    // caller is cut too.
    ReportDisplayStrings.*k.member = rt::cut(text, k.capacity - 1);
  }
}

// Copies only the texts a run has a place for; the printer dialog title and the file name prompt,
// for example, are left out. The INI name is set to the report file whichever texts are passed in,
// built-in ones included.
rt::report::RunTexts RunTextsOf(const DisplayStrings& t) {
  rt::report::RunTexts r;
  r.previewTitle = t.AskPrvwDialogTitle;
  r.previewQuestion = t.AskPrvwDialogText;
  r.progressPreviewing = t.ProgWinTitlePrvw;
  r.progressPrinting = t.ProgWinTitlePrnt;
  r.progressLine = t.ProgWinUsrText;
  r.percentSuffix = t.ProgWinPctText;
  r.cancelTitle = t.CancelAreYouSureTitle;
  r.cancelQuestion = t.CancelAreYouSureText;
  r.partialTitle = t.CancelPrvwPartialTitle;
  r.partialQuestion = t.CancelPrvwPartialText;
  r.nothingToPreviewTitle = t.NothingToPrvwTitle;
  r.nothingToPreview = t.NothingToPrvwText;
  r.nothingToPrintTitle = t.NothingToPrntTitle;
  r.nothingToPrint = t.NothingToPrntText;
  r.iniName = kReportIni;
  return r;
}

rt::report::RunTexts LoadReportTexts() {
  LoadDisplayStrings(kReportIni, QString(), QStringLiteral("Preview"), QStringLiteral("Do you wish to PREVIEW this Report?"));
  return RunTextsOf(ReportDisplayStrings);
}

// Reads no INI file and leaves ReportDisplayStrings alone, so it can be called without disturbing
// loaded texts. The empty arguments are what blank the three texts that depend on the caller.
DisplayStrings DefaultDisplayStrings() {
  DisplayStrings s;
  for (const Key& k : kKeys) s.*k.member = defaultText(k, {}, {}, {});
  return s;
}

}  // namespace tvp
