//===- FormResource.cpp - The parser of the text form format --------------===//
#include "platform/ui/components/FormResource.h"

#include "platform/ui/components/UiConsts.h"

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Format.h"

#include <charconv>
#include <optional>

namespace {

// End is answered again on every scan once the text is used up.
enum class TokenKind { End, Ident, Integer, Float, String, Symbol };

// Only the fields of the token's Kind carry meaning. Line is the line the token starts on and is
// used in messages.
struct Token {
    TokenKind Kind = TokenKind::End;
    std::string Text; // Ident: the name; String: the characters
    int64_t Integer = 0;
    double Float = 0;
    char Symbol = 0;
    int Line = 1;
};

bool isLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool isDigit(char C) { return C >= '0' && C <= '9'; }
bool isHexDigit(char C) { return isDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }
// Valid only for hex digits. OR-ing 0x20 lowercases a letter, so 'F' becomes 'f' and yields 15.
int hexValue(char C) { return isDigit(C) ? C - '0' : (C | 0x20) - 'a' + 10; }

// How a character appears in a message: 'x' when printable, else its code.
std::string shown(char C)
{
    const auto Code = static_cast<unsigned char>(C);
    // Codes 33 to 126 are shown quoted; a blank is shown as #32.
    if (Code > 32 && Code < 127)
        return std::string("'") + C + "'";
    return "#" + std::to_string(Code);
}

class Lexer {
public:
    Lexer(std::string_view Resource, std::string_view Text) : FResource(Resource), FText(Text)
    {
        // Skips a UTF-8 byte order mark.
        if (FText.starts_with("\xEF\xBB\xBF"))
            FPos = 3;
    }

    const Token& peek()
    {
        // Gives one token of lookahead: the token is scanned once and cached until next() takes
        // it.
        if (!FPeeked)
            FPeeked = scan();
        return *FPeeked;
    }

    Token next()
    {
        Token T = peek();
        FPeeked.reset();
        return T;
    }

    /// The hex digits after a '{' up to the '}'; call right after taking the '{'.
    std::vector<uint8_t> binary(int StartLine);

    [[noreturn]] void fail(int Line, const std::string& Reason) const
    {
        // Every parse error is raised this way, carrying the resource name and a line number.
        throw EParserError(std::string(FResource), Line, Reason);
    }

private:
    bool atEnd() const { return FPos >= FText.size(); }
    char at(size_t Pos) const { return Pos < FText.size() ? FText[Pos] : '\0'; }
    void skipBlanks();
    Token scan();
    Token scanIdent();
    Token scanNumber();
    Token scanString();
    void scanCharCode(std::string& Into);

    std::string_view FResource;
    std::string_view FText;
    size_t FPos = 0;
    int FLine = 1;
    std::optional<Token> FPeeked;
};

void Lexer::skipBlanks()
{
    while (!atEnd()) {
        const char C = FText[FPos];
        // A line break counts once whether it is "\n", a lone "\r" or "\r\n". The '\r' of a pair
        // is skipped without counting, and its '\n' is the one that counts.
        if (C == '\n' || (C == '\r' && at(FPos + 1) != '\n'))
            ++FLine;
        else if (C != ' ' && C != '\t' && C != '\r')
            return;
        ++FPos;
    }
}

Token Lexer::scan()
{
    skipBlanks();
    if (atEnd()) {
        Token T;
        T.Line = FLine;
        return T;
    }
    const char C = FText[FPos];
    if (isLetter(C))
        return scanIdent();
    // A '-' always starts a number, so a '-' without digits fails in scanNumber.
    if (isDigit(C) || C == '$' || C == '-')
        return scanNumber();
    if (C == '\'' || C == '#')
        return scanString();
    // '.' is not a symbol, so a stray '.' is reported as an invalid character.
    if (std::string_view("=:[](),{}<>+").find(C) != std::string_view::npos) {
        Token T;
        T.Kind = TokenKind::Symbol;
        T.Symbol = C;
        T.Line = FLine;
        ++FPos;
        return T;
    }
    fail(FLine, Format(SInvalidCharacter, { shown(C) }));
}

Token Lexer::scanIdent()
{
    Token T;
    T.Kind = TokenKind::Ident;
    T.Line = FLine;
    const size_t Start = FPos;
    for (;;) {
        while (isLetter(at(FPos)) || isDigit(at(FPos)))
            ++FPos;
        // Dotted names are one token: Font.Style, Form2.PopupMenu1.
        if (at(FPos) == '.' && isLetter(at(FPos + 1)))
            ++FPos;
        else
            break;
    }
    T.Text = std::string(FText.substr(Start, FPos - Start));
    return T;
}

Token Lexer::scanNumber()
{
    Token T;
    T.Line = FLine;
    const size_t Start = FPos;
    // Start includes the '-', so from_chars sees "-12" and the message shows the sign.
    const bool Negative = at(FPos) == '-';
    if (Negative)
        ++FPos;
    const auto Bad = [&] {
        // Consumes the rest of the malformed word so the message quotes all of it, for example
        // "12abc".
        while (isLetter(at(FPos)) || isDigit(at(FPos)) || at(FPos) == '.')
            ++FPos;
        fail(T.Line, Format(SInvalidNumber, { std::string(FText.substr(Start, FPos - Start)) }));
    };

    if (at(FPos) == '$') {
        const size_t Digits = ++FPos;
        while (isHexDigit(at(FPos)))
            ++FPos;
        const size_t Count = FPos - Digits;
        // More than 16 digits cannot fit in 64 bits. A letter straight after the digits, as in
        // "$1G", is also rejected.
        if (Count == 0 || Count > 16 || isLetter(at(FPos)))
            Bad();
        uint64_t Bits = 0;
        for (size_t I = Digits; I < FPos; ++I)
            Bits = Bits << 4 | static_cast<uint64_t>(hexValue(FText[I]));
        // Up to 8 digits is a 32-bit pattern, as colours like $8000000F are written.
        const int64_t Value =
            Count <= 8 ? static_cast<int32_t>(static_cast<uint32_t>(Bits)) : static_cast<int64_t>(Bits);
        T.Kind = TokenKind::Integer;
        // Negated in unsigned arithmetic: -$8000000000000000 is INT64_MIN itself.
        T.Integer = Negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(Value)) : Value;
        return T;
    }

