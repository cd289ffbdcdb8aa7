#pragma once
// Printing the label in this thread's Labels buffer, as it is stored: a cassette label in the cassette
// layout the settings choose (AltCasFmt), any other in the CD layout. Each print asks whether to preview,
// shows its progress and can be cancelled; the label is read again from the table by its number, so a
// label deleted meanwhile gives the note that there was nothing to print. ResponseCode ends completed when
// something was printed (or previewed and printed), otherwise cancelled.
namespace tvp {

void PrintLabel();
// A cassette label in the standard and in the alternative layout, whatever the label's type.
void PrintCassetteLabel();
void PrintAltCassetteLabel();

}  // namespace tvp
