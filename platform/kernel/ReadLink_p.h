//===- ReadLink_p.h - The target of a symbolic link, whatever its length -*- C++ -*-===//
#pragma once

#include <string>
#include <unistd.h>

namespace kernel_private {

/// The target of the link Name in the open Folder (AT_FDCWD: the current folder, or Name is
/// absolute; an empty Name with Folder an O_PATH descriptor of the link itself), as the system
/// spells it; empty when it cannot be read.
inline std::string ReadLinkAt(int Folder, const char* Name)
{
    std::string Target(256, '\0');
    for (;;) {
        const ssize_t N = ::readlinkat(Folder, Name, Target.data(), Target.size());
        if (N < 0)
            return {};
        if (size_t(N) < Target.size()) {
            Target.resize(size_t(N));
            return Target;
        }
        Target.resize(Target.size() * 2);
    }
}

} // namespace kernel_private