    // Reached only when '-' is followed by neither '$' nor a digit.
    if (!isDigit(at(FPos)))
        fail(T.Line, Format(SInvalidCharacter, { shown('-') }));
    while (isDigit(at(FPos)))
        ++FPos;
    bool IsFloat = false;
    // The dot must be followed by a digit: "1.5" is a float, while in "1." the dot is left and
    // rejected below.
    if (at(FPos) == '.' && isDigit(at(FPos + 1))) {
        IsFloat = true;
        for (++FPos; isDigit(at(FPos));)
            ++FPos;
    }
    if ((at(FPos) == 'E' || at(FPos) == 'e')
        && (isDigit(at(FPos + 1)) || ((at(FPos + 1) == '+' || at(FPos + 1) == '-') && isDigit(at(FPos + 2))))) {
        IsFloat = true;
        // Steps over the 'E' and over either the sign or the first exponent digit. "1e5" is a
        // float, while "1e" stops at the letter and fails.
        FPos += 2;
        while (isDigit(at(FPos)))
            ++FPos;
    }
    if (isLetter(at(FPos)) || at(FPos) == '.')
        Bad();

    const char* First = FText.data() + Start;
    const char* Last = FText.data() + FPos;
    if (IsFloat) {
        T.Kind = TokenKind::Float;
        const auto R = std::from_chars(First, Last, T.Float);
        if (R.ec != std::errc())
            Bad();
    } else {
        T.Kind = TokenKind::Integer;
        // An integer that does not fit int64_t, such as 9223372036854775808, gives
        // result_out_of_range and is rejected.
        const auto R = std::from_chars(First, Last, T.Integer);
        if (R.ec != std::errc())
            Bad();
    }
    return T;
}

// A string is quoted parts and #nn codes written without blanks between them: 'a'#13#10'b'.
Token Lexer::scanString()
{
    Token T;
    T.Kind = TokenKind::String;
    T.Line = FLine;
    // Joins quoted parts and # codes until the first character that is neither, so 'a'#13#10'b' is
    // one token.
    for (;;) {
        if (at(FPos) == '#') {
            scanCharCode(T.Text);
        } else if (at(FPos) == '\'') {
            for (++FPos;; ++FPos) {
                // A quoted part cannot continue past a line break or the end of the text.
                if (atEnd() || FText[FPos] == '\n' || FText[FPos] == '\r')
                    fail(T.Line, SUnterminatedString);
                if (FText[FPos] == '\'') {
                    if (at(FPos + 1) != '\'')
                        break;
                    ++FPos; // '' is one quote
                }
                T.Text += FText[FPos];
            }
            ++FPos;
        } else {
            return T;
        }
    }
}

