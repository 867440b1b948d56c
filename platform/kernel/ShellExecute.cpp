//===- ShellExecute.cpp - Opening a document with the desktop's program ----===//
#include "platform/kernel/ShellExecute.h"

#include "platform/kernel/StartProgram_p.h"
#include "platform/kernel/WinExec.h"

#include "platform/rtl/AnsiString.h"

#include <cctype>
#include <mutex>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

// Guards hook, which SetShellExecuteHook writes; ShellExecute only copies it under the lock and
// calls the copy after releasing it.
std::mutex hookLock;
ShellExecuteHook hook;

// Compares byte by byte, ignoring case; texts of different lengths never match.
bool sameText(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i])))
            return false;
    return true;
}

/// "scheme:" before any '/': a URL, which has no file to look for.
bool isUrl(std::string_view Name)
{
    size_t colon = Name.find(':');
    // A colon at index 0 or 1 is not a scheme, so "C:..." is taken as a file name, not a URL.
    if (colon == std::string_view::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalpha(static_cast<unsigned char>(Name[i])) && Name[i] != '+' && Name[i] != '-' && Name[i] != '.')
            return false;
    return true;
}

} // namespace

// The first and fifth arguments are ignored. A set hook answers instead of everything below;
// otherwise only an empty or "open" operation is served, by handing the UTF-8 name to xdg-open.
uintptr_t ShellExecute(uint32_t, const char* Operation, const char* File, const char* Parameters, const char*,
                       int ShowCmd)
{
    std::string operation = Operation ? Operation : "";
    std::string file = File ? File : "";
    ShellExecuteHook current;
    {
        std::lock_guard<std::mutex> guard(hookLock);
        current = hook;
    }
    if (current)
        return current(operation, file, Parameters ? Parameters : "", ShowCmd);

    if (!operation.empty() && !sameText(operation, "open"))
        return SE_ERR_NOASSOC;
    std::string name = AnsiToUtf8(file);
    // A URL skips the existence check; a file name must exist.
    if (name.empty() || (!isUrl(name) && ::access(name.c_str(), F_OK) != 0))
        return ERROR_FILE_NOT_FOUND;
    const std::string opener = FindOnSearchPath("xdg-open");
    // A missing xdg-open and a start that fails with ERROR_FILE_NOT_FOUND both end as
    // SE_ERR_NOASSOC.
    const uint32_t started = opener.empty() ? ERROR_FILE_NOT_FOUND : StartProgram({ opener, name });
    if (started == ERROR_FILE_NOT_FOUND)
        return SE_ERR_NOASSOC; // no desktop opener here
    // WinExec's success (33) is above 32 as the original's success must be.
    return started;
}

ShellExecuteHook SetShellExecuteHook(ShellExecuteHook Hook)
{
    std::lock_guard<std::mutex> guard(hookLock);
    // Answers the hook it replaces; an empty Hook restores the xdg-open path.
    return std::exchange(hook, std::move(Hook));
}
