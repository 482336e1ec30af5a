#include "sys/host.h"
#include "zelcor.h"

int main() { return sys::run_host(zelcor); }
