#pragma once
// The CDDB submission of the album in this logical thread's album buffer: a mail file "CDDBSUBM.TXT" in the
// data directory (a mail header, then the album's entry in the xmcd text format) that the outside sender
// CDSubmit mails on.
//
// The body is sent quoted-printable, as its header says: every "=" of the xmcd lines travels as "=3D", and
// a line too long for mail is broken softly, so the receiver decodes exactly the lines written here.
#include <QString>
#include <QStringList>

namespace tvp {

inline const QString kSubmissionFile = QStringLiteral("CDDBSUBM.TXT");
// The address the file is mailed to, when the key "SubmissionAddress" of section "Settings" of
// ".\CDLOOKUP.INI" names none.
inline const QString DefaultSubmissionAddress = QStringLiteral("cddb-submit@example.org");

// The CDDB name of a category as the user chose it: "rock", "soundtrack", "misc", "newage", "reggae",
// "jazz", "country", "blues", "classical", "data" or "folk"; anything else is "misc".
QString CDDBCategoryName(const QString& category);

// A line of the entry as the xmcd format wants it: without trailing blanks, and a line longer than 78
// characters split into pieces that each begin with the line's key and "=".
QStringList SplitEntryLine(const QString& line);

// One line in quoted-printable form (ISO-8859-1), broken into mail lines of at most 76 characters.
QStringList QuotedPrintable(const QString& line);

struct CDDBSubmission {
  QStringList header;  // the mail header
  QStringList entry;   // the xmcd entry, line by line as the receiver reads it
  int songs = 0;       // songs of the album
  int lastTrack = 0;   // track number of its last song
};

// The submission of the album in ALB(): its songs are read from Tunavist (all sides, in side and track
// order); the category, revision and sender's address are the keys CDDBCategory, Revision and
// EmailAddress of section "Settings" of ".\CDLOOKUP.INI".
CDDBSubmission BuildCDDBSubmission();

// Writes the file anew and, when the album has as many songs as its last track number, runs CDSubmit
// and waits for it; otherwise warns that the entry would be rejected (the file stays written).
void WriteCDDBSubmission();

}  // namespace tvp
