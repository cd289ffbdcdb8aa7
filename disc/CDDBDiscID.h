#pragma once
// How an audio CD is named: the CD identity that matches a disc to its album in the catalogue, the
// 8-digit CDDB disc identifier and the disc query line sent to a CDDB server, and the small conversions
// between the drive's "mm:ss:ff" answers, frames and time values that the disc code shares.
//
// A time value counts hundredths of a second from 1 for zero (3 minutes 25 seconds is 20501; 0 is no
// time). A frame is 1/75 of a second.
#include <QList>
#include <QString>

#include "disc/TrackQueue.h"

namespace tvp {

// Stored in place of a query line longer than 255 characters.
inline const QString kQueryLineTooLong = QStringLiteral("Error.  CDDB command line must be rebuilt from details.");

// The CDDB disc identifier of the queue: 8 lower-case hexadecimal digits, or empty for an empty queue.
// playingTime receives the playing time in hundredths of a second (whole seconds from the start of the
// first track to the lead-out, times 100); it is left alone for an empty queue.
QString CDDBDiscID(const TrackQueue& queue, qint32& playingTime);

// The CD identity (at most 24 characters): the track count in two places, then the time values of the
// disc's length and of the first three tracks' lengths, as far as the disc has tracks.
QString CDIdentity(int trackCount, qint32 discLength, const QList<qint32>& trackLengths);

// The disc query line: identifier, track count, every track's start frame and the disc length in
// seconds (DiscLengthSeconds); kQueryLineTooLong when the line would exceed 255 characters.
QString DiscQueryLine(const QString& discId, const TrackQueue& queue, qint32 playingTime);

// The disc length as a CDDB server reckons it: the lead-out's offset in whole seconds. The playing time
// counts from the first track's start, so that start (in frames; 2 seconds when it is not known) is
// added back.
qint32 DiscLengthSeconds(qint32 playingTime, qint32 firstTrackFrame = 150);

// The sum of the decimal digits; 0 for n <= 0.
qint32 DigitSum(qint32 n);

struct MSF {
  quint8 minutes = 0;
  quint8 seconds = 0;
  quint8 frames = 0;
};
// 60 × minutes + seconds is always frames div 75.
MSF FramesToMSF(qint32 frames);

// The drive's "mm:ss:ff" as frames; 0 for a text that is not of that form (an error answer).
qint32 MSFTextToFrames(const QString& text);

// Upper-case hexadecimal with leading zeros to width digits (8 when eight is set); a value too big for the
// width keeps all its digits.
QString NumberToHex(quint32 value, int width, bool eight);

// The drive's "mm:ss:ff" as a time value, frames dropped (a frame part of "99" carries one second);
// 0 for a text that is not of that form.
qint32 MCITimeToTime(const QString& text);

}  // namespace tvp
