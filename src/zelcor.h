#pragma once

void zelcor();
/// The working steps of a run, between the editor and the plotter: read the inputs, create,
/// fill, report and release the tables. Throws RunError.
void work();
/// What the command line adds to a run once its reports are written, while the tables still
/// exist; nullptr (the default) for nothing. Set before the run starts.
extern void (*after_reports)();
