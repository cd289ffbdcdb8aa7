#pragma once
// Names in capitalised words, as the disc-lookup import stores them.
#include <QString>

namespace tvp {

// The text lower-cased and without leading blanks, its first character and every character after a
// blank, "-", "(", ".", "&" or "/" upper-cased, as far as a field of the width holds them:
// "THE ROLLING STONES" gives "The Rolling Stones", "ac/dc" "Ac/Dc", "o'brien" "O'brien".
QString CapitalizeText(const QString& text, int width);

// Capitalises, in this thread's record buffers only, TUN:Artist, ALB:Artist, ALB:Album, TUN:Title and
// TUN:Album.
void CapitalizeNames();

}  // namespace tvp
