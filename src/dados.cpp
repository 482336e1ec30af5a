#include "dados.h"

#include "io/reader.h"
#include "varia.h"

void dados() {
  // Each value is read by its own request, so each begins at a new record and whatever follows
  // it on its record is passed over.
  io::InputFile file("dados.dat");
  file.read({&npontos});
  file.read({&tinicio});
  file.read({&tfinal});
  file.close();
}
