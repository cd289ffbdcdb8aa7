#pragma once
// The delivered vocabulary of report types, their detail bands and printable fields, and how it reaches
// a catalogue directory.
//
// A release ships "RPTNEW1.TPS" (tables LTypes, FonTypes, BonTypes, AllFields), written by the build from
// a text description. At a designer start UpdateNewReports replaces the four tables of the report-type
// file with it, under a backup "RPTDES1.TPB", and removes it when that succeeded. A directory whose
// report-type file holds no types yet receives the shipped file on its first designer or report run.
#include <QString>
#include <functional>

namespace bandlay {

// Writes the update file at `path` from a description (one item a line, '#' starts a comment):
//   type <number> <name>                                          a report type
//   detail <type> <number> <name>                                 a detail band of a type
//   field <number> <name> <kinds> <bands> <just> <resizable> <picture> <user name>
//   offer <type> <field>|<first>-<last> ...                       fields a type offers
// False with a message naming the line when the description is wrong; nothing is written then.
bool WriteReportTypesFile(const QString& description, const QString& path, QString* error);

// Replaces R_Types, FonTypes, BonTypes and AllFields with the update tables, pair by pair, each pair in
// a transaction; a pair that fails is left as it was and the others go on. Reports the step title and
// the percentage done. True when every pair was replaced.
bool ApplyReportTypeUpdate(const std::function<void(const QString& step, int percent)>& progress);

// The designer start's update: restores a left-over backup when the user wants, applies a present
// "RPTNEW1.TPS" under a fresh backup (never without one), offers to restore after a failure. 1 when
// the designer may open, 2 when not.
int UpdateNewReports();

}  // namespace bandlay
