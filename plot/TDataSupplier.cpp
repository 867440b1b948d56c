//===- TDataSupplier.cpp - Row readers over text files and data holders ---===//
#include "plot/TDataSupplier.h"

#include "plot/TPlotHolder.h"
#include "platform/rtl/DateTimeText.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>

namespace {

// The column scan looks at this many rows, and counts at most this many fields in a row.
constexpr int ScanRows = 40;
// Caps both the column scan and the split that FieldText caches per row; a column index at or past
// it is still reached by its own split in FieldText.
constexpr int MaxColumns = 1000;

// True for an empty string as well, since all_of over no characters holds.
bool AllDigits(const std::string& S)
{
    return std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

} // namespace

// FOwnedRows is declared before FRows, so it is initialised first and FRows binds to the list the
// supplier now owns.
TTxtSupplier::TTxtSupplier(std::unique_ptr<TStringList> Rows, bool DivideByWidth, const std::string& Markers,
                           const std::string& Separators, uint16_t Width)
    : FOwnedRows(std::move(Rows)), FRows(*FOwnedRows), FDivideByWidth(DivideByWidth), FColumnWidth(Width),
      FSeparators(Separators), FMarkers(Markers)
{
    // Column names are fixed here, once, from the rows as they stand now.
    ScanColumns();
}

// FOwnedRows stays null here: FRows refers to the caller's list, which has to outlive the
// supplier.
TTxtSupplier::TTxtSupplier(const TStringList& Rows, bool DivideByWidth, const std::string& Markers,
                           const std::string& Separators, uint16_t Width)
    : FRows(Rows), FDivideByWidth(DivideByWidth), FColumnWidth(Width), FSeparators(Separators), FMarkers(Markers)
{
    ScanColumns();
}

// --- Rows

bool TTxtSupplier::AtEnd() const { return FCursor == FRows.Count(); }

bool TTxtSupplier::NextRow()
{
    // From the last row the cursor reaches Count, AtEnd turns true and FRow is empty; one more
    // call goes past Count.
    ++FCursor;
    if (FCursor > FRows.Count())
        FRow = FRows.Get(FCursor); // raises the list's index error
    FRow = FCursor < FRows.Count() ? FRows[FCursor] : std::string();
    // The cached fields belonged to the previous row.
    FRowSplit = false;
    return AtEnd();
}

int TTxtSupplier::RowCount() const { return FRows.Count(); }

// --- Fields

std::string TTxtSupplier::ReadField(const std::string& Row, size_t& Pos) const
{
    std::string Text;
    // A field starting at a separator is empty, and Pos stays on that separator for the caller to
    // step over.
    if (Pos >= Row.size() || IsSeparator(Row[Pos]))
        return Text;
    if (IsMarker(Row[Pos])) {
        // Only the marker that opened the field closes it; other marker characters inside are
        // plain text.
        const char Quote = Row[Pos++];
        bool Closed = false;
        while (Pos < Row.size()) {
            const char C = Row[Pos++];
            if (C != Quote) {
                Text += C;
            } else if (Pos < Row.size() && Row[Pos] == Quote) {
                Text += Quote; // a doubled marker stands for itself
                ++Pos;
            } else {
                Closed = true;
                break;
            }
        }
        // An unclosed quote runs to the row's end, and one trailing separator or marker character
        // is dropped: with separator , and marker " the row "abc, gives abc.
        if (!Closed && !Text.empty() && (IsSeparator(Text.back()) || IsMarker(Text.back())))
            Text.pop_back();
        // Text between the closing marker and the next separator is skipped, so "ab"cd,x gives ab
        // as its first field.
        while (Pos < Row.size() && !IsSeparator(Row[Pos]))
            ++Pos;
        return Text;
    }
    while (Pos < Row.size() && !IsSeparator(Row[Pos]))
        Text += Row[Pos++];
    return Text;
}

std::vector<std::string> TTxtSupplier::SplitFields(const std::string& Row, size_t Max) const
{
    std::vector<std::string> Fields;
    if (Row.empty())
        return Fields;
    // Width 3 on abcdefg gives abc, def and g.
    if (FDivideByWidth) {
        // A width of 0 divides nothing; a slice past the row's end is cut at the end.
        for (size_t Start = 0; FColumnWidth > 0 && Start < Row.size() && Fields.size() < Max; Start += FColumnWidth)
            Fields.push_back(Row.substr(Start, FColumnWidth));
        return Fields;
    }
    // A field ends at a separator (a quoted one after its closing marker), and the next one
    // starts behind it: a separator at the row's end is followed by an empty field.
    for (size_t Pos = 0; Fields.size() < Max; ++Pos) {
        // ReadField leaves Pos on a separator or at the end; the loop's ++Pos steps over the
        // separator, so a,b, gives a, b and an empty third field.
        Fields.push_back(ReadField(Row, Pos));
        if (Pos >= Row.size())
            break;
    }
    return Fields;
}

bool TTxtSupplier::SplitField(const std::string& Row, int Column, std::string& Text) const
{
    Text.clear();
    if (Column < 0)
        return false;
    // Only Column + 1 fields are split, so the last one, when there are enough, is the field asked
    // for.
    std::vector<std::string> Fields = SplitFields(Row, static_cast<size_t>(Column) + 1);
    if (Fields.size() <= static_cast<size_t>(Column))
        return false;
    Text = std::move(Fields.back());
    return true;
}

std::string TTxtSupplier::FieldText(int Column)
{
    // The current row is split once for every column the names reach.
    if (!FRowSplit) {
        // Kept until NextRow clears FRowSplit.
        FFields = SplitFields(FRow, MaxColumns);
        FRowSplit = true;
    }
    if (Column >= 0 && static_cast<size_t>(Column) < FFields.size())
        return FFields[static_cast<size_t>(Column)];
    std::string Text;
    if (Column >= MaxColumns) // only "(col n)" reaches past the names
        SplitField(FRow, Column, Text);
    return Text;
}

bool TTxtSupplier::ColumnValue(int Column, double& Value, bool DateTime)
{
    const std::string Text = FieldText(Column);
    // An empty field fails before any parsing.
    if (Text.empty())
        return false;
    if (!DateTime)
        return TryStrToFloat(Text, Value);
    TDateTime When;
    if (!TryStrToDateTime(Text, When))
        return false;
    Value = When;
    return true;
}

// --- Columns

int TTxtSupplier::FieldCount(const std::string& Row) const
{
    return static_cast<int>(SplitFields(Row, MaxColumns).size());
}

void TTxtSupplier::ScanColumns()
{
    int Columns = 0;
    // The column count is the widest of the first ScanRows rows, so a wider row further down has
    // columns without a name.
    for (int I = 0; I < std::min(ScanRows, FRows.Count()); ++I)
        Columns = std::max(Columns, FieldCount(FRows[I]));
    const std::string First = FRows.Count() > 0 ? FRows[0] : std::string();
    // Names come from the first row, split to that count; a shorter first row leaves the remaining
    // names to be numbered.
    const std::vector<std::string> Names = SplitFields(First, static_cast<size_t>(Columns));
    for (int K = 0; K < Columns; ++K) {
        const std::string Text = static_cast<size_t>(K) < Names.size() ? Names[static_cast<size_t>(K)] : std::string();
        // An empty or all-digit field is taken for data, not a name: a first row x,12,,y names its
        // columns x, (col 1), (col 2) and y.
        FColumnNames.Add(Text.empty() || AllDigits(Text) ? "(col " + std::to_string(K) + ")" : Text);
    }
    // The cursor starts on row 0, the row the names came from, with its text loaded.
    FCursor = 0;
    FRow = First;
    FRowSplit = false;
}

int TTxtSupplier::ColumnCount() const { return FColumnNames.Count(); }

std::string TTxtSupplier::ColumnName(int Index) const { return FColumnNames.Get(Index); }

int TTxtSupplier::ColumnIndex(const std::string& Name) const
{
    static constexpr std::string_view Prefix = "(col ";
    // Each character of Name is lowercased before it is compared with the prefix, so (COL 3) is
    // numbered too.
    const bool Numbered =
        Name.size() >= Prefix.size() && std::equal(Prefix.begin(), Prefix.end(), Name.begin(), [](char A, char B) {
            return A == std::tolower(static_cast<unsigned char>(B));
        });
    if (!Numbered)
        return FColumnNames.IndexOf(Name);
    // The number stands between the prefix and the closing character; unreadable is unknown.
    if (Name.size() < Prefix.size() + 1)
        return -1;
    int32_t Index;
    // The last character is dropped without checking what it is: (col 7) gives the text 7, while
    // (col ) gives empty text, which fails to parse and yields -1.
    if (!TryStrToInt(std::string_view(Name).substr(Prefix.size(), Name.size() - Prefix.size() - 1), Index) || Index < 0)
        return -1;
    return Index;
}

// --- Making a supplier

std::unique_ptr<TDataSupplier> MakeSupplier(uint8_t Source, const std::string& Info, bool DivideByWidth,
                                            const std::string& Markers, const std::string& Separators, uint16_t Width)
{
    if (Source == 1) {
        // A missing file gives no supplier rather than an error.
        if (!FileExists(Info))
            return nullptr;
        auto Rows = std::make_unique<TStringList>();
        // The file is read whole into a list the supplier then owns.
        Rows->LoadFromFile(Info);
        return std::make_unique<TTxtSupplier>(std::move(Rows), DivideByWidth, Markers, Separators, Width);
    }
    if (Source == 5) {
        const TPlotHolder* Holder = FindPlotHolder(Info);
        if (!Holder)
            return nullptr;
        return std::make_unique<TTxtSupplier>(Holder->Getdata(), DivideByWidth, Markers, Separators, Width);
    }
    // Any other source number gives no supplier.
    return nullptr;
}
