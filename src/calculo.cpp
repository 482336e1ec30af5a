#include "calculo.h"

void calculo() {}
