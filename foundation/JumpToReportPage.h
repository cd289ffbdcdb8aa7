#pragma once

namespace tvp {

// Asks for a page of the report: the chosen page after OK, the current page after Cancel.
int JumpToReportPage(int currentPage, int totalPages);

}  // namespace tvp
