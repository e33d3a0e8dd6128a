/*
 * Streams a data file too large to hold at once, one row at a time, through a block buffer. The
 * constructor reads the header and maps the known columns to their places in the file; after that
 * NactiRadek calls CtiHodnotu for each column and decodes the result into m_radek. The offset of
 * the next block, m_poziceSouboru, stays equal to the start of the current block plus its length,
 * and the seeking, row offsets and end tests all rest on that. Posun only sets the offsets, and
 * the next read loads the block.
 */
#include "exchange/forestplan/FstDataReader.h"

#include "forest/codelists/ForestText.h"
#include "kernel/CodePage.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// Code page 852 and UTF-8 agree on the bytes below 0x80, so such text can be copied as it is.
bool JenAscii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

/// Values are mostly plain ASCII: those need no decoding.
std::string Z852(std::string_view bytes)
{
    return JenAscii(bytes) ? std::string(bytes) : kernel::cp852ToWin(bytes);
}

// The names in kZnameSloupce are upper case and compared exactly, so a header name has to pass
// through here to be found.
std::string VelkymiPismeny(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// A whole integer after blanks are trimmed; 0 for anything else.
std::int32_t CeleNeboNula(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars does not accept a plus sign, so it is taken off first: "+12" gives 12, while
    // "12a" and a number too big for 32 bits give 0.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

} // namespace

// A column's number is its index here, so the order is part of the interface: an entry put in the
// middle would shift the numbers after it, including index 7 (ODD), which CtiHlavicku uses
// directly.
const std::array<const char*, TPrenasecZeStandarduData::kZnamychSloupcu> TPrenasecZeStandarduData::kZnameSloupce = {
    "LHC_KOD",   "LHC_NAZ",    "LHP_OD",     "LHP_DO",     "ETAT_TV",   "ETAT_TO",    "ETAT",        "ODD",
    "DIL",       "POR",        "SDR_POR",    "MAJ_KOD",    "MAJ_NAZ",   "MAJ_DRUH",   "ORG_UROVEN",  "KATEGORIE",
    "KAT_SPEC",  "PAS_OHR",    "LES_OBL",    "ZVL_STATUT", "OLH",       "POR_TEXT",   "PSK",         "PSK_P0",
    "PSK_V",     "PSK_P",      "KVAL_P",     "KU_KOD",     "KU_NAZ",    "LES_URAD",   "SLT",         "LT",
    "TER_TYP",   "PRIB_VZD",   "HOSP_ZP",    "DAN",        "PSK_TEXT",  "ETAZ",       "ETAZ_PS",     "ETAZ_PP",
    "HS",        "OBMYTI",     "OBN_DOBA",   "POC_OBNOVY", "MZD",       "VEK",        "ZAKM",        "M_Z_ZASOBY",
    "HOSP_TV",   "PRO_P",      "PRO_NAL",    "PRO_POC",    "TV_P",      "TV_NAL",     "TV_POC",      "TO_P",
    "TO_NAL",    "TO_DUVOD",   "ZAL_DRUH",   "ZAL_P",      "ZAL_DR",    "ZAL_DR_P",   "DR_ZKR",      "DR_KOD",
    "DR_PUVOD",  "ZAST",       "VYSKA",      "TLOUSTKA",   "BON_A",     "BON_R",      "GEN_KLAS",    "VYB_STR",
    "DR_ZAS_HA", "DR_ZAS_CEL", "DR_KVAL",    "IMISE",      "HMOT",      "DR_TV",      "DR_TO",       "POSKOZ_D",
    "POSKOZ_R",  "PROC_SOUS",  "BZL",        "BZL_P0",     "BZL_V",     "BZL_P",      "BZL_VYUZ",    "JP",
    "JP_PUPFL",  "JP_P0",      "JP_V",       "JP_P",       "DRUH_POZ",  "JP_VYUZ",    "JP_DRUH",     "BZL_DRUH",
    "DR_TVYB",   "TO_ZPUSOB",  "TVYB_P",     "TVYB_NAL",   "ETAT_TVYB", "LHP_Z_OD",   "LHP_Z_DO",    "LHP_Z_RUR",
    "LHP_RUR",   "TEZ_PROC",   "NOR_PAS",    "LHC_PN_PRO", "LHC_IND",   "LHC_MAX",    "KAT_PAR_KOD", "PROC_HS",
    "LHC_LIC",   "LHP_Z_LIC",  "M_TEZ_PROC", "ODVOZ_TEZ",  "OLH_LIC",   "MVYCH_DO40", "DR_ZAS_TAB",
};

TPrenasecZeStandarduData::TPrenasecZeStandarduData(const std::string& file) : m_soubor(file)
{
    // 0 is a valid place in a row, so a column the file lacks must be −1. It is set before the
    // file is opened, so that HodnotaSloupce answers empty for a file that could not be read too.
    m_poziceZnamych.fill(-1);
    m_blok.reserve(kVelikostBloku);
    m_file = platform::IsRegularFile(file) ? std::fopen(file.c_str(), "rb") : nullptr;
    if (!m_file)
        return;
    if (std::fseek(m_file, 0, SEEK_END) == 0)
        m_velikost = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    if (m_velikost < 0)
        m_velikost = 0;
    NactiBlok();
    if (!CtiHlavicku())
    {
        // The header may have failed after some columns or a negative count were stored. Both are
        // reset, so that the reader looks the same as one whose file did not open.
        m_radek.clear();
        m_pocetDatovychRadku = -1;
    }
}

TPrenasecZeStandarduData::~TPrenasecZeStandarduData()
{
    if (m_file)
        std::fclose(m_file);
}

bool TPrenasecZeStandarduData::CtiHlavicku()
{
    if (m_velikost == 0)
        return false;
    const std::string prvni = NactiRadekText();
    const std::string druhy = NactiRadekText();
    if (prvni.empty() || druhy.empty())
    {
        // Without its separators no row of the file could be read right.
        platform::Notify().ShowInformation("Soubor \"" + m_soubor +
                                           "\" nemá na prvním a druhém řádku oddělovače hodnot, nelze ho načíst.");
        return false;
    }
    m_oddelovac = prvni.front();
    m_oddelovacPropert = Z852(prvni.substr(0, 1));
    m_oddelovacMeziNasobnymiHodnotami = Z852(druhy.substr(0, 1));
    // A count that is no number, read as its digits, would take column names for values or values for names.
    const std::string columnsText = NactiRadekText();
    std::int32_t columns = 0;
    if (!forest::CeleZTextu(columnsText, columns) || columns < 0)
    {
        platform::Notify().ShowInformation("Soubor \"" + m_soubor + "\" nemá na třetím řádku počet sloupců, ale \"" +
                                           Z852(columnsText) + "\", nelze ho načíst.");
        return false;
    }
    // A header that declares more columns than the file has lines ends with the file.
    for (std::int32_t i = 0; i < columns && Pozice() < m_velikost; ++i)
        m_radek.emplace_back(VelkymiPismeny(Z852(NactiRadekText())), std::string());
    const std::string rowsText = NactiRadekText();
    if (!forest::CeleZTextu(rowsText, m_pocetDatovychRadku) || m_pocetDatovychRadku < 0)
    {
        platform::Notify().ShowInformation("Soubor \"" + m_soubor +
                                           "\" nemá za názvy sloupců počet datových řádků, ale \"" + Z852(rowsText) +
                                           "\", nelze ho načíst.");
        return false;
    }
    for (int known = 0; known < kZnamychSloupcu; ++known)
        for (std::size_t i = 0; i < m_radek.size(); ++i)
            if (m_radek[i].first == kZnameSloupce[known])
            {
                // When a name occurs twice in the header, the first column of that name is the one
                // reached by number.
                m_poziceZnamych[known] = static_cast<int>(i);
                break;
            }
    m_sloupecODD = m_poziceZnamych[7];
    return true;
}

void TPrenasecZeStandarduData::NactiBlok()
{
    m_zacatekBloku = m_poziceSouboru;
    m_poziceVBloku = 0;
    m_blok.resize(kVelikostBloku);
    std::size_t read = 0;
    // The seek is done for every block because Posun changes only m_poziceSouboru and leaves the
    // file handle where it was.
    if (m_file && std::fseek(m_file, static_cast<long>(m_poziceSouboru), SEEK_SET) == 0)
        read = std::fread(m_blok.data(), 1, kVelikostBloku, m_file);
    // Cutting the buffer to the bytes really read makes a short last block end correctly, and a
    // failed read leaves an empty block, which the callers take as the end of the file.
    m_blok.resize(read);
    m_poziceSouboru += static_cast<std::int64_t>(read);
}

bool TPrenasecZeStandarduData::NactiZnak(char& c)
{
    if (m_poziceVBloku >= m_blok.size())
    {
        if (m_poziceSouboru >= m_velikost)
            return false;
        NactiBlok();
        if (m_blok.empty())
            return false;
    }
    c = m_blok[m_poziceVBloku++];
    return true;
}

std::string TPrenasecZeStandarduData::NactiRadekText()
{
    std::string text;
    char c = 0;
    while (NactiZnak(c))
    {
        // A header line ends at CR LF or at the end of the file; an LF without a CR before it
        // stays in the text.
        if (c != '\r')
        {
            text += c;
            continue;
        }
        char next = 0;
        if (!NactiZnak(next) || next == '\n')
            break;
        // A lone CR is dropped with the character after it.
    }
    return text;
}

// Goes to an offset noted by SeekRadku; any other could land in the header or in the middle of a
// row. The row counter is not touched, so a caller going back has to set it with
// NastavCisloNactenehoRadku, or Konec will go by the old count.
void TPrenasecZeStandarduData::Posun(std::int64_t offset)
{
    m_poziceSouboru = offset < 0 ? 0 : offset;
    m_zacatekBloku = m_poziceSouboru;
    m_poziceVBloku = 0;
    m_blok.clear();
    m_zaKoncem = false;
}

void TPrenasecZeStandarduData::PosunNaKonec()
{
    // Konec does not turn true by this alone: the next NactiRadek finds no bytes left and sets the
    // mark.
    Posun(m_velikost);
}

bool TPrenasecZeStandarduData::Konec() const
{
    // The count line is only what the file claims: the rows end with the file whatever it declares.
    return m_cisloNactenehoRadku > m_pocetDatovychRadku || m_zaKoncem;
}

// Walks the bytes of one value, across blocks if need be, and leaves the position at the start of
// the next one. With two columns, the bytes "1", CR LF, "2;oak", CR LF give "12" and "oak": the
// first break falls in an earlier value and is dropped, the second ends the row.
bool TPrenasecZeStandarduData::CtiHodnotu(std::size_t column, std::string* target)
{
    const bool last = column + 1 == m_radek.size();
    if (target)
        target->clear();
    while (true)
    {
        if (m_poziceVBloku >= m_blok.size())
        {
            if (m_poziceSouboru >= m_velikost)
                return last; // a last row without its CR LF ends with the file
            NactiBlok();
            if (m_blok.empty())
                return last;
        }
        // The plain characters up to the next separator or line break go in at once.
        const char* from = m_blok.data() + m_poziceVBloku;
        const char* end = m_blok.data() + m_blok.size();
        const char* stop = from;
        while (stop < end && *stop != m_oddelovac && *stop != '\r' && *stop != '\n')
            ++stop;
        // The limit counts bytes before decoding. With 1990 bytes kept and a run of 50, 10 more
        // are added; the rest is still passed over, so the position stays right.
        if (target && target->size() < kMaxDelkaHodnoty)
            target->append(
                from, std::min<std::size_t>(static_cast<std::size_t>(stop - from), kMaxDelkaHodnoty - target->size()));
        m_poziceVBloku = static_cast<std::size_t>(stop - m_blok.data());
        // The value goes on in the next block, and the target keeps what it has so far.
        if (stop == end)
            continue;
        char c = *stop;
        ++m_poziceVBloku;
        if (c == '\n')
            continue;
        if (c == m_oddelovac)
        {
            if (!last)
                return true;
            // A row with more values than columns: the extra ones are dropped with the rest of the line.
            while (NactiZnak(c) && c != '\r')
            {
            }
            c = '\r';
        }
        // A CR: it ends only the last value; inside an earlier one it is dropped.
        if (!last)
            continue;
        // The LF may lie in the next block, as when the CR is byte 39,999 of the file and the LF
        // byte 40,000. Without loading that block here the LF would be left for the next row,
        // whose noted offset would then point at it.
        if (m_poziceVBloku >= m_blok.size() && m_poziceSouboru < m_velikost)
            NactiBlok();
        if (m_poziceVBloku < m_blok.size() && m_blok[m_poziceVBloku] == '\n')
            ++m_poziceVBloku;
        return true;
    }
}

bool TPrenasecZeStandarduData::NactiRadek()
{
    // Taken before any byte of the row is read, so it is the offset Posun needs to read this row
    // again: a block starting at 40,000 with 125 bytes used gives 40,125.
    m_seekRadku = m_zacatekBloku + static_cast<std::int64_t>(m_poziceVBloku);
    ++m_cisloNactenehoRadku;
    if (Konec())
        return false;
    // A file without columns holds no row: reading on would never move and never end.
    if (m_radek.empty() || (m_poziceVBloku >= m_blok.size() && m_poziceSouboru >= m_velikost))
    {
        m_zaKoncem = true;
        return false;
    }
    bool skipping = false;
    for (std::size_t i = 0; i < m_radek.size(); ++i)
    {
        // Skipped columns must still be walked to find where the row ends. When this fails, the
        // columns before it already hold the values of the cut-off row, so m_radek is no use after
        // a false answer.
        if (!CtiHodnotu(i, skipping ? nullptr : &m_hodnota))
        {
            // A row cut off by the end of the file is no row.
            m_zaKoncem = true;
            return false;
        }
        // In this mode the columns after ODD keep the values of an earlier row; only those up to
        // and including ODD belong to the current one. In a file without ODD the rows are read in
        // full.
        if (skipping)
            continue;
        std::string& value = m_radek[i].second;
        if (JenAscii(m_hodnota))
            value.assign(m_hodnota);
        else
            value = kernel::cp852ToWin(m_hodnota);
        if (m_cistJenPoODD && static_cast<int>(i) == m_sloupecODD)
            skipping = true;
    }
    return true;
}

std::int32_t TPrenasecZeStandarduData::CisloOddeleni() const
{
    // After the end m_radek still holds old values, so a fixed number is answered instead of a
    // compartment that is no longer current.
    if (Konec())
        return 32000;
    return m_sloupecODD < 0 ? 0 : CeleNeboNula(m_radek[m_sloupecODD].second);
}

std::string TPrenasecZeStandarduData::HodnotaSloupce(int number) const
{
    if (number < 0 || number >= kZnamychSloupcu || m_poziceZnamych[number] < 0)
        return {};
    return m_radek[m_poziceZnamych[number]].second;
}
