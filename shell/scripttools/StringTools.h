#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TStringListElement;

/**
 * The script tools for texts. Texts are UTF-8: lengths and positions count characters, never bytes, and letter
 * case follows the kernel's Czech case table (kernel::UpperCase), never the process locale. A tool never raises
 * for bad settings; `Result` then holds what each class says.
 */

/// Writing `NextString` appends to a text the tool keeps (a run does not clear it); `DoIt` makes `Result` the value
/// of a `TStringElement` input (or nothing) followed by that text, and stores it back into such an input.
class TCat : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TCat)

    const std::string& GetNextString() const { return m_collected; }
    void SetNextString(const std::string& text) { m_collected += text; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_collected;
};

/// `Result` becomes `Text` in upper case; an empty `Text` leaves `Result` as it was.
class TUpperCase : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TUpperCase)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_text;
};

/// `Result` becomes at most `aCount` characters of `aString` from character `aStart` (1-based); empty when
/// `aStart` is not above 0.
class TStringCopy : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TStringCopy)

    const std::string& GetAString() const { return m_aString; }
    void SetAString(const std::string& text) { m_aString = text; }
    std::int32_t GetAStart() const { return m_aStart; }
    void SetAStart(std::int32_t start) { m_aStart = start; }
    std::int32_t GetACount() const { return m_aCount; }
    void SetACount(std::int32_t count) { m_aCount = count; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_aString;
    std::int32_t m_aStart = 0;
    std::int32_t m_aCount = 0;
};

/// Splits `aString` at the first character of `aDelimiter` ("=" when empty): `aStart` 0 gives the trimmed part
/// before it (the whole trimmed text without one), 1 the trimmed rest, anything else the empty text.
class TStringToDelimiter : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TStringToDelimiter)

    const std::string& GetAString() const { return m_aString; }
    void SetAString(const std::string& text) { m_aString = text; }
    const std::string& GetADelimiter() const { return m_aDelimiter; }
    void SetADelimiter(const std::string& text) { m_aDelimiter = text; }
    std::int32_t GetAStart() const { return m_aStart; }
    void SetAStart(std::int32_t start) { m_aStart = start; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_aString;
    std::string m_aDelimiter;
    std::int32_t m_aStart = 0;
};

/// `Result` becomes the first run of decimal digits of a `TStringElement` input's value, else of `aString`, as an
/// integer ("0" without digits or beyond 32 bits).
class TStringToInteger : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TStringToInteger)

    const std::string& GetAString() const { return m_aString; }
    void SetAString(const std::string& text) { m_aString = text; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_aString;
};

/// `Result` becomes `aString` with every occurrence of `OldPattern` replaced by `NewPattern`, letters compared
/// without regard to case.
class TStringReplace : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TStringReplace)

    const std::string& GetAString() const { return m_aString; }
    void SetAString(const std::string& text) { m_aString = text; }
    const std::string& GetOldPattern() const { return m_oldPattern; }
    void SetOldPattern(const std::string& text) { m_oldPattern = text; }
    const std::string& GetNewPattern() const { return m_newPattern; }
    void SetNewPattern(const std::string& text) { m_newPattern = text; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_aString;
    std::string m_oldPattern;
    std::string m_newPattern;
};

/**
 * Replaces in `aString`, item by item in the table's order, every occurrence of an item's name by its value
 * (without regard to case); each item works on the result of the one before.
 *
 * The table is the list given to `TranslateTable`, which the tool then holds and owns as a child (the list held
 * before is freed, or only let go when another entity still holds it); without one, the tool's first string-list
 * child; without that, an empty list the tool makes and holds.
 */
class TStringTranslate : public TStringReplace
{
public:
    QUORDA_ELEMENT_CLASS(TStringTranslate)

    /// The table in use, found or made as above.
    TStringListElement* GetTranslateTable();
    void SetTranslateTable(TStringListElement* table);

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    kernel::Ref<TStringListElement> m_table;
};

/**
 * Converts the bytes of `Text` from code page `CP1` to `CP2` (both stored lower-cased, named by their first three
 * letters: "win"/"125" Windows-1250, "852"/"lat" code page 852, "885" ISO 8859-2, "ibm"/"ans" plain ASCII letters,
 * "kam" Kamenický, "utf" UTF-8). Sources are Windows-1250, 852 and UTF-8; targets ASCII, Windows-1250, 852,
 * ISO 8859-2 and UTF-8. Any other pair, equal names, or a name shorter than three letters leaves `Result` equal to
 * `Text`. The program's own texts are UTF-8, so a script converting them names "utf" as `CP1`.
 */
class TConvertCodePage : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TConvertCodePage)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetCP1() const { return m_cp1; }
    void SetCP1(const std::string& name);
    const std::string& GetCP2() const { return m_cp2; }
    void SetCP2(const std::string& name);

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_text;
    std::string m_cp1;
    std::string m_cp2;
};

/// `Result` becomes the lower-case hexadecimal MD5 (`HashType` "MD5") or SHA-1 (empty or "SHA1") digest of the
/// UTF-8 bytes of `aString`; "0" for any other `HashType` (stored upper-cased).
class THashString : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(THashString)

    const std::string& GetAString() const { return m_aString; }
    void SetAString(const std::string& text) { m_aString = text; }
    const std::string& GetHashType() const { return m_hashType; }
    void SetHashType(const std::string& type);

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_aString;
    std::string m_hashType;
};