void Lexer::scanCharCode(std::string& Into)
{
    ++FPos;
    const bool Hex = at(FPos) == '$';
    if (Hex)
        ++FPos;
    const size_t Digits = FPos;
    int Code = 0;
    // The code saturates at 0x10000, so any long run of digits still fails the range check. #$FF
    // gives 255, and #300 fails reporting 300.
    while (Hex ? isHexDigit(at(FPos)) : isDigit(at(FPos))) {
        Code = Code * (Hex ? 16 : 10) + hexValue(FText[FPos]);
        if (Code > 0xFFFF)
            Code = 0x10000; // far enough out of range; keeps the sum from overflowing
        ++FPos;
    }
    // A '#' with no digits after it.
    if (FPos == Digits)
        fail(FLine, Format(SExpected, { "Character code" }));
    if (Code > 255)
        fail(FLine, Format(SCharCodeRange, { Code }));
    Into += static_cast<char>(Code);
}

std::vector<uint8_t> Lexer::binary(int StartLine)
{
    // Pending holds the high nibble until its partner arrives. "{0A 1B}" gives 0x0A, 0x1B, and
    // blanks and line breaks may fall between any digits.
    std::vector<uint8_t> Bytes;
    int Pending = -1;
    for (;;) {
        skipBlanks();
        if (atEnd())
            fail(FLine, Format(SExpected, { "'}' of the binary data from line " + std::to_string(StartLine) }));
        const char C = FText[FPos++];
        if (C == '}')
            break;
        if (!isHexDigit(C))
            fail(FLine, Format(SInvalidCharacter, { shown(C) }));
        if (Pending < 0) {
            Pending = hexValue(C);
        } else {
            Bytes.push_back(static_cast<uint8_t>(Pending << 4 | hexValue(C)));
            Pending = -1;
        }
    }
    // An odd count of digits, as in "{0A1}", leaves one digit unpaired.
    if (Pending >= 0)
        fail(FLine, SOddBinary);
    return Bytes;
}

/// Objects and lists nest by recursion; real forms stay below ten levels, and a damaged or
/// hostile resource must get an error instead of overflowing the stack.
constexpr int MaxNesting = 100;

class Parser {
public:
    Parser(std::string_view Resource, std::string_view Text) : FLex(Resource, Text) {}

    TFormObject root()
    {
        // A resource is exactly one object followed by nothing but blanks.
        TFormObject Root = object();
        if (FLex.peek().Kind != TokenKind::End)
            FLex.fail(FLex.peek().Line, STextAfterEnd);
        return Root;
    }

private:
    static bool isWord(const Token& T, std::string_view Word)
    {
        return T.Kind == TokenKind::Ident && SameText(T.Text, Word);
    }
    static bool isSymbol(const Token& T, char C) { return T.Kind == TokenKind::Symbol && T.Symbol == C; }
    static bool startsObject(const Token& T)
    {
        return isWord(T, "object") || isWord(T, "inherited") || isWord(T, "inline");
    }

    TFormObject object();
    TFormValue value();
    void setOf(TFormValue& V);
    void listOf(TFormValue& V);
    Token expectIdent(const char* What);

    /// One level of nesting while it lives; refuses the level past MaxNesting.
    class Level {
    public:
        // The depth lives in the Parser, so nested Levels count from the same counter. Each one
        // raises it for its own lifetime.
        Level(Parser& P, int Line) : FDepth(P.FDepth)
        {
            if (++FDepth > MaxNesting)
                P.FLex.fail(Line, Format(SNestedTooDeep, { MaxNesting }));
        }
        ~Level() { --FDepth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        int& FDepth;
    };

