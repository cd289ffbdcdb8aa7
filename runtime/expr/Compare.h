#pragma once
// How two run-time values compare in filter and order expressions:
// - two numbers numerically, whole and real alike;
// - two texts letter for letter (rt::compareExact), trailing blanks ignored;
// - a text and a number as numbers when the whole text is a number (blanks around it allowed,
//   "12", " -3 ", "2.5"), otherwise as texts, the number in its plain decimal form ("12" against "A").
// In-process ordering uses the same rule, so a filter and an order never disagree.
#include "runtime/values/Value.h"

namespace rt {

// <0, 0 or >0.
int compareValues(const Value& a, const Value& b);

}  // namespace rt
