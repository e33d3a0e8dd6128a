/*
 * Tests whether texts keep to an expected code page, once for block texts and once for a named
 * property of a map object. Both turn the UTF-8 text into bytes with Encode, which also notes
 * whether the characters have a byte, and let FitsCodePage judge them by the rule of the expected
 * page. On failure Satisfies is asked page by page, so the message can say what the text looks
 * like. The block text test also follows the texts' own code pages, to learn the expected one or
 * to record deviations.
 */
#include "processing/TCheckTextCodePage.h"

#include "dunel/DunelTextFile.h"
#include "dunel/TDunelTextElement.h"
#include "kernel/CodePage.h"
#include "kernel/PropInfo.h"
#include "space/TGeometryElement.h"

namespace {

constexpr kernel::PropInfo kCheckTextCodePageProperties[] = {
    kernel::Property<&TCheckTextCodePage::GetCodePage, &TCheckTextCodePage::SetCodePage>("CodePage"),
    kernel::Property<&TCheckTextCodePage::GetErrCodePage, &TCheckTextCodePage::SetErrCodePage>("ErrCodePage"),
    kernel::Property<&TCheckTextCodePage::GetMultiCp, &TCheckTextCodePage::SetMultiCp>("MultiCp"),
    kernel::Property<&TCheckTextCodePage::GetAutoCodePage, &TCheckTextCodePage::SetAutoCodePage>("AutoCodePage"),
    kernel::Property<&TCheckTextCodePage::GetRealCPOnly, &TCheckTextCodePage::SetRealCPOnly>("RealCPOnly"),
    kernel::Property<&TCheckTextCodePage::GetIgnoreGeometry, &TCheckTextCodePage::SetIgnoreGeometry>("IgnoreGeometry"),
};

constexpr kernel::PropInfo kCheckGeometryElementCodePageProperties[] = {
    kernel::Property<&TCheckGeometryElementCodePage::GetPropertyName, &TCheckGeometryElementCodePage::SetPropertyName>(
        "PropertyName"),
};

/// The code pages the checks name by number: 0 plain 7-bit, 1 Kamenický, 852, 1250.
enum CheckedCodePage : std::int32_t
{
    ccp_IBM = 0,
    ccp_Kamenicky = 1,
    ccp_852 = 852,
    ccp_1250 = 1250,
};

/// The number a block text's own code page has in the checks; -1 for a value outside the enumeration.
std::int32_t NumberOf(TCodePage codePage)
{
    switch (codePage)
    {
    case TCodePage::cpNone:
        return ccp_IBM;
    case TCodePage::cp852:
        return ccp_852;
    case TCodePage::cpKamenicky:
        return ccp_Kamenicky;
    case TCodePage::cpWin1250:
        return ccp_1250;
    }
    return -1;
}

/// The expected code page as the messages write it.
const char* BracketOf(std::int32_t codePage)
{
    switch (codePage)
    {
    case ccp_IBM:
        return "[IBM]";
    case ccp_Kamenicky:
        return "[Kam]";
    case ccp_852:
        return "[852]";
    case ccp_1250:
        return "[1250]";
    default:
        break;
    }
    // Does not reach the messages of the two tests: they ask for a prefix only after FitsCodePage
    // failed, which takes one of the four pages above.
    return "";
}

/// Whether the code page has a byte for the character, as the kernel's encoder gives it.
bool Holds(char32_t c, platform::CodePage codePage)
{
    if (c < 0x80)
        return true;
    // A letter of this table counts as held whatever codePage is; only the rest are put to the
    // encoder, whose negative answer means no byte.
    for (const kernel::CodePageLetter& row : kernel::kCodePageLetters)
        if (row.letter == c)
            return true;
    return platform::EncodeChar(c, codePage) >= 0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckTextCodePage, TCheckTool, kCheckTextCodePageProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCheckGeometryElementCodePage, TCheckTextCodePage, kCheckGeometryElementCodePageProperties);

void TCheckTextCodePage::SetAutoCodePage(bool value)
{
    m_autoCodePage = value;
    // Only switching the learning on starts it anew: a copy or a model that writes false after CodePage keeps it.
    if (value)
    {
        m_codePage = -1;
        m_multiCp = false;
    }
}

std::string TCheckTextCodePage::GetErrorMsg()
{
    return m_message;
}

bool TCheckTextCodePage::Satisfies(const TextBytes& text, std::int32_t codePage)
{
    if (!text.fits)
        return false;
    switch (codePage)
    {
    case ccp_IBM:
        return kernel::cp_IsIBM(text.bytes);
    case ccp_Kamenicky:
        return kernel::cp_IsKam(text.bytes);
    case ccp_852:
        return kernel::cp_Is852(text.bytes);
    case ccp_1250:
        return kernel::cp_IsWin(text.bytes);
    default:
        break;
    }
    return true;
}

bool TCheckTextCodePage::FitsCodePage(const TextBytes& text) const
{
    switch (m_codePage)
    {
    case ccp_IBM:
    case ccp_Kamenicky:
    case ccp_852:
    case ccp_1250:
        return Satisfies(text, m_codePage);
    default:
        break;
    }
    // Another number, such as the −1 that SetAutoCodePage sets, restricts nothing; here even a
    // text with `fits` false passes.
    return true;
}

std::string TCheckTextCodePage::MessagePrefix() const
{
    // With page 1250 expected and bytes that meet only the 852 rule, the message reads "Má být
    // [1250] je [852]", or "cp [852]" with RealCPOnly.
    if (m_realCPOnly)
        return "cp ";
    return std::string("Má být ") + BracketOf(m_codePage) + " je ";
}

TCheckTextCodePage::TextBytes TCheckTextCodePage::Encode(std::string_view utf8, platform::CodePage codePage)
{
    TextBytes text;
    text.bytes = kernel::ConvertCodePage(utf8, platform::CodePage::Utf8, codePage);
    // DecodeUtf8 moves i on, so the loop needs no step; it ends at the first character without a
    // byte.
    for (std::size_t i = 0; i < utf8.size() && text.fits;)
        text.fits = Holds(platform::DecodeUtf8(utf8, i), codePage);
    return text;
}

bool TCheckTextCodePage::Test()
{
    TElement* input = TestInput();
    if (!input || !input->Is<TDunelTextElement>())
        return true;
    auto* text = static_cast<TDunelTextElement*>(input);
    if (!m_ignoreGeometry && text->GetNoGeometry())
        return true;
    const std::int32_t own = NumberOf(text->GetCodePage());
    if (m_autoCodePage)
    {
        // Texts of pages 852, 852 and 1250 switch MultiCp on at the third: the −1 before the first
        // is no page to differ from, and CodePage ends at 1250.
        if (m_codePage >= 0 && m_codePage != own)
            m_multiCp = true;
        m_codePage = own;
    }
    else if (own != m_codePage)
    {
        // A different page of its own does not fail the text; it is only recorded, and the bytes
        // decide below.
        m_multiCp = true;
        m_errCodePage = own;
    }
    const TextBytes bytes = Encode(text->GetText(), dunel::TextEncodingOf(text->GetCodePage()));
    if (FitsCodePage(bytes))
        return true;
    // Names each page whose rule the bytes meet, so several brackets can follow one another.
    std::string message = MessagePrefix();
    if (Satisfies(bytes, ccp_1250))
        message += "[1250]";
    if (Satisfies(bytes, ccp_852))
        message += "[852]";
    if (Satisfies(bytes, ccp_Kamenicky))
        message += "[Kam]";
    m_message = message;
    ReportError();
    return false;
}

bool TCheckGeometryElementCodePage::Test()
{
    TElement* input = TestInput();
    if (!input || !input->Is<TGeometryElement>())
        return true;
    if (!GetIgnoreGeometry() && static_cast<TGeometryElement*>(input)->GetNoGeometry())
        return true;
    if (m_propertyName.empty())
        return true;
    const std::string value = input->GetPropertyStringByName(m_propertyName);
    if (value.empty())
        return true;
    // The value is judged by its Windows-1250 bytes, also when another page is expected.
    const TextBytes bytes = Encode(value, platform::CodePage::Windows1250);
    if (FitsCodePage(bytes))
        return true;
    std::string message = MessagePrefix();
    // The first match wins, in this order: bytes that miss the 1250 rule but meet both the 852 and
    // the Kamenický rule give 852. Without a match ErrCodePage keeps its value.
    for (const std::int32_t codePage : {ccp_1250, ccp_852, ccp_Kamenicky})
        if (Satisfies(bytes, codePage))
        {
            message += BracketOf(codePage);
            SetErrCodePage(codePage);
            break;
        }
    SetMessage(message + ": " + value);
    ReportError();
    return false;
}
