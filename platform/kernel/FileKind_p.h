//===- FileKind_p.h - What kind of file a name is, in words -*- C++ -*-===//
#pragma once

#include <sys/stat.h>

namespace kernel_private {

/// The kind of file Mode describes, as messages name it ("a FIFO", "a character device").
inline const char* FileKindName(mode_t Mode)
{
    switch (Mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFLNK: return "a symbolic link";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    default: return "a file of an unknown kind";
    }
}

} // namespace kernel_private
