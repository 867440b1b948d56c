//===- TIniFile.cpp - INI profile files: sections of name=value lines -----===//
#include "platform/kernel/TIniFile.h"

#include "platform/kernel/FileKind_p.h"
#include "platform/kernel/SafeFileWriter.h"
#include "platform/kernel/WinExec.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TStringList.h"
#include "platform/rtl/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Message texts ('%s' the file name, then the reason).
constexpr const char* SIniFileWriteError = "Unable to write to %s. %s";
constexpr const char* SIniBadSection = "The section name \"%s\" cannot be stored in an INI file";
constexpr const char* SIniBadIdent = "The key name \"%s\" cannot be stored in an INI file";
constexpr const char* SIniBadValue = "A value cannot hold a line break";
constexpr const char* SIniNotARegularFile = "The file is %s, not a regular file, and is not read";

// --- The file as lines

enum class LineKind { Other, Section, Key };

struct IniLine {
    std::string text;
    LineKind kind = LineKind::Other;
    std::string name;  // section or key name, without the blanks around it
    std::string value; // key value, without the blanks around it
};

struct IniDocument {
    std::vector<IniLine> lines;
    std::string lineEnd = "\r\n";
};

/// Where lookups find their lines. Only the first section of a name is read and written to,
/// and in it the first key of a name; later ones keep their lines. Names are matched by their
/// ANSI capitals, as AnsiSameText matches them.
struct IniIndex {
    struct Section {
        size_t header = 0, end = 0;                   // its lines, header first, end excluded
        std::unordered_map<std::string, size_t> keys; // key name -> its line
    };
    std::unordered_map<std::string, Section> sections;
    std::vector<std::string> names; // every section name once, as first spelled, in file order
};

IniLine parseLine(std::string Text)
{
    IniLine Line;
    std::string_view Body = Text;
    Body.remove_prefix(Text.size() - TrimLeft(Text).size());
    if (!Body.empty() && Body[0] == '[') {
        const size_t Close = Body.find(']');
        Line.kind = LineKind::Section;
        Line.name = Trim(Body.substr(1, Close == std::string::npos ? std::string::npos : Close - 1));
    } else if (!Body.empty() && Body[0] != ';') {
        const size_t Eq = Body.find('=');
        if (Eq != std::string::npos) {
            Line.kind = LineKind::Key;
            Line.name = Trim(Body.substr(0, Eq));
            Line.value = Trim(Body.substr(Eq + 1));
        }
    }
    Line.text = std::move(Text);
    return Line;
}

