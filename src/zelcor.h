#pragma once

void zelcor();
/// The working steps of a run, between the editor and the plotter: read the inputs, create,
/// fill, report and release the tables. Throws RunError.
void work();
