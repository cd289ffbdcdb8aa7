#pragma once
// Records another program (or damage) left with stored values that do not fit their fields are left out of
// the lists, reports and jobs, which read on past them (rt::Table::noteDamaged). Each is told once in the
// life of the program, after the event that met it and once no window waits for an answer, with its table,
// file and record number; the records of one file met meanwhile are told in one message.
namespace tvp {

// Makes the store tell the user of such records from now on.
void TellDamagedRecords();

}  // namespace tvp
