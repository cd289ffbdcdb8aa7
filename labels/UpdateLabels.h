#pragma once
// The label form: RequestCode 1 adds a label (blank, or a copy of the label in the buffer) under the next
// number, pre-added at open; 2 changes it; 3 deletes it without showing the window. CD and cassette labels
// show their own controls; the texts are typed in the favourite fonts chosen for them.
namespace tvp {

int UpdateLabels();

}  // namespace tvp
