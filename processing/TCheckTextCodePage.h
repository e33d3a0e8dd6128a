#pragma once

#include "platform/TextCodec.h"
#include "processing/TCheckTool.h"

#include <cstdint>
#include <string>
#include <string_view>

/**
 * Checks that the texts of Dunel text objects are written in the expected code page (`CodePage`: 0 plain 7-bit
 * "IBM", 1 Kamenický, 852, 1250; any other value lets every text pass). Failures carry the base's code (`ErrorCode`).
 *
 * Texts are UTF-8 inside the program, so the test looks at the bytes a block file holds: the text encoded as the
 * block writer encodes it, in the text's own code page (Windows-1250 for a text without one). On those bytes the
 * kernel's detectors decide: for 0 no byte above 128, for 1, 852 and 1250 every byte above 128 a Czech or Slovak
 * letter of that code page. A character the text's code page cannot hold fails every detector.
 *
 * The object's own code page counts too: with `AutoCodePage` the first text sets `CodePage` and a later text of
 * another code page raises `MultiCp`; without it a text whose code page differs from `CodePage` raises `MultiCp` and
 * gives `ErrCodePage`. `CodePage`, `MultiCp` and `ErrCodePage` carry over from object to object; a script reads them
 * after the run. Switching `AutoCodePage` on starts the learning anew (`CodePage` -1, `MultiCp` false).
 *
 * The error element is named by the message of the failure, which stays until the next failure: "Má být " and the
 * expected code page in brackets and " je ", or with `RealCPOnly` only "cp ", followed by "[1250]", "[852]" and
 * "[Kam]" for each detector the bytes satisfy. Objects without geometry pass unless `IgnoreGeometry` is set.
 */
class TCheckTextCodePage : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheckTextCodePage)

    std::int32_t GetCodePage() const { return m_codePage; }
    void SetCodePage(std::int32_t codePage) { m_codePage = codePage; }
    std::int32_t GetErrCodePage() const { return m_errCodePage; }
    void SetErrCodePage(std::int32_t codePage) { m_errCodePage = codePage; }
    bool GetMultiCp() const { return m_multiCp; }
    void SetMultiCp(bool value) { m_multiCp = value; }
    bool GetAutoCodePage() const { return m_autoCodePage; }
    void SetAutoCodePage(bool value);
    bool GetRealCPOnly() const { return m_realCPOnly; }
    void SetRealCPOnly(bool value) { m_realCPOnly = value; }
    bool GetIgnoreGeometry() const { return m_ignoreGeometry; }
    void SetIgnoreGeometry(bool value) { m_ignoreGeometry = value; }

    /// The message of the last failure.
    std::string GetErrorMsg() override;
    bool Test() override;

protected:
    /// The bytes of a text in a code page: `fits` is false when the code page cannot hold some character.
    struct TextBytes
    {
        std::string bytes;
        bool fits = true;
    };

    /// Whether the bytes pass the detector of `CodePage`.
    bool FitsCodePage(const TextBytes& text) const;
    /// The start of every message: "cp " with RealCPOnly, else "Má být [..] je ".
    std::string MessagePrefix() const;
    /// Whether the bytes pass the detector of one code page (1250, 852 or 1 Kamenický).
    static bool Satisfies(const TextBytes& text, std::int32_t codePage);
    /// The text encoded into the code page by the kernel's encoder.
    static TextBytes Encode(std::string_view utf8, platform::CodePage codePage);
    void SetMessage(const std::string& message) { m_message = message; }

private:
    std::int32_t m_codePage = 0;
    std::int32_t m_errCodePage = 0;
    bool m_multiCp = false;
    bool m_autoCodePage = false;
    bool m_realCPOnly = false;
    bool m_ignoreGeometry = false;
    std::string m_message;
};

/**
 * Checks that a text property (`PropertyName`) of any map object holds only characters of the expected code page,
 * as TCheckTextCodePage checks block texts; the value is taken as the bytes Windows-1250 gives it. An empty property
 * name or value passes; `AutoCodePage` and `MultiCp` play no part. The message is the prefix, the first of "[1250]",
 * "[852]" and "[Kam]" whose detector the bytes satisfy (also kept in `ErrCodePage` as 1250, 852 or 1), ": " and the
 * value.
 */
class TCheckGeometryElementCodePage : public TCheckTextCodePage
{
public:
    QUORDA_ELEMENT_CLASS(TCheckGeometryElementCodePage)

    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }

    bool Test() override;

private:
    std::string m_propertyName;
};
