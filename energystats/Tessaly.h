//===- Tessaly.h - The energy statistics program's start -*- C++ -*-===//
#pragma once

/// Makes the main form (which binds to the link) and then the stop warning.
void CreateTessalyForms();

class TForm_main;

/// The whole program: title, forms, the message loop until the main form closes. Answers the
/// process's exit code. BeforeRun, when given, is called with the main form just before the
/// loop starts (TessalyRunAids installs its aids there).
int RunTessaly(void (*BeforeRun)(TForm_main&) = nullptr);
