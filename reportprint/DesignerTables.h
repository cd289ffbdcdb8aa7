#pragma once
// The designer's three tables as the report printing program reads them: the designs, the report types
// and the user's default design per type. Their physical names ("r_layout.tps\!Layouts", ...) come from
// the designer library at start-up and are set before a table is opened.
//
//   rp::SetDesignerTableNames(layouts, stdDesign, types);
//   rp::R_D().TypeNumber = rp::R_T().TypeNumber;
#include "foundation/DesignTableLayouts.h"
#include "runtime/store/Record.h"
#include "runtime/store/Table.h"

namespace rp {

RT_RECORD(DesignRecord, DESIGN_TABLE_DESIGN)
RT_RECORD(TypeRecord, DESIGN_TABLE_TYPES)
RT_RECORD(StdDesignRecord, DESIGN_TABLE_STDDESIGN)

// The files are the library's: they carry its structure version.
inline constexpr int DesignerStructureVersion = 1;

extern rt::Table R_Design;  // R_D  Layouts of the layout file
extern rt::Table R_StdDes;  // R_S  StdDesign of the layout file
extern rt::Table R_Types;   // R_T  LTypes of the report-type file

// The physical names the library built (255 characters each).
void SetDesignerTableNames(const QString& design, const QString& stdDes, const QString& types);

// The record buffers of the current logical thread; a picker shares its caller's.
struct DesignerBuffers {
  DesignRecord R_D;
  TypeRecord R_T;
  StdDesignRecord R_S;
};
DesignerBuffers& DesignerBuffersOfThread();
inline DesignRecord& R_D() { return DesignerBuffersOfThread().R_D; }
inline TypeRecord& R_T() { return DesignerBuffersOfThread().R_T; }
inline StdDesignRecord& R_S() { return DesignerBuffersOfThread().R_S; }

// The buffer of any of the nine tables the program reads, on the current logical thread.
rt::Record& BufferOf(const rt::Table& t);

}  // namespace rp
