#pragma once
// Hands the designer library the base names of its two files and takes back the physical names of the
// three designer tables this program opens itself.
namespace rp {

inline constexpr const char* ReportTypeFile = "rptdes1.tps";
inline constexpr const char* LayoutFile = "r_layout.tps";

void NameDesignerTables();

}  // namespace rp
