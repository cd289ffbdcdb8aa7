#pragma once

namespace tvp {

// Lets the user change the thumbnail grid; the two counts change in place as the spins move.
void ChangeReportDisplay(int& across, int& down);

}  // namespace tvp
