#pragma once
// The fonts a design's texts take, one rule for the canvas and for print: a design's default font, each
// value it leaves unset taken from the font a report prints in without one; and a control's font, each
// value it leaves unset taken from the design's.
#include <QString>

#include "runtime/report/ReportFont.h"

namespace bandlay {

// What a design's texts print in when the design names no font: Arial, bold, 10 points, black.
rt::report::ReportFont UnsetDesignFont();
// The design's default font values (blank name, style, size or colour 0: none) over UnsetDesignFont().
rt::report::ReportFont DesignFont(const QString& name, int style, int size, qint32 colour);
// A control's font values over the design's font; the colour is the control's when it has one.
rt::report::ReportFont ControlFont(const rt::report::ReportFont& design, const QString& name, int style, int size,
                                   qint32 colour);

// The font dialog on a design's or a control's font values, each unset one shown as the font it prints in
// then (`under`: UnsetDesignFont() for a design, the design's font for a control). True when the user chose
// a font other than the one shown, which then replaces the values; OK on the font shown keeps them as they
// are, the name as stored (not the face that stands in for it on this system).
bool ChooseDesignFont(const rt::report::ReportFont& under, QString& name, qint16& style, qint16& size,
                      qint32& colour);

}  // namespace bandlay
