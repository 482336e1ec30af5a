#pragma once

#include <string_view>

void zelcor();
/// The working steps of a run, between the editor and the plotter: read the inputs, create,
/// fill, report and release the tables. Throws RunError.
void work();
/// What the command line adds to a run once its reports are written, while the tables still
/// exist; nullptr (the default) for nothing. Set before the run starts.
extern void (*after_reports)();

/// The files that a run reads. A file that the run writes is never one of them, not even under
/// another name: sys::open_report and io::RecordWriter take this list.
inline constexpr std::string_view kRunInputs[] = {"dados.dat", "zelcor1.dat", "zelcor2.dat"};
