/*
 * Defines the three designer tables, ties each record type to its table and keeps one set of
 * record buffers per logical thread. The tables start with an empty file name, so
 * SetDesignerTableNames has to run before one is opened.
 */
#include "reportprint/DesignerTables.h"

#include "foundation/Tables.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/Text.h"

namespace rp {

RT_LAYOUT(DesignRecord, DESIGN_TABLE_DESIGN)
RT_LAYOUT(TypeRecord, DESIGN_TABLE_TYPES)
RT_LAYOUT(StdDesignRecord, DESIGN_TABLE_STDDESIGN)

rt::Table R_Design("R_Design", "R_D", "", DesignerStructureVersion, DesignRecord::layout());
rt::Table R_StdDes("R_StdDes", "R_S", "", DesignerStructureVersion, StdDesignRecord::layout());
rt::Table R_Types("R_Types", "R_T", "", DesignerStructureVersion, TypeRecord::layout());

RT_RECORD_TABLE(DesignRecord, ::rp::R_Design)
RT_RECORD_TABLE(TypeRecord, ::rp::R_Types)
RT_RECORD_TABLE(StdDesignRecord, ::rp::R_StdDes)

void SetDesignerTableNames(const QString& design, const QString& stdDes, const QString& types) {
  R_Design.setFileName(rt::clip(rt::cut(design, 255)));
  R_StdDes.setFileName(rt::clip(rt::cut(stdDes, 255)));
  R_Types.setFileName(rt::clip(rt::cut(types, 255)));
}

DesignerBuffers& DesignerBuffersOfThread() { return rt::Thread::current().local<DesignerBuffers>(); }

rt::Record& BufferOf(const rt::Table& t) {
  // Tables are matched by address, so the caller must pass the global itself and not a copy; a
  // table that is none of these three is looked up among the catalogue's buffers.
  if (&t == &R_Design) return R_D();
  if (&t == &R_Types) return R_T();
  if (&t == &R_StdDes) return R_S();
  return tvp::Buffers().of(t);
}

}  // namespace rp
