//===- RunState.cpp - Where Tessaly's measurement run stands, apart from the form ---===//
#include "energystats/RunState.h"

// Turns the link's notices and the operator's actions into flag changes, answering true where the
// form must send laser off or act. A run end noticed during Start's waits is kept in runEndSeen,
// so EndStart can stop the run that Start began, and CheckStopping applies a requested stop once.
void RunState::RunEnded()
{
    stopRequested = true;
    runEndSeen = true;
}

bool RunState::BeginStart()
{
    if (inStart)
        return false;
    inStart = true;
    stopRequested = false;
    return true;
}

bool RunState::EndStart(bool Started)
{
    inStart = false;
    if (!(Started && runEndSeen))
        return false;
    stopRequested = true;
    return true;
}

bool RunState::StopByOperator()
{
    if (!running)
        return false;
    running = false;
    return true;
}

void RunState::RunStarted()
{
    starting = false;
    running = true;
}

bool RunState::CheckStopping()
{
    if (!stopRequested)
        return false;
    stopRequested = false;
    if (!running)
        return false;
    unsaved = true;
    running = false;
    return true;
}

bool RunState::Close()
{
    closeConfirmed = true;
    // Laser off goes once: a second close finds closing already set and answers false even while
    // the run is still on.
    const bool laserOff = (running || starting) && !closing;
    closing = true;
    return laserOff;
}

bool RunState::HoldCloseDuringStart()
{
    if (!inStart)
        return false;
    closePending = true;
    return true;
}

bool RunState::TakeHeldClose()
{
    const bool held = closePending;
    closePending = false;
    return held;
}
