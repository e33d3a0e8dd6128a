/*
 * Reads one line of text from left to right with a position and an error flag that the whole class
 * shares. NovyString decodes the line and resets both; the reading methods then take their piece
 * from the position and leave it where the next read begins. Numbers are gathered as text by
 * ReadRun and converted afterwards. Since failure goes into the flag, a caller can make several
 * reads and ask DosloKChybe once at the end.
 */
#include "kernel/TCtiRadekClass.h"

#include "kernel/ValueText.h"
#include "platform/TextCodec.h"

namespace {

const kernel::ScanCharSet kIntegerCharacters("+-0123456789");
const kernel::ScanCharSet kRealCharacters("+-.0123456789");

constexpr char32_t kApostrophe = U'\'';
constexpr int kPackedRealWidth = 4;
constexpr char32_t kPackedRealFirst = 63;
constexpr char32_t kPackedRealLast = 126;

bool IsDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

char32_t AsciiUpper(char32_t c)
{
    return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

std::string ToUtf8(const std::u32string& characters)
{
    std::string text;
    text.reserve(characters.size());
    for (char32_t c : characters)
        platform::AppendUtf8(text, c);
    return text;
}

} // namespace

TCtiRadekClass::TCtiRadekClass(std::string_view line)
{
    NovyString(line);
}

void TCtiRadekClass::NovyString(std::string_view line)
{
    m_line.clear();
    // DecodeUtf8 moves i past the bytes it reads, so the loop has no step of its own.
    for (std::size_t i = 0; i < line.size();)
        m_line.push_back(platform::DecodeUtf8(line, i));
    m_position = 1;
    m_error = false;
}

bool TCtiRadekClass::KonecRadku() const
{
    return m_position > Length();
}

char32_t TCtiRadekClass::At(std::int32_t position) const
{
    // The bounds test lets callers look one past the end, as DejStringPoApostrof does, and get
    // NUL.
    return position >= 1 && position <= Length() ? m_line[static_cast<std::size_t>(position - 1)] : U'\0';
}

bool TCtiRadekClass::Inside() const
{
    return m_position >= 1 && m_position <= Length();
}

bool TCtiRadekClass::TryStepRight()
{
    // The position stays put on failure, so a loop that ignored the result would spin on the same
    // character.
    if (m_position >= kMaxPosition)
    {
        m_error = true;
        return false;
    }
    ++m_position;
    return true;
}

void TCtiRadekClass::StepVl()
{
    if (m_position <= 0)
        m_error = true;
    else
        --m_position;
}

void TCtiRadekClass::StepVp()
{
    TryStepRight();
}

char32_t TCtiRadekClass::AktualniZnak() const
{
    return At(m_position);
}

char32_t TCtiRadekClass::DejChar()
{
    if (m_error)
        return U'\0';
    if (!Inside())
    {
        m_error = true;
        return U'\0';
    }
    const char32_t c = At(m_position);
    StepVp();
    return c;
}

// The movements run whatever the error flag says; they stop where a step to the right fails.

void TCtiRadekClass::PreskocMezery()
{
    while (Inside() && At(m_position) == U' ' && TryStepRight())
    {
    }
}

void TCtiRadekClass::PreskocMnozinu(const kernel::ScanCharSet& set)
{
    while (Inside() && set.Contains(At(m_position)) && TryStepRight())
    {
    }
}

void TCtiRadekClass::JdiNaMnozinu(const kernel::ScanCharSet& set)
{
    // The test is on the end of the line and not on Inside alone, because the position may be 0
    // after JdiNa or StepVl; the loop then steps into the line.
    while (m_position <= Length() && !(Inside() && set.Contains(At(m_position))) && TryStepRight())
    {
    }
}

void TCtiRadekClass::JdiZaZnak(char32_t c)
{
    while (m_position <= Length() && !(Inside() && At(m_position) == c) && TryStepRight())
    {
    }
    if (Inside() && At(m_position) == c)
        StepVp();
}

std::string TCtiRadekClass::DejString(std::int32_t count)
{
    if (m_error || count <= 0)
        return {};
    std::u32string part;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int32_t position = m_position + i;
        if (position > Length())
            break;
        if (position >= 1)
            part.push_back(At(position));
    }
    // Moves by the full count even past the end: at position 4 of a 5-character line a count of 3
    // gives two characters and position 7.
    m_position += count;
    return ToUtf8(part);
}

std::string TCtiRadekClass::DejStringPoZnak(char32_t c)
{
    if (m_error)
        return {};
    std::u32string part;
    while (Inside() && At(m_position) != c)
    {
        part.push_back(At(m_position));
        if (!TryStepRight())
            break;
    }
    return ToUtf8(part);
}

