#include "escreve.h"

void escreve() {}
