/*
 * Loads a code list into memory and hands out its rows one at a time. The constructor walks the
 * header with NactiRadekText, which leaves m_pozice at the first row, and NactiRadek goes on from
 * there. Each row overwrites the values in m_radek, while the column names beside them stay.
 */
#include "exchange/forestplan/FstCodeListReader.h"

#include "kernel/CodePage.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/RegularFile.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

namespace {

/// The count of a header line: a decimal integer, blanks around it allowed.
std::int32_t Pocet(std::string line, const std::string& file)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    std::size_t from = line.find_first_not_of(" \t");
    if (from == std::string::npos)
        from = line.size();
    std::int32_t value = 0;
    const char* begin = line.data() + from;
    const char* end = line.data() + line.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text has to be the number, so "12a" is refused, and so are an empty line, a
    // negative count and a leading plus, which from_chars does not take.
    if (begin == end || error != std::errc() || stop != end || value < 0)
        throw platform::Exception("'" + kernel::cp852ToWin(line) + "' is not a valid integer value (" + file + ")");
    return value;
}

} // namespace

TPrenasecZeStandarduCiselnik::TPrenasecZeStandarduCiselnik(const std::string& file) : m_soubor(file)
{
    // Leaving early keeps the default of −1 rows, so Konec is true before anything is read.
    if (!platform::IsRegularFile(file))
        return;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return;
    m_obsah.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    m_jmeno = kernel::cp852ToWin(NactiRadekText());
    const std::int32_t columns = Pocet(NactiRadekText(), file);
    for (std::int32_t i = 0; i < columns && m_pozice < m_obsah.size(); ++i)
    {
        std::string name = kernel::cp852ToWin(NactiRadekText());
        // This runs on UTF-8 byte by byte; in the "C" locale only ASCII letters change, so
        // accented letters stay whole.
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_radek.emplace_back(std::move(name), std::string());
    }
    const std::string separator = NactiRadekText();
    if (separator.empty())
    {
        // Without its separator no row of the list could be read right.
        m_radek.clear();
        return;
    }
    m_oddelovac = separator.front();
    m_pocetDatovychRadku = Pocet(NactiRadekText(), file);
}

std::string TPrenasecZeStandarduCiselnik::NactiRadekText()
{
    const std::size_t end = m_obsah.find('\n', m_pozice);
    std::string line = m_obsah.substr(m_pozice, end == std::string::npos ? std::string::npos : end - m_pozice);
    // Once the end is reached, further calls give empty lines. A header cut short therefore shows
    // up as an empty separator or as a count that Pocet refuses.
    m_pozice = end == std::string::npos ? m_obsah.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool TPrenasecZeStandarduCiselnik::Konec() const
{
    return m_cisloNactenehoRadku > m_pocetDatovychRadku || m_zaKoncem;
}

bool TPrenasecZeStandarduCiselnik::NactiRadek()
{
    // Counts the attempt, not the success: with 3 declared rows the fourth call makes it 4, and
    // only then does Konec turn true.
    ++m_cisloNactenehoRadku;
    if (Konec())
        return false;
    // A list without columns holds no row: reading on would never move, and only the declared count would end it.
    if (m_radek.empty() || m_pozice >= m_obsah.size())
    {
        m_zaKoncem = true;
        return false;
    }
    std::string value;
    char last = 0;
    for (auto& [name, item] : m_radek)
    {
        value.clear();
        while (m_pozice < m_obsah.size())
        {
            last = m_obsah[m_pozice++];
            if (last == m_oddelovac || last == '\r')
                break;
            value += last;
        }
        // Takes the LF after a CR, so that last holds '\n' exactly when the row ended where its
        // last column did.
        if (last == '\r' && m_pozice < m_obsah.size())
            last = m_obsah[m_pozice++];
        item = kernel::cp852ToWin(value);
    }
    // A final row without a line break is accepted. With two columns, "1;oak;x" followed by CR LF
    // leaves last at the separator instead: the message shows "oak", the "x" is skipped and the
    // row still counts as read.
    const bool endedWithFile = m_pozice >= m_obsah.size() && last != m_oddelovac;
    if (last != '\n' && !m_radek.empty() && !endedWithFile)
    {
        platform::Notify().ShowInformation("Chybná délka řádku \"" + m_radek.back().second + "\"");
        // The rest of the line belongs to no column: the next row starts after it.
        while (m_pozice < m_obsah.size() && m_obsah[m_pozice++] != '\n')
        {
        }
    }
    return true;
}
