#pragma once
// A report's design written out as the plan of a raw reference (bench/raw/RawReport.h), before the reference
// runs, as the constants a report drawn by hand would hold: the places, the fonts as Qt fonts, the formats
// of the pictures the reports use, and the texts that do not change with the row or the page (the run date)
// as they print. A picture no raw format writes stops the benchmark with an error.
#include <QString>
#include <benchmark/benchmark.h>

#include "bench/raw/RawReport.h"
#include "runtime/report/Report.h"

namespace bench {

// Every band of the report in the order of plan.bands(), and its page form, header and footer; `error`
// names a picture that could not be written out.
RawPlan rawPlanOf(rt::report::Report& plan, QString* error = nullptr);
// The same, stopping the benchmark with the error when there is one; false then.
bool rawPlanOf(benchmark::State& st, rt::report::Report& plan, RawPlan& raw);
// The raw band of one of the report's bands.
RawBand& rawBand(RawPlan& raw, rt::report::Report& plan, const rt::report::Band& band);
// The Qt font a report font prints in.
QFont rawFont(const rt::report::ReportFont& font);

}  // namespace bench