std::string TCtiRadekClass::DejStringPoMnozinu(const kernel::ScanCharSet& set)
{
    if (m_error)
        return {};
    std::u32string part;
    while (Inside() && !set.Contains(At(m_position)))
    {
        part.push_back(At(m_position));
        if (!TryStepRight())
            break;
    }
    return ToUtf8(part);
}

std::string TCtiRadekClass::DejStringPoApostrof()
{
    if (m_error)
        return {};
    std::u32string part;
    while (Inside())
    {
        const char32_t c = At(m_position);
        if (c == kApostrophe)
        {
            // Past the end At gives NUL, so an apostrophe that ends the line counts as closing. In
            // it''s' the pair yields one apostrophe and the single one after s ends the text.
            if (At(m_position + 1) != kApostrophe)
                break; // the closing apostrophe
            part.push_back(kApostrophe);
            if (!TryStepRight() || !TryStepRight())
                break;
            continue;
        }
        part.push_back(c);
        if (!TryStepRight())
            break;
    }
    return ToUtf8(part);
}

std::string TCtiRadekClass::DejStringMeziApostrofy()
{
    JdiZaZnak(kApostrophe);
    std::string text = DejStringPoApostrof();
    StepVp();
    return text;
}

std::string TCtiRadekClass::DejParametrStr(bool& quoted)
{
    quoted = false;
    if (DejChar() == kApostrophe)
    {
        std::string text = DejStringPoApostrof();
        StepVp();
        quoted = true;
        return text;
    }
    // The character just taken belongs to the unquoted text. With "abc def" the position goes 1,
    // 2, 1, and the result is abc with the position on the blank at 4.
    StepVl();
    return DejStringPoZnak(U' ');
}

std::string TCtiRadekClass::ReadRun(const kernel::ScanCharSet& accepted, bool signOnlyAfterNonDigit)
{
    while (m_position <= Length() && !(Inside() && accepted.Contains(At(m_position))) && TryStepRight())
    {
    }
    std::string run;
    char32_t previous = U'\0';
    while (!m_error && Inside())
    {
        const char32_t c = At(m_position);
        if (!accepted.Contains(c))
            break;
        // Ends an integer before a sign that follows a digit, while a real takes 5-3 whole and
        // leaves it to the conversion to judge.
        if (signOnlyAfterNonDigit && (c == U'+' || c == U'-') && !run.empty() && IsDigit(previous))
            break;
        run += static_cast<char>(c);
        previous = c;
        if (!TryStepRight())
            break;
    }
    return run;
}

std::int32_t TCtiRadekClass::DejLongInt()
{
    if (m_error)
        return 0;
    std::int32_t value = 0;
    if (!kernel::TryStrToLongInt(ReadRun(kIntegerCharacters, true), value))
    {
        m_error = true;
        return 0;
    }
    return value;
}

double TCtiRadekClass::DejExtended()
{
    if (m_error)
        return 0;
    double value = 0;
    if (!kernel::TryStrToFloatPoint(ReadRun(kRealCharacters, false), value))
    {
        m_error = true;
        return 0;
    }
    return value;
}

double TCtiRadekClass::DejReal()
{
    return kernel::RoundToReal48(DejExtended());
}

double TCtiRadekClass::DejDekodovanyReal()
{
    if (m_error)
        return 0;
    std::int32_t packed = 0;
    for (int i = 0; i < kPackedRealWidth; ++i)
    {
        const std::int32_t position = m_position + i;
        const char32_t c = At(position);
        if (position < 1 || position > Length() || c < kPackedRealFirst || c > kPackedRealLast)
        {
            // The position has not moved yet, so a failed read consumes nothing.
            m_error = true;
            return 0;
        }
        // Four base-64 digits, the highest first: codes 63, 63, 64, 73 are the digits 0, 0, 1, 10,
        // which make 74 and the result 7.4. The largest value, 16777215, fits 32 bits.
        packed = packed * 64 + static_cast<std::int32_t>(c - kPackedRealFirst);
    }
    m_position += kPackedRealWidth;
    return packed / 10.0;
}

bool TCtiRadekClass::DejBoolean()
{
    for (;;)
    {
        const char32_t c = AsciiUpper(DejChar());
        // Tested before the error flag because a letter at position 254 comes back with the flag
        // already set. Without a match the loop ends when DejChar runs off the line and sets the
        // flag.
        if (c == U'1' || c == U'A' || c == U'T')
            return true;
        if (c == U'0' || c == U'F' || c == U'N' || m_error)
            return false;
    }
}
