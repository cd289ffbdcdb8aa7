#pragma once
// The on-screen preview of the label in this thread's Labels buffer as it stands, unsaved edits included,
// from which it can also be printed. A cassette label shows in the cassette layout the settings choose
// (AltCasFmt). A CD label whose picture position is unset (0) or at the label form's default for an unset
// one (3771, 8438) shows the picture at the layout's own place, and the buffer keeps that place.
// ResponseCode ends completed when the user printed from the preview, otherwise cancelled.
namespace tvp {

void PreviewLabel();
void PreviewCassetteLabel();
void PreviewAltCassetteLabel();

}  // namespace tvp
