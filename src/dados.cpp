#include "dados.h"

#include "io/reader.h"
#include "varia.h"

void dados() {
  // Each value is read by its own request, so each begins at a new record and whatever follows
  // it on its record is passed over.
  io::InputFile file("dados.dat");
  file.read({&npontos}, "the number of points");
  file.read({&tinicio}, "the first temperature");
  file.read({&tfinal}, "the last temperature");
  file.close();
}