/// The file's bytes; nothing when it is missing or cannot be read (the defaults apply then).
/// Only a regular file is read, and Refusal says why another is not; nothing waits (for a
/// FIFO's writer, say).
std::optional<std::string> readFileBytes(const std::string& FileName, std::string& Refusal)
{
    Refusal.clear();
    const std::string Path = AnsiToUtf8(FileName);
    struct stat Info {};
    // Looked at before it is opened, as opening a device may act on it.
    if (::stat(Path.c_str(), &Info) != 0)
        return std::nullopt;
    UniqueFd File;
    if (S_ISREG(Info.st_mode))
        File.reset(::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (File && ::fstat(File.get(), &Info) != 0)
        return std::nullopt;
    if (!S_ISREG(Info.st_mode)) {
        Refusal = Format(SIniNotARegularFile, { kernel_private::FileKindName(Info.st_mode) });
        return std::nullopt;
    }
    if (!File)
        return std::nullopt;
    std::string Bytes;
    char Buffer[65536];
    for (;;) {
        const ssize_t N = ::read(File.get(), Buffer, sizeof Buffer);
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            return std::nullopt;
        if (N == 0)
            return Bytes;
        Bytes.append(Buffer, size_t(N));
    }
}

IniDocument parseDocument(const std::string& Bytes)
{
    IniDocument Doc;
    if (Bytes.find("\r\n") == std::string::npos && Bytes.find('\n') != std::string::npos)
        Doc.lineEnd = "\n";
    // Lines end at CR LF, LF or a lone CR, as a string list's text is split.
    for (size_t Start = 0; Start < Bytes.size();) {
        const size_t End = std::min(Bytes.find_first_of("\r\n", Start), Bytes.size());
        Doc.lines.push_back(parseLine(Bytes.substr(Start, End - Start)));
        Start = End + (Bytes.compare(End, 2, "\r\n") == 0 ? 2 : 1);
    }
    return Doc;
}

IniIndex indexOf(const IniDocument& Doc)
{
    IniIndex Index;
    IniIndex::Section* Current = nullptr; // while in the first section of its name
    for (size_t I = 0; I < Doc.lines.size(); ++I) {
        if (Doc.lines[I].kind != LineKind::Section)
            continue;
        if (Current)
            Current->end = I;
        const auto [At, First] = Index.sections.try_emplace(AnsiUpperCase(Doc.lines[I].name));
        Current = First ? &At->second : nullptr;
        if (First) {
            Current->header = I;
            Index.names.push_back(Doc.lines[I].name);
        }
    }
    if (Current)
        Current->end = Doc.lines.size();
    for (auto& [Name, Section] : Index.sections) {
        Section.keys.reserve(Section.end - Section.header - 1);
        for (size_t I = Section.header + 1; I < Section.end; ++I)
            if (Doc.lines[I].kind == LineKind::Key)
                Section.keys.try_emplace(AnsiUpperCase(Doc.lines[I].name), I);
    }
    return Index;
}

std::string documentText(const IniDocument& Doc)
{
    std::string Text;
    for (const IniLine& Line : Doc.lines)
        Text += Line.text + Doc.lineEnd;
    return Text;
}

constexpr size_t none = static_cast<size_t>(-1);

const IniIndex::Section* findSection(const IniIndex& Index, std::string_view Section)
{
    const auto Found = Index.sections.find(AnsiUpperCase(Trim(Section)));
    return Found == Index.sections.end() ? nullptr : &Found->second;
}

size_t findKey(const IniIndex& Index, std::string_view Section, std::string_view Ident)
{
    const IniIndex::Section* In = findSection(Index, Section);
    if (!In)
        return none;
    const auto Found = In->keys.find(AnsiUpperCase(Trim(Ident)));
    return Found == In->keys.end() ? none : Found->second;
}

// --- Writing

[[noreturn]] void raiseWriteError(const std::string& FileName, const std::string& Reason)
{
    throw EIniFileException(Format(SIniFileWriteError, { FileName, Reason }));
}

/// Replaces the file's contents as one step: a failure at any point leaves the old file whole.
/// A link of this user's or root's leads to the file it names, which is replaced and keeps the
/// link; anybody else's is refused (see SafeFileWriter).
void writeAtomically(const std::string& FileName, const std::string& Content)
{
    try {
        SafeWriteFile(FileName, Content);
    } catch (const ESafeFileError& E) {
        raiseWriteError(FileName, E.Reason());
    }
}

void checkSectionName(const std::string& FileName, std::string_view Section)
{
    const std::string Name = Trim(Section);
    if (Name.empty() || Name.find_first_of("]\r\n") != std::string::npos)
        raiseWriteError(FileName, Format(SIniBadSection, { Section }));
}

void checkKeyName(const std::string& FileName, std::string_view Ident)
{
    const std::string Name = Trim(Ident);
    if (Name.empty() || Name[0] == '[' || Name[0] == ';' || Name.find_first_of("=\r\n") != std::string::npos)
        raiseWriteError(FileName, Format(SIniBadIdent, { Ident }));
}

} // namespace

/// The file as read at one call, with the lines its lookups find.
struct TIniFile::Snapshot {
    std::string bytes;
    IniDocument doc;
    IniIndex index;
};

TIniFile::TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

TIniFile::~TIniFile() = default;

std::shared_ptr<const TIniFile::Snapshot> TIniFile::Current() const
{
    // A missing file reads as an empty one: no lines, and CR LF for what is written to it.
    std::string Bytes = readFileBytes(FFileName, FReadRefusal).value_or(std::string());
    if (!FSnapshot || FSnapshot->bytes != Bytes) {
        auto Parsed = std::make_shared<Snapshot>();
        Parsed->doc = parseDocument(Bytes);
        Parsed->index = indexOf(Parsed->doc);
        Parsed->bytes = std::move(Bytes);
        FSnapshot = std::move(Parsed);
    }
    return FSnapshot;
}

