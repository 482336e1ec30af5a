#include "coef.h"

#include "checked.h"
#include "io/reader.h"
#include "varia.h"

void coef() {
  // Fixed layouts: an empty request passes over one label record, a one-value request reads a
  // value at the start of a record and passes over the rest of it.
  io::InputFile zelcor1("zelcor1.dat");
  for (int i = 1; i <= 7; ++i) {
    zelcor1.read({});
    zelcor1.read({});
    zelcor1.read({&massa(i)});
    zelcor1.read({});
    for (int f = 1; f <= 2; ++f) {
      for (int n = 1; n <= 7; ++n) zelcor1.read({&acoef(i, n, f)});
      zelcor1.read({});
    }
    zelcor1.read({&hform(i)});
    zelcor1.read({});
    // The product is rounded first, then divided by the mass of the same species; a zero mass
    // ends the run here (0/0 an invalid operation, x/0 a division by zero).
    hform(i) = checked::div(checked::mul(hform(i), ru), massa(i));
  }
  zelcor1.close();

  io::InputFile zelcor2("zelcor2.dat");
  for (int i = 1; i <= 6; ++i) {
    zelcor2.read({});
    zelcor2.read({});
    for (int f = 1; f <= 2; ++f)
      zelcor2.read({&micoef(i, 1, f), &micoef(i, 2, f), &micoef(i, 3, f), &micoef(i, 4, f)});
    for (int f = 1; f <= 2; ++f)
      zelcor2.read({&kcoef(i, 1, f), &kcoef(i, 2, f), &kcoef(i, 3, f), &kcoef(i, 4, f)});
    zelcor2.read({});
  }
  zelcor2.close();
}
