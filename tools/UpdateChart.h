#pragma once
// The chart update: after the user agrees, each entry of the playlist in this thread's PLD buffer keeps its
// present place in its notes as next week's last-week place (a progress window the user can cancel; the
// entries done stay done). Answers ResponseCode 1 when every entry was done, 2 when cancelled or empty.
namespace tvp {

int UpdateChart();

}  // namespace tvp
