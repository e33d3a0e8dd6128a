/*
 * Carries strings between UTF-8 and the lines of TN.TTX, one line a call. Reader and writer both
 * take their encoding from TextEncodingOf, so the same code page value must be given to both for a
 * text to come back unchanged.
 */
#include "dunel/DunelTextFile.h"

#include "dunel/DunelErrors.h"

platform::CodePage dunel::TextEncodingOf(TCodePage codePage)
{
    switch (codePage)
    {
    case TCodePage::cp852:
        return platform::CodePage::Cp852;
    case TCodePage::cpKamenicky:
        return platform::CodePage::Kamenicky;
    case TCodePage::cpWin1250:
    case TCodePage::cpNone:
        break;
    }
    return platform::CodePage::Windows1250;
}

dunel::TextLineReader::TextLineReader(std::istream& in, TCodePage codePage)
    : m_in(in), m_encoding(TextEncodingOf(codePage))
{
}

bool dunel::TextLineReader::Next(std::string& utf8)
{
    std::string bytes;
    bool any = false;
    for (int c = m_in.get(); c != std::char_traits<char>::eof(); c = m_in.get())
    {
        any = true;
        if (c == '\n')
            break;
        // Tested before the append: a line of exactly kMaxTextLineBytes bytes passes and one more
        // byte throws. A CR before the LF counts towards the limit.
        if (bytes.size() >= kMaxTextLineBytes)
            throw EDunelFile("Řádek textu v TN.TTX je delší než " + std::to_string(kMaxTextLineBytes) + " bajtů.");
        bytes.push_back(static_cast<char>(c));
    }
    // A lone LF sets `any` and gives an empty string; no byte at all is the end.
    if (!any)
        return false;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    utf8 = platform::ToUtf8(bytes, m_encoding);
    return true;
}

void dunel::WriteTextLine(std::ostream& out, std::string_view utf8, TCodePage codePage)
{
    std::string bytes = platform::FromUtf8(utf8, TextEncodingOf(codePage));
    for (char& c : bytes)
        if (c == '\r' || c == '\n')
            c = ' ';
    bytes += "\r\n";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw EDunelFile("Do souboru TN.TTX nelze zapisovat.");
}
