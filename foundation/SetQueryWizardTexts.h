#pragma once
// The texts of the query wizard's screens and messages, handed over once at start-up (the report printing
// program hands over the same ones).

namespace tvp {

// Sets every text the program supplies (rt::QueryWizardTexts); numbers it does not supply keep the
// wizard's own.
void SetQueryWizardTexts();

}  // namespace tvp
