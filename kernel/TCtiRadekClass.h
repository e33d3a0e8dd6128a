#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace kernel {

/** A set of character codes 0 to 255 for the scanner (ASCII and Latin-1 code points); larger ones never belong. */
class ScanCharSet
{
public:
    ScanCharSet() = default;
    /// The characters of an ASCII text.
    ScanCharSet(std::string_view characters)
    {
        for (char c : characters)
            m_codes.set(static_cast<unsigned char>(c));
    }

    void Add(char32_t c)
    {
        if (c < 256)
            m_codes.set(c);
    }
    bool Contains(char32_t c) const { return c < 256 && m_codes.test(c); }

private:
    std::bitset<256> m_codes;
};

} // namespace kernel

/**
 * A cursor over one line of text that reads numbers, quoted strings and words out of it and reports failure
 * through an error flag instead of exceptions (names beginning with Dej give, Preskoc skip, JdiNa go to).
 *
 * The position is the 1-based index of the next character; characters are Unicode characters of the UTF-8 line,
 * so counts and limits mean letters as they did in the old 8-bit texts. Stepping right stops at 254: a step from
 * 254 or beyond sets the error flag instead, so lines are read up to their 254th character. Once the flag is set
 * the reading operations answer 0, NUL or the empty text; only `NovyString` clears it. Nothing here raises.
 */
class TCtiRadekClass
{
public:
    /// The highest position a step to the right reaches.
    static constexpr std::int32_t kMaxPosition = 254;

    explicit TCtiRadekClass(std::string_view line = {});

    /// A new line: position 1, error flag cleared.
    void NovyString(std::string_view line);

    bool DosloKChybe() const { return m_error; }
    /// The position is past the end of the line.
    bool KonecRadku() const;
    /// Back to position 1; the error flag stays.
    void ZnovuOdZacatkuRadku() { m_position = 1; }
    void JdiNa(std::uint8_t position) { m_position = position; }
    std::int32_t Pozice() const { return m_position; }

    /// One character left; at position 0 or less the error flag is set instead.
    void StepVl();
    /// One character right; at position 254 or more the error flag is set instead.
    void StepVp();

    /// The character at the position (NUL outside the line); does not move.
    char32_t AktualniZnak() const;
    /// The character at the position, then one step right (which at 254 sets the error flag). NUL, and the error
    /// flag set, past the end of the line; NUL once the flag is set.
    char32_t DejChar();

    void PreskocMezery();
    void PreskocMnozinu(const kernel::ScanCharSet& set);
    /// To the first character of the set, or past the end.
    void JdiNaMnozinu(const kernel::ScanCharSet& set);
    /// To the next occurrence of the character and one past it; past the end when there is none.
    void JdiZaZnak(char32_t c);

    /// The next `count` characters (fewer at the end of the line); the position moves on by `count`.
    std::string DejString(std::int32_t count);
    /// The characters up to, not including, the next occurrence of `c` (or the end); the position stays on it.
    std::string DejStringPoZnak(char32_t c);
    /// The same up to the first character of the set.
    std::string DejStringPoMnozinu(const kernel::ScanCharSet& set);
    /// The rest of a quoted string whose opening apostrophe is passed: up to the closing apostrophe, two
    /// apostrophes standing for one; the position stays on the closing one. Unclosed: the rest of the line.
    std::string DejStringPoApostrof();
    /// The next quoted string: to the next apostrophe, past it, `DejStringPoApostrof`, past the closing one.
    std::string DejStringMeziApostrofy();
    /// A quoted string (quoted true, position behind it) or the text up to the next blank (quoted false).
    /// Leading blanks are not skipped.
    std::string DejParametrStr(bool& quoted);

    /// The next integer: the position moves to the first sign or digit, then reads the longest run of digits
    /// in which a sign may only follow a non-digit ("5-3" gives 5 and stops on the minus). A run that is no
    /// 32-bit integer (also an empty one) sets the error flag and answers 0.
    std::int32_t DejLongInt();
    std::int32_t DejInteger() { return DejLongInt(); }
    /// The next real: a run of signs, points and digits converted with "." as the decimal point. `DejReal`
    /// answers it rounded to the 6-byte real (about 12 significant digits), `DejExtended` as read.
    double DejReal();
    double DejExtended();
    /// A number packed in four characters of codes 63 to 126 (N = N * 64 + code - 63), divided by 10.
    double DejDekodovanyReal();
    /// Reads characters until one of 0, 1, A, F, N, T (any case); 1, A and T answer true.
    bool DejBoolean();

private:
    char32_t At(std::int32_t position) const;
    bool Inside() const;
    /// StepVp; false when the step failed (and set the error flag).
    bool TryStepRight();
    std::int32_t Length() const { return static_cast<std::int32_t>(m_line.size()); }
    std::string ReadRun(const kernel::ScanCharSet& accepted, bool signOnlyAfterNonDigit);

    std::u32string m_line;
    std::int32_t m_position = 1;
    bool m_error = false;
};
