//===- StartProgram_p.h - The detached start behind WinExec and ShellExecute -*- C++ -*-===//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Starts the program named by the first word (UTF-8; found as WinExec finds it) with the
/// other words as its arguments, detached. Answers as WinExec does.
uint32_t StartProgram(const std::vector<std::string>& Words);

/// The first program of that name in the absolute folders of PATH; empty when there is none.
/// Relative entries, the empty one and "." among them, are skipped: they name the current
/// folder, which may hold anything.
std::string FindOnSearchPath(const std::string& Name);
