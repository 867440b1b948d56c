//===- RunAidsMain.cpp - HeliantRunAids: Heliant with the aids of ./run and the tests ---===//
#include "lasercontrol/Heliant.h"
#include "lasercontrol/RunAids.h"

int main() { return RunHeliant(InstallRunAids); }
