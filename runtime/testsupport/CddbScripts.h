/*
 * Canned CDDB dialogue for a two-track disc: constant server replies, and the exact bytes expected
 * from the client. Both sides share the disc ID 0501f202, so a change to it must be made in the
 * query, replies and read command together.
 */
#pragma once
// Server replies and client lines of the conversations the lookup tests play.
#include <QByteArray>

namespace rt::test {

// The ID follows from the rest: offsets 150 and 22500 at 75 frames a second start at 2 s and 300
// s, digit sums 2 + 3 = 05; 500 - 2 = 498 = 01f2; 02 tracks.
inline const QByteArray kQueryLine = "0501f202 2 150 22500 500";
inline const QByteArray kGreeting = "201 test CDDBP server ready\r\n";
inline const QByteArray kHelloReply = "200 Hello and welcome me@test.host running CDLkup 2.0.\r\n";
inline const QByteArray kExactMatch = "200 rock 0501f202 Some Artist / Some Album\r\n";
inline const QByteArray kOneRowList = "211 Found inexact matches, list follows\r\nrock 0501f202 Some Artist / Some Album\r\n.\r\n";
inline const QByteArray kThreeRowList =
    "211 Found inexact matches, list follows\r\n"
    "rock 0501f202 A / B\r\n"
    "misc 0501f203 C / D\r\n"
    "soundtrack 0501f204 E / F\r\n"
    ".\r\n";
inline const QByteArray kEmptyList = "211 Found inexact matches, list follows\r\n.\r\n";
inline const QByteArray kNoMatch = "202 No match for disc ID 0501f202.\r\n";
inline const QByteArray kNoEntry = "401 rock 0501f202 No such CD entry in database.\r\n";
// The doubled backslash in EXTT1 sends a literal backslash and n, not a line break.
inline const QByteArray kEntry =
    "210 rock 0501f202 CD database entry follows (until terminating `.')\r\n"
    "# xmcd\r\n"
    "#\r\n"
    "DISCID=0501f202\r\n"
    "DTITLE=Some Artist / Some Album\r\n"
    "TTITLE0=First\r\n"
    "TTITLE1=Second / Guest\r\n"
    "EXTD=\r\n"
    "EXTT0=\r\n"
    "EXTT1=Line one\\nLine two\r\n"
    "PLAYORDER=\r\n"
    ".\r\n";
inline const QByteArray kSitesReply = "401 No site information available.\r\n";
inline const QByteArray kBye = "230 test Closing connection.  Goodbye.\r\n";
inline const QByteArray kRefused = "432 No connections allowed: permission denied.\r\n";

// What the client sends, each line with its CR LF.
inline QByteArray hello(const QByteArray& logon, const QByteArray& host) {
  // Fields are separated by single spaces, so a space inside either argument would shift those
  // after it.
  return "cddb hello " + logon + ' ' + host + " CDLkup 2.0\r\n";
}
inline const QByteArray kQuery = "cddb query " + kQueryLine + "\r\n";
inline const QByteArray kReadRock = "cddb read rock 0501f202\r\n";

}  // namespace rt::test