// --- Reading

std::string TIniFile::ReadRefusal() const
{
    Current();
    return FReadRefusal;
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const
{
    const auto File = Current();
    const size_t Key = findKey(File->index, Section, Ident);
    return Key == none ? std::string(Default) : File->doc.lines[Key].value;
}

int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const
{
    return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

bool TIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(std::string_view Section) const
{
    const auto File = Current();
    const IniIndex::Section* Found = findSection(File->index, Section);
    return Found && !Found->keys.empty();
}

bool TIniFile::ValueExists(std::string_view Section, std::string_view Ident) const
{
    return findKey(Current()->index, Section, Ident) != none;
}

void TIniFile::ReadSection(std::string_view Section, TStringList& Strings) const
{
    Strings.Clear();
    const auto File = Current();
    const IniIndex::Section* Found = findSection(File->index, Section);
    if (!Found)
        return;
    for (size_t I = Found->header + 1; I < Found->end; ++I)
        if (File->doc.lines[I].kind == LineKind::Key)
            Strings.Add(File->doc.lines[I].name);
}

void TIniFile::ReadSections(TStringList& Strings) const
{
    Strings.Clear();
    for (const std::string& Name : Current()->index.names)
        Strings.Add(Name);
}

// --- Writing

void TIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value)
{
    checkSectionName(FFileName, Section);
    checkKeyName(FFileName, Ident);
    if (Value.find_first_of("\r\n") != std::string_view::npos)
        raiseWriteError(FFileName, SIniBadValue);

    const auto File = Current();
    IniDocument Doc = File->doc;
    const size_t Key = findKey(File->index, Section, Ident);
    if (Key != none) {
        // The name keeps the spelling the file gave it.
        Doc.lines[Key] = parseLine(Doc.lines[Key].name + "=" + std::string(Value));
    } else {
        const std::string NewLine = Trim(Ident) + "=" + std::string(Value);
        const IniIndex::Section* Found = findSection(File->index, Section);
        if (!Found) {
            Doc.lines.push_back(parseLine("[" + Trim(Section) + "]"));
            Doc.lines.push_back(parseLine(NewLine));
        } else {
            // After the section's last key, so that comments and blank lines before the next
            // section stay where they are.
            size_t At = Found->header + 1;
            for (size_t I = Found->header + 1; I < Found->end; ++I)
                if (Doc.lines[I].kind == LineKind::Key)
                    At = I + 1;
            Doc.lines.insert(Doc.lines.begin() + static_cast<ptrdiff_t>(At), parseLine(NewLine));
        }
    }
    writeAtomically(FFileName, documentText(Doc));
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::EraseSection(std::string_view Section)
{
    const auto File = Current();
    IniDocument Doc;
    Doc.lineEnd = File->doc.lineEnd;
    // One pass keeps the lines outside the sections of that name, however many there are.
    const std::string Wanted = Trim(Section);
    bool Erasing = false;
    for (const IniLine& Line : File->doc.lines) {
        if (Line.kind == LineKind::Section)
            Erasing = AnsiSameText(Line.name, Wanted);
        if (!Erasing)
            Doc.lines.push_back(Line);
    }
    if (Doc.lines.size() != File->doc.lines.size())
        writeAtomically(FFileName, documentText(Doc));
}

void TIniFile::DeleteKey(std::string_view Section, std::string_view Ident)
{
    const auto File = Current();
    const size_t Key = findKey(File->index, Section, Ident);
    if (Key == none)
        return;
    IniDocument Doc = File->doc;
    Doc.lines.erase(Doc.lines.begin() + static_cast<ptrdiff_t>(Key));
    writeAtomically(FFileName, documentText(Doc));
}

std::string IniFileBesideExecutable() { return ChangeFileExt(ExecutablePath(), ".INI"); }
