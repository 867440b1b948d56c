//===- CommandLog.cpp - One line for every command the server fetched ---===//
#include "laserserver/CommandLog.h"

#include "link/LinkRecords.h"
#include "platform/kernel/SafeFileWriter.h"

#include <cstdio>

namespace {

// Pairs a command code with the name the log prints for it.
struct NamedCode {
    uint16_t Code;
    const char* Name;
};

// CommandName searches this table from the top, so order does not matter, but a code listed twice
// would always get its first entry's name.
constexpr NamedCode CommandNames[] = {
    { cmd_selectport, "cmd_selectport" },
    { cmd_clientinit, "cmd_clientinit" },
    { cmd_autosave, "cmd_autosave" },
    { cmd_online, "cmd_online" },
    { cmd_offline, "cmd_offline" },
    { cmd_laseron, "cmd_laseron" },
    { cmd_laseroff, "cmd_laseroff" },
    { cmd_burst, "cmd_burst" },
    { cmd_repetition, "cmd_repetition" },
    { cmd_triggeroff, "cmd_triggeroff" },
    { cmd_reprate, "cmd_reprate" },
    { cmd_quantity, "cmd_quantity" },
    { cmd_watchcount, "cmd_watchcount" },
    { cmd_newfill, "cmd_newfill" },
    { cmd_presetcounter, "cmd_presetcounter" },
    { cmd_exttrigger, "cmd_exttrigger" },
    { cmd_gasmode, "cmd_gasmode" },
    { cmd_controlon, "cmd_controlon" },
    { cmd_controloff, "cmd_controloff" },
    { cmd_pemreset, "cmd_pemreset" },
    { cmd_hvup, "cmd_hvup" },
    { cmd_hvdown, "cmd_hvdown" },
    { cmd_hvset, "cmd_hvset" },
    { cmd_energyup, "cmd_energyup" },
    { cmd_energydown, "cmd_energydown" },
    { cmd_energyset, "cmd_energyset" },
    { cmd_adjustenergy, "cmd_adjustenergy" },
    { cmd_shutteropen, "cmd_shutteropen" },
    { cmd_shutterclose, "cmd_shutterclose" },
    { cmd_runsetup1, "cmd_runsetup1" },
    { cmd_runcount, "cmd_runcount" },
    { cmd_runsetup2, "cmd_runsetup2" },
    { cmd_startserver, "cmd_startserver" },
    { cmd_nocommandcheck, "cmd_nocommandcheck" },
    { cmd_sparkgap, "cmd_sparkgap" },
};

} // namespace

// An empty path leaves file_ null with refusal_ empty. A failed open also leaves file_ null, but
// keeps the error's message. Either way, Write and Note do nothing afterwards.
CommandLog::CommandLog(const std::string& Path)
{
    if (Path.empty())
        return;
    try {
        file_ = std::make_unique<SafeAppendFile>(Path);
    } catch (const ESafeFileError& E) {
        refusal_ = E.Message();
    }
}

CommandLog::~CommandLog() = default;

const char* CommandLog::CommandName(uint16_t Code)
{
    // Every code from cmd_extendedbase upwards gets the one name "cmd_extended" without searching
    // the table.
    if (Code >= cmd_extendedbase)
        return "cmd_extended";
    for (const NamedCode& entry : CommandNames)
        if (entry.Code == Code)
            return entry.Name;
    // With the empty name, a log line for an unknown code ends in a space before its newline.
    return "";
}

void CommandLog::Write(const LaserCommand& Command)
{
    if (!file_)
        return;
    // A line holds two unsigned numbers of at most ten digits, four hex digits for the 16-bit code
    // and a name of about twenty characters, which is well under 80 bytes. Anything longer would
    // be cut by snprintf.
    char line[80];
    std::snprintf(line, sizeof line, "%u 0x%04X %u %s\n", unsigned(Command.sequence), unsigned(Command.code),
                  unsigned(Command.argument), CommandName(Command.code));
    // Written through at once, so a reader sees it while the server runs.
    file_->Write(line);
}

void CommandLog::Note(const std::string& Text)
{
    // Like Write, this does nothing while the log is closed.
    if (!file_)
        return;
    file_->Write("# " + Text + "\n");
}
