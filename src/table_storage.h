#pragma once
// The storage of the property tables. It stands in a file of its own, with nothing else in it, so
// that a test executable can link its own pair in its place and see each take and give-back.

#include <cstddef>

/// Zero-filled storage for count doubles; nullptr when the system refuses it.
double* take_table_storage(std::size_t count);
/// Gives back storage from take_table_storage; nullptr is allowed.
void give_back_table_storage(double* data);
