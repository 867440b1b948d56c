//===- Signals.h - Being asked to terminate --------------------*- C++ -*-===//
#pragma once

#include <functional>

/// Calls Handler each time the process is asked to terminate (SIGTERM, SIGINT, SIGHUP) instead
/// of ending it. The handler runs on a thread of its own, so it should only pass the request on
/// to the program's thread, e.g. post WM_CLOSE to its window. A later call replaces the handler;
/// an empty handler restores the default (the request ends the process). A request kept by
/// KeepTerminateRequests reaches the new handler at once, on the calling thread.
void SetTerminateHandler(std::function<void()> Handler);

/// From now on, a request to terminate that comes while no handler is set is kept instead of
/// ending the process, until SetTerminateHandler gives it a handler. For a program that must
/// end in order once it may have registered somewhere, though its window is not made yet.
void KeepTerminateRequests();
