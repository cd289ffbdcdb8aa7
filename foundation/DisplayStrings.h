#pragma once
// The print and preview texts of the reports: progress window, preview question, cancel questions and
// the notes that nothing was printed, read from the report INI file so that they can be reworded.
#include <QString>

#include "runtime/report/ReportRun.h"

namespace tvp {

struct DisplayStrings {
  QString ProgWinTitlePrvw;
  QString ProgWinTitlePrnt;
  QString ProgWinPctText;
  QString ProgWinRecText;
  QString ProgWinUsrText;
  QString PrinterDlgTitle;
  QString AskPrvwDialogTitle;
  QString AskPrvwDialogText;
  QString CancelAreYouSureTitle;
  QString CancelAreYouSureText;
  QString CancelPrvwPartialTitle;
  QString CancelPrvwPartialText;
  QString NoDfltPrtrTitle;
  QString NoDfltPrtrText;
  QString NothingToPrvwTitle;
  QString NothingToPrvwText;
  QString NothingToPrntTitle;
  QString NothingToPrntText;
  QString AsciiOutTitle;
  QString AsciiOutMasks;
  QString DynLblErrTitle;
  QString DynLblErrText1;
  QString DynLblErrText2;
};

// Once for the whole program, shared by every report.
extern DisplayStrings ReportDisplayStrings;

// Fills ReportDisplayStrings from section "DISPLAY STRINGS 2.0" of the INI file (WIN.INI when the name is
// blank). The user line and the preview question take the given defaults; every other text has its own.
void LoadDisplayStrings(const QString& iniName, const QString& userDefault, const QString& previewTitleDefault,
                        const QString& previewTextDefault);

// The built-in texts alone, for reports that keep to them whatever the INI file says; the user line and the
// preview question are empty.
DisplayStrings DefaultDisplayStrings();

// The texts a report run shows, and the report INI file that words them.
rt::report::RunTexts RunTextsOf(const DisplayStrings& texts);

// Loads the print texts from "CPCSRPTS.INI" as every report run does first (a blank user line and the
// usual preview question by default) and returns them for the run.
rt::report::RunTexts LoadReportTexts();

}  // namespace tvp
