#pragma once
// One run of a layout report: the query, the preview question, the tables, the report type and the
// design, then the records printed through the design a batch per timer tick in a progress window, and
// the pages previewed or printed. ResponseCode ends as the run's status (1 completed, 2 not).
//
//   rp::RunLayoutReport(*rp::LayoutMemberNamed("LayoutSongsByTitle"));
#include "reportprint/LayoutMembers.h"

namespace rp {

void RunLayoutReport(const LayoutMember& member);

// The printing part of a run alone, with the tables open and the report type and design in the R_Types
// and R_Design buffers: the progress window, the records through the design, then preview or print.
// Returns the run's status.
int PrintLayoutReport(const LayoutMember& member, bool preview, const QString& query = {});

// The design a run prints with, for the type in the R_Types buffer: the user's default design of the
// type, else the type's standard design, else none (0). The design is left in the R_Design buffer.
qint32 StandardDesignOfType();

}  // namespace rp
