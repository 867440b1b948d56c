//===- SessionNames.h - Names of the objects one session shares -*- C++ -*-===//
#pragma once

#include "platform/rtl/UniqueFd.h"

#include <string>
#include <string_view>

/// Named objects (mappings, mutexes, windows, registered messages) are scoped like a logon
/// session of the original platform: per user, and per VARNEX_SESSION when that variable is
/// set, so that tests running side by side never meet each other's objects.
///
/// Answers "varnex[-<session>]-<kind>-<name>" with '/' and NUL made safe: the name of the
/// object's file (or socket) in SessionObjectFolder().
std::string SessionObjectName(std::string_view Kind, std::string_view Name);

/// The folder of this user's named objects: "$XDG_RUNTIME_DIR/varnex" when that variable names
/// a runtime folder as the XDG rules have it (an absolute path to a directory, not a symbolic
/// link, of this user and closed to everybody else), "/dev/shm/varnex-<uid>" otherwise, which the
/// process then says once on standard error, with the reason. Chosen once per value of the
/// variable. Only its user may reach it, so other users can neither plant objects in it nor
/// reach the ones there.
std::string SessionObjectFolder();

/// The descriptor of SessionObjectFolder(), opened (and the folder made, mode 0700, when missing)
/// at the first call and kept open, close-on-exec, for the rest of the process under the same
/// number: every later use of the folder goes through it, never through the path again, so a
/// folder renamed after its check takes the objects with it. Never close it. Checked at every
/// call: a symbolic link, another user's directory or one that others may enter is refused
/// (-1, errno EACCES, SessionObjectRefusal() names it) and left as it is; so is /dev/shm when
/// it belongs to another user than root or this one, or others may write to it without the
/// sticky bit. -1 as well (errno from the system) when the folder cannot be made or opened. A
/// folder that was removed is made again under the same descriptor number.
int CheckSessionObjectFolder();

/// Opens the object file Name in the open Folder with Flags (O_CREAT makes it with mode 0600),
/// never through a symbolic link. An object that is not a plain file of this user with no
/// permissions for others is refused like a bad folder: it is not used, changed or removed.
UniqueFd OpenSessionObjectFile(int Folder, const std::string& Name, int Flags);

/// Notes that the folder of named objects has no room for an object being made (Error: ENOSPC
/// or EDQUOT), so that SessionObjectRefusal() names the folder and the system's reason; errno
/// is left Error.
void RefuseFullSessionObjectFolder(int Error);

/// Why this process's latest refused object was refused, naming it; empty while none was.
std::string SessionObjectRefusal();
