//===- OperatorStart.h - A program as an operator starts it, the aids' variables set -*- C++ -*-===//
#pragma once

#include <string>
#include <vector>

namespace testsupport {

/// Starts a copy of the program Name of bin/ (Heliant or Tessaly as a user copies it out of the
/// build) beside the running simulator, with every variable set that switches on an aid of
/// HeliantRunAids or TessalyRunAids, and checks that it ignores them all: once the program has
/// followed two dozen notices of the ready laser (a preloaded library counts its reads of the
/// status), it still runs and closes only when asked (SIGTERM); no aid wrote a file; the
/// simulator got no command from it but StartCommands (lines of the simulator's log), and the
/// laser is off. Closes the simulator at the end.
void ExpectTheAidVariablesIgnored(const std::string& Name, const std::vector<std::string>& StartCommands);

/// Starts a copy of the program Name of bin/ that is asked to terminate (SIGTERM) the moment it
/// has registered, and checks that it closes as when asked later: exit code 0, its registration
/// released. Closes the simulator that the registration started.
void ExpectAnOrderlyEndWhenAskedAtRegistration(const std::string& Name);

} // namespace testsupport
