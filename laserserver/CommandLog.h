//===- CommandLog.h - One line for every command the server fetched -*- C++ -*-===//
//
// For people and tests watching the simulator: each fetched command becomes one line
// "<sequence> 0x<code> <argument> <name>", written through at once, so a reader sees it while
// the server runs.
//
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct LaserCommand;
class SafeAppendFile;

class CommandLog {
public:
    /// A log appending to Path; an empty path logs nothing. A file that cannot be opened, or may
    /// not be (another user's link or file of that name), logs nothing: IsOpen() is false and
    /// Refusal() says why.
    explicit CommandLog(const std::string& Path);
    ~CommandLog();

    bool IsOpen() const { return file_ != nullptr; }
    /// Why the log is not open ("Cannot open file "x". reason"); empty for an open log.
    const std::string& Refusal() const { return refusal_; }
    void Write(const LaserCommand& Command);
    /// A free line, marked with '#' so readers of the command lines can skip it.
    void Note(const std::string& Text);

    /// The command's name ("cmd_laseron"), or "" for a code the server does not know.
    static const char* CommandName(uint16_t Code);

private:
    std::unique_ptr<SafeAppendFile> file_;
    std::string refusal_;
};