    Lexer FLex;
    int FDepth = 0;
};

TFormObject Parser::object()
{
    const Token Start = FLex.next();
    // These words are recognised only so they can be refused with a clearer message.
    if (isWord(Start, "inherited") || isWord(Start, "inline"))
        FLex.fail(Start.Line, Format(SNotSupported, { "'" + LowerCase(Start.Text) + "' objects" }));
    if (!isWord(Start, "object"))
        FLex.fail(Start.Line, Format(SExpected, { "'object'" }));

    // Objects and lists count toward the nesting limit; sets and binary data cannot nest.
    const Level Nested(*this, Start.Line);
    TFormObject O;
    O.Line = Start.Line;
    const Token First = expectIdent("Object name");
    // "Name: Class" sets both; a bare "Class" leaves Name empty.
    if (isSymbol(FLex.peek(), ':')) {
        FLex.next();
        O.Name = First.Text;
        O.ClassName = expectIdent("Class name").Text;
    } else {
        O.ClassName = First.Text;
    }

    for (;;) {
        // T refers to the cached lookahead, so it must not be used after FLex.next().
        const Token& T = FLex.peek();
        if (T.Kind == TokenKind::End)
            FLex.fail(T.Line, Format(SMissingEnd, { O.Name.empty() ? O.ClassName : O.Name, O.Line }));
        if (isWord(T, "end")) {
            FLex.next();
            return O;
        }
        if (startsObject(T)) {
            O.Children.push_back(object());
            continue;
        }
        // The path may be dotted, as in Font.Style.
        const Token Path = expectIdent("Property name, 'object' or 'end'");
        const Token Equals = FLex.next();
        if (!isSymbol(Equals, '='))
            FLex.fail(Equals.Line, Format(SExpected, { "'='" }));
        TFormProperty P;
        P.Path = Path.Text;
        P.Line = Path.Line;
        P.Value = value();
        O.Properties.push_back(std::move(P));
    }
}

Token Parser::expectIdent(const char* What)
{
    Token T = FLex.next();
    if (T.Kind != TokenKind::Ident)
        FLex.fail(T.Line, Format(SExpected, { What }));
    return T;
}

TFormValue Parser::value()
{
    Token T = FLex.next();
    TFormValue V;
    V.Line = T.Line;
    switch (T.Kind) {
    case TokenKind::Integer:
        V.Kind = TFormValueKind::Integer;
        V.Integer = T.Integer;
        return V;
    case TokenKind::Float:
        V.Kind = TFormValueKind::Float;
        V.Float = T.Float;
        return V;
    case TokenKind::Ident:
        V.Kind = TFormValueKind::Ident;
        V.Text = std::move(T.Text);
        return V;
    case TokenKind::String:
        V.Kind = TFormValueKind::String;
        V.Text = std::move(T.Text);
        // 'part one' + (line break) 'part two': long strings are split this way.
        while (isSymbol(FLex.peek(), '+')) {
            FLex.next();
            const Token More = FLex.next();
            if (More.Kind != TokenKind::String)
                FLex.fail(More.Line, Format(SExpected, { "String" }));
            V.Text += More.Text;
        }
        return V;
    case TokenKind::Symbol:
        if (T.Symbol == '[') {
            setOf(V);
            return V;
        }
        if (T.Symbol == '(') {
            const Level Nested(*this, T.Line);
            listOf(V);
            return V;
        }
        if (T.Symbol == '{') {
            V.Kind = TFormValueKind::Binary;
            V.Bytes = FLex.binary(T.Line);
            return V;
        }
        // Any other symbol falls through to "Value expected".
        if (T.Symbol == '<')
            FLex.fail(T.Line, Format(SNotSupported, { "Collections" }));
        break;
    case TokenKind::End: break;
    }
    FLex.fail(T.Line, Format(SExpected, { "Value" }));
}

void Parser::setOf(TFormValue& V)
{
    V.Kind = TFormValueKind::Set;
    // [] is an empty set.
    if (isSymbol(FLex.peek(), ']')) {
        FLex.next();
        return;
    }
    for (;;) {
        // Elements must be identifiers, so a trailing comma as in "[a,]" fails here.
        V.Elements.push_back(expectIdent("Set element").Text);
        const Token T = FLex.next();
        if (isSymbol(T, ']'))
            return;
        if (!isSymbol(T, ','))
            FLex.fail(T.Line, Format(SExpected, { "',' or ']'" }));
    }
}

void Parser::listOf(TFormValue& V)
{
    V.Kind = TFormValueKind::List;
    for (;;) {
        const Token& T = FLex.peek();
        if (isSymbol(T, ')')) {
            FLex.next();
            return;
        }
        if (T.Kind == TokenKind::End)
            FLex.fail(T.Line, Format(SExpected, { "')' of the list from line " + std::to_string(V.Line) }));
        // Items may be any value, including nested lists, and each nested list is depth-checked in
        // value().
        V.Items.push_back(value());
    }
}

} // namespace

// The message combines the name, the line and the reason, and the name and line are also kept
// separately.
EParserError::EParserError(std::string ResourceName, int Line, const std::string& Reason)
    : Exception(Format(SFormErrorAt, { ResourceName, Line, Reason })), FResourceName(std::move(ResourceName)),
      FLine(Line)
{
}

TFormObject ParseFormResource(std::string_view ResourceName, std::string_view Text)
{
    // The lexer holds views of Text, so Text must stay alive during the call. The returned tree
    // holds copied strings.
    return Parser(ResourceName, Text).root();
}
