//===- Planting_p.h - What other users could have put in place -*- C++ -*-===//
#pragma once

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel_private {

/// The permission bits as chmod takes them: "1777".
inline std::string ModeText(mode_t Mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(Mode & 07777));
    return text;
}

/// Why users other than this one and root could rename or replace what is in the folder Info
/// describes; empty when they could not. Others may write to a sticky folder (as to /tmp): there
/// they cannot rename or replace an entry that is not theirs, so what this user or root put
/// there stays.
inline std::string OthersMayChangeFolderBecause(const struct stat& Info)
{
    if (!S_ISDIR(Info.st_mode))
        return "it is not a directory";
    if (Info.st_uid != 0 && Info.st_uid != ::geteuid())
        return "it belongs to user " + std::to_string(Info.st_uid) + ", neither to root nor to user "
               + std::to_string(::geteuid());
    if ((Info.st_mode & 022) != 0 && (Info.st_mode & S_ISVTX) == 0)
        return "other users may write to it and it is not sticky (mode " + ModeText(Info.st_mode) + ")";
    return {};
}

} // namespace kernel_private
