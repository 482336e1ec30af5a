#include "coef.h"

void coef() {}
