//===- RunAidsMain.cpp - TessalyRunAids: Tessaly with the aids of ./run and the tests ---===//
#include "energystats/RunAids.h"
#include "energystats/Tessaly.h"

int main() { return RunTessaly(InstallTessalyRunAids); }
