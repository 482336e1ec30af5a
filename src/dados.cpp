#include "dados.h"

void dados() {}
