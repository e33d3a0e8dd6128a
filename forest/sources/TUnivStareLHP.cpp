/*
 * Reads records of 65 fields, D1 to D65, from either a dBase table or a text file of fixed-width
 * lines, and hands each field out as UTF-8 text or as a number. Open() chooses the source by the
 * file name and stands on the first record; callers then alternate reading and Next() until Eof().
 * A set m_dbf sends the accessors to the table, otherwise they cut the current line in m_radek.
 * Beside a text source, a companion file is read in step, one fixed-size record per change of key.
 * A separate part at the end translates numeric codes to positions and abbreviations through one
 * constant table.
 */
#include "forest/sources/TUnivStareLHP.h"

#include "forest/codelists/ForestText.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/TextCodec.h"
#include "platform/db/Table.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace {

// The widths of the fields D1 .. D65 in their order; together they fill the 160 columns of a record.
constexpr int kSirky[TUnivStareLHP::kPocetPoli] = {5, 1, 2, 2, 1, 2, 3, 1, 2, 3, 2, 2, 1, 1, 5, 3, 4, 3, 3, 5, 3, 2,
                                                   3, 3, 4, 2, 2, 2, 1, 4, 3, 5, 2, 2, 2, 2, 1, 2, 4, 5, 3, 4, 2, 4,
                                                   2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 2, 1, 2, 1, 1, 2, 2, 1};

// Running sum of the widths: 5, 1, 2 give the starts 0, 5, 6, 8. The array has one entry more than
// there are fields, so the last sum is the whole length.
constexpr std::array<int, TUnivStareLHP::kPocetPoli + 1> Zacatky()
{
    std::array<int, TUnivStareLHP::kPocetPoli + 1> zacatky{};
    for (int i = 0; i < TUnivStareLHP::kPocetPoli; ++i)
        zacatky[i + 1] = zacatky[i] + kSirky[i];
    return zacatky;
}

/// The 0-based first column of each field; the last entry is the record's length.
constexpr std::array<int, TUnivStareLHP::kPocetPoli + 1> kZacatky = Zacatky();
// A changed, missing or extra width that alters the total stops the build here, because it would
// shift the columns of the fields after it.
static_assert(kZacatky[TUnivStareLHP::kPocetPoli] == 160);

std::string Z1250(std::string_view bytes)
{
    return platform::ToUtf8(bytes, platform::CodePage::Windows1250);
}

void Zprava(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

// The preprocessor joins "D" and the number into one literal, so QUORDA_POLE(7) publishes Pole<7>
// under the name "D7".
#define QUORDA_POLE(n) kernel::ReadOnly<&TUnivStareLHP::Pole<n>>("D" #n)
// Only the file name can be written through the properties; the fields are read-only views of the
// current record.
constexpr kernel::PropInfo kUnivStareLHPProperties[] = {
    kernel::Property<&TUnivStareLHP::GetJmenoSouboru, &TUnivStareLHP::SetJmenoSouboru>("JmenoSouboru"),
    QUORDA_POLE(1),
    QUORDA_POLE(2),
    QUORDA_POLE(3),
    QUORDA_POLE(4),
    QUORDA_POLE(5),
    QUORDA_POLE(6),
    QUORDA_POLE(7),
    QUORDA_POLE(8),
    QUORDA_POLE(9),
    QUORDA_POLE(10),
    QUORDA_POLE(11),
    QUORDA_POLE(12),
    QUORDA_POLE(13),
    QUORDA_POLE(14),
    QUORDA_POLE(15),
    QUORDA_POLE(16),
    QUORDA_POLE(17),
    QUORDA_POLE(18),
    QUORDA_POLE(19),
    QUORDA_POLE(20),
    QUORDA_POLE(21),
    QUORDA_POLE(22),
    QUORDA_POLE(23),
    QUORDA_POLE(24),
    QUORDA_POLE(25),
    QUORDA_POLE(26),
    QUORDA_POLE(27),
    QUORDA_POLE(28),
    QUORDA_POLE(29),
    QUORDA_POLE(30),
    QUORDA_POLE(31),
    QUORDA_POLE(32),
    QUORDA_POLE(33),
    QUORDA_POLE(34),
    QUORDA_POLE(35),
    QUORDA_POLE(36),
    QUORDA_POLE(37),
    QUORDA_POLE(38),
    QUORDA_POLE(39),
    QUORDA_POLE(40),
    QUORDA_POLE(41),
    QUORDA_POLE(42),
    QUORDA_POLE(43),
    QUORDA_POLE(44),
    QUORDA_POLE(45),
    QUORDA_POLE(46),
    QUORDA_POLE(47),
    QUORDA_POLE(48),
    QUORDA_POLE(49),
    QUORDA_POLE(50),
    QUORDA_POLE(51),
    QUORDA_POLE(52),
    QUORDA_POLE(53),
    QUORDA_POLE(54),
    QUORDA_POLE(55),
    QUORDA_POLE(56),
    QUORDA_POLE(57),
    QUORDA_POLE(58),
    QUORDA_POLE(59),
    QUORDA_POLE(60),
    QUORDA_POLE(61),
    QUORDA_POLE(62),
    QUORDA_POLE(63),
    QUORDA_POLE(64),
    QUORDA_POLE(65),
};
#undef QUORDA_POLE

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TUnivStareLHP, TOwnerEntity, kUnivStareLHPProperties);

TUnivStareLHP::TUnivStareLHP() = default;
TUnivStareLHP::~TUnivStareLHP() = default;

// Builds the companion file's name from the part before the first dot, up to two characters after
// it, and ".tlh": "data.160" gives "data16.tlh", and "data" without a dot gives "data.tlh".
std::string TUnivStareLHP::JmenoPopisu(const std::string& source)
{
    // The dot of the file name counts, not one of a folder above it.
    const std::size_t slash = source.find_last_of("/\\");
    const std::size_t dot = source.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos)
        return source + ".tlh";
    return source.substr(0, dot) + source.substr(dot + 1, 2) + ".tlh";
}

void TUnivStareLHP::Close()
{
    m_text.close();
    m_popis.close();
    m_dbf.reset();
}

void TUnivStareLHP::Open()
{
    // The old sources and the old record go first, so a failed opening leaves no data of the
    // previous file behind. m_konec starts as true, which makes Eof() true when nothing could be
    // opened.
    Close();
    m_radek.clear();
    m_zaznamPopisu.fill(0);
    m_popisHlasen = false;
    m_konec = true;
    m_cisloRadku = 0;

    std::string upper = m_jmenoSouboru;
    // Only ASCII letters are raised, independently of the locale; other bytes of the name stay as
    // they are.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    if (upper.find(".DBF") != std::string::npos)
    {
        m_maPopis = false;
        try
        {
            auto table = std::make_unique<platform::db::Table>();
            table->SetTableName(m_jmenoSouboru);
            table->SetTableType(platform::db::TableType::ttDBase);
            table->SetReadOnly(true);
            table->Open();
            table->First();
            // The table is handed over only after it has opened and moved to its first record. If
            // either throws, m_dbf stays empty.
            m_dbf = std::move(table);
        }
        catch (const std::exception&)
        {
            Zprava("Nemohu otevřít soubor LHP160 \"" + m_jmenoSouboru + "\"");
        }
        return;
    }

    std::error_code error;
    // The overload with an error code returns false for a path that cannot be examined, where the
    // other one would throw.
    m_maPopis = std::filesystem::is_regular_file(JmenoPopisu(m_jmenoSouboru), error);
    if (m_maPopis)
        OtevriPopis();
    // No key of a non-negative compartment equals -1, so the first line read always fetches the
    // first companion record.
    m_klicPopisu = -1;
    OtevriText();
    Next();
}

// A failure here is only announced: m_maPopis stays true and the main text is still read.
void TUnivStareLHP::OtevriPopis()
{
    if (platform::IsRegularFile(JmenoPopisu(m_jmenoSouboru)))
        m_popis.open(JmenoPopisu(m_jmenoSouboru), std::ios::binary);
    if (!m_popis.is_open())
        Zprava("Nemohu otevřít textový soubor \"" + JmenoPopisu(m_jmenoSouboru) + "\"");
}

void TUnivStareLHP::OtevriText()
{
    // The check comes before the opening because on some platforms a stream opens a folder without
    // an error. Binary mode keeps the bytes as they are, so the reading has to remove the CR
    // itself.
    if (platform::IsRegularFile(m_jmenoSouboru))
        m_text.open(m_jmenoSouboru, std::ios::binary);
    if (!m_text.is_open())
        Zprava("Nemohu otevřít soubor LHP160 \"" + m_jmenoSouboru + "\"");
}

void TUnivStareLHP::First()
{
    if (m_dbf)
    {
        m_dbf->First();
        return;
    }
    // The companion file restarts from its first record, so the key must be forgotten as well. If
    // the first line had the same key as the last one read, no record would be fetched and the
    // descriptions would lag behind the lines.
    m_klicPopisu = -1;
    m_popisHlasen = false;
    m_cisloRadku = 0;
    m_text.close();
    m_text.clear();
    OtevriText();
    if (m_maPopis)
    {
        m_popis.close();
        m_popis.clear();
        OtevriPopis();
    }
    Next();
}

void TUnivStareLHP::Next()
{
    // krok holds the last step reached. It is passed to NextRadek() by reference so that its value
    // survives an exception and appears in the message: a text file that is not open reports 4.
    int krok = 1;
    try
    {
        if (m_dbf)
        {
            krok = 2;
            m_dbf->Next();
            krok = 3;
            return;
        }
        NextRadek(krok);
        krok = 17;
    }
    catch (const std::exception&)
    {
        // A file that cannot be read further ends the reading, so no caller loops on it.
        m_konec = true;
        Zprava("chyba TUnivStareLHP.Next " + std::to_string(krok));
    }
}

void TUnivStareLHP::NextRadek(int& krok)
{
    krok = 4;
    if (!m_text.is_open())
        throw std::runtime_error("the LHP160 file is not open");
    // Peeking finds the end before a line is taken, so a final line break does not produce an
    // extra empty record. At the end m_radek and the line number keep the values of the last line.
    if (m_text.peek() == std::char_traits<char>::eof())
    {
        krok = 5;
        m_konec = true;
        krok = 6;
        return;
    }
    m_konec = false;
    krok = 7;
    std::string radek;
    krok = 8;
    std::getline(m_text, radek);
    // Lines written on the old systems end with CR LF.
    if (!radek.empty() && radek.back() == '\r')
        radek.pop_back();
    m_radek = std::move(radek);
    ++m_cisloRadku;
    krok = 9;
    if (!m_maPopis)
        return;
    krok = 10;
    // The compartment and the first byte of the sub-compartment letter (0 for a line too short for it).
    const std::int32_t klic =
        forest::TextNaCele(D(7)) * 100 + (m_radek.size() > 16 ? static_cast<unsigned char>(m_radek[16]) : 0);
    // D7 fills columns 13 to 15 and the letter is column 16, counted from 0. Compartment 12 with
    // "a" (97) gives 1297, with "b" 1298. Consecutive lines with an equal key share one companion
    // record, so both files must list the sub-compartments in the same order.
    if (klic != m_klicPopisu)
    {
        krok = 11;
        CtiPopis();
        krok = 12;
        // The key is stored even when CtiPopis() kept the old record, so the next attempt waits
        // for the next change of key.
        m_klicPopisu = klic;
        krok = 14;
    }
    krok = 16;
}

void TUnivStareLHP::CtiPopis()
{
    // The bytes go into a local buffer first, so a partial read cannot overwrite part of the
    // record in use.
    std::array<char, kDelkaPopisu> zaznam{};
    if (m_popis.is_open())
        m_popis.read(zaznam.data(), static_cast<std::streamsize>(zaznam.size()));
    if (!m_popis.is_open() || m_popis.gcount() != static_cast<std::streamsize>(zaznam.size()))
    {
        // A file cut inside a record, or one record short: the previous record stays current, and one message
        // says so rather than one per sub-compartment.
        if (!m_popisHlasen)
            Zprava("Nešel načíst popis file");
        m_popisHlasen = true;
        return;
    }
    m_zaznamPopisu = zaznam;
}

// For a text file this turns true only when Next() is called after the last line; while the last
// line is current it is still false.
bool TUnivStareLHP::Eof() const
{
    if (m_dbf)
        return m_dbf->Eof();
    return m_konec;
}

// Gives the field as UTF-8 text, blanks included. A number outside 1 to 65, a missing table column
// or a table past its end gives an empty string.
std::string TUnivStareLHP::D(int number) const
{
    if (number < 1 || number > kPocetPoli)
        return {};
    if (m_dbf)
    {
        const std::string name = "D" + std::to_string(number);
        platform::db::Field* field = m_dbf->FindField(name);
        if (field == nullptr || m_dbf->Eof())
            return {};
        // A number column holding no number reads as blank, which would be 0: its text is what the record has, and
        // the numbers read from it refuse it.
        return field->NumberNotRead().value_or(field->AsString());
    }
    const auto start = static_cast<std::size_t>(kZacatky[static_cast<std::size_t>(number - 1)]);
    if (start >= m_radek.size())
        return {};
    // The cut is made on the original bytes and converted afterwards, because UTF-8 may use
    // several bytes for one column. A short line gives what it has: with 15 bytes, D7 (start 13,
    // width 3) has two characters and D8 is empty.
    return Z1250(std::string_view(m_radek).substr(start, static_cast<std::size_t>(kSirky[number - 1])));
}

// Text that CeleZTextu() refuses raises NeciselnePole through NeniCislo(). An invalid field
// number, or a field starting beyond the end of a short line, gives 0 without an exception.
std::int32_t TUnivStareLHP::Cele(int number) const
{
    if (number < 1 || number > kPocetPoli)
        return 0;
    std::int32_t value = 0;
    if (m_dbf)
    {
        const std::string text = D(number);
        if (!forest::CeleZTextu(text, value))
            NeniCislo("D" + std::to_string(number), text);
        return value;
    }
    const auto start = static_cast<std::size_t>(kZacatky[static_cast<std::size_t>(number - 1)]);
    if (start >= m_radek.size())
        return 0;
    // Straight from the record's bytes: Windows-1250 writes the digits, blanks and signs as ASCII, and any other
    // byte is no part of a number either way.
    if (!forest::CeleZTextu(std::string_view(m_radek).substr(start, static_cast<std::size_t>(kSirky[number - 1])),
                            value))
        NeniCislo("D" + std::to_string(number), D(number));
    return value;
}

// Differs from Cele() in its parser and in always going through D(), so a field beyond a short
// line reaches the parser as empty text.
std::int32_t TUnivStareLHP::Cislice(int number) const
{
    std::int32_t value = 0;
    if (number < 1 || number > kPocetPoli)
        return 0;
    const std::string text = D(number);
    if (!forest::CisliceZTextu(text, value))
        NeniCislo("D" + std::to_string(number), text);
    return value;
}

// For a text file this is the line number counted from 1, or 0 before a line has been read; a
// table past its end also gives 0.
int TUnivStareLHP::CisloZaznamu() const
{
    if (m_dbf)
        return m_dbf->Eof() ? 0 : m_dbf->RecNo();
    return m_cisloRadku;
}

// Never returns, so the number readers reach their return statement only with a parsed value.
void TUnivStareLHP::NeniCislo(const std::string& pole, const std::string& value) const
{
    throw NeciselnePole("V souboru " + m_jmenoSouboru + " na řádku " + std::to_string(CisloZaznamu()) + " v položce " +
                        pole + " není číslo: \"" + std::string(platform::Trim(value, " ")) + "\"");
}

// Slots lie one after another from 1, each a length byte followed by its text. With 88 characters
// a slot takes 89 bytes, so slot 2 has its length at byte 89 and its text from byte 90. The zeroed
// record set by Open() gives empty strings.
std::string TUnivStareLHP::SlotPopisu(int slot) const
{
    if (!m_maPopis || slot < 1 || slot > kPocetSlotu)
        return {};
    const std::size_t at = static_cast<std::size_t>(slot - 1) * kDelkaSlotu;
    // The length byte can hold up to 255; a slot never holds more than its 88 characters.
    const std::size_t delka = std::min<std::size_t>(static_cast<unsigned char>(m_zaznamPopisu[at]), kDelkaSlotu - 1);
    return Z1250(std::string_view(m_zaznamPopisu.data() + at + 1, delka));
}

namespace forest_sources {
namespace {

struct KodDreviny
{
    int kod;
    const char* zkratka;
};

// The order is part of the meaning: an entry's place, counted from 1, is the position the
// functions below exchange for a code. Codes have gaps, so 9 stands at position 7. Abbreviations
// are padded with blanks to three characters.
constexpr KodDreviny kDreviny[] = {
    {1, "SM "},  {2, "SMP"},  {3, "SMC"},  {4, "SMS"},  {5, "SMO"},  {6, "SME"},  {9, "SMX"},  {10, "JD "}, {11, "JDO"},
    {12, "JDJ"}, {13, "JDK"}, {14, "JDV"}, {16, "JDX"}, {18, "DG "}, {20, "BO "}, {21, "BOC"}, {22, "BKS"}, {23, "VJ "},
    {24, "LMB"}, {25, "BOP"}, {27, "BOX"}, {28, "KOS"}, {29, "BL "}, {30, "MD "}, {31, "MDX"}, {33, "TS "}, {35, "JAL"},
    {39, "JX "}, {40, "DB "}, {41, "DBS"}, {42, "DBZ"}, {43, "DBC"}, {44, "DBP"}, {45, "DBB"}, {47, "DBX"}, {48, "CER"},
    {50, "BK "}, {51, "HB "}, {52, "JV "}, {53, "KL "}, {54, "BB "}, {55, "JVJ"}, {56, "JVX"}, {57, "JS "}, {58, "JSA"},
    {59, "JSU"}, {60, "JL "}, {61, "JLH"}, {62, "JLV"}, {63, "AK "}, {64, "BR "}, {65, "BRP"}, {66, "JR "}, {67, "BRK"},
    {68, "MK "}, {70, "OR "}, {71, "ORC"}, {72, "PL "}, {74, "TR "}, {75, "STR"}, {76, "HR "}, {77, "JB "}, {79, "LTX"},
    {80, "LP "}, {81, "LPV"}, {82, "LPS"}, {83, "OL "}, {84, "OLS"}, {85, "OLZ"}, {86, "OS "}, {87, "TP "}, {88, "TPC"},
    {89, "TPX"}, {90, "TPS"}, {91, "JIV"}, {92, "VR "}, {93, "KS "}, {94, "KJ "}, {95, "PJ "}, {97, "LMX"}, {98, "KR "},
    {99, "SOU"},
};
// Adding or removing an entry moves the positions after it and the value for an unknown code, so
// the count is fixed here.
static_assert(std::size(kDreviny) == 82);

} // namespace

// A position outside 1 to 82 gives code 0, which no entry uses.
int KodDrevinyDlePoradi(int poradi)
{
    return poradi >= 1 && poradi <= static_cast<int>(std::size(kDreviny)) ? kDreviny[poradi - 1].kod : 0;
}

// Code 0 gives position 0. An unknown code gives 83, one past the table, which keeps it apart from
// 0; KodDrevinyDlePoradi() turns both back into 0.
int PoradiDrevinyDleKodu(int kod)
{
    if (kod == 0)
        return 0;
    for (std::size_t i = 0; i < std::size(kDreviny); ++i)
        if (kDreviny[i].kod == kod)
            return static_cast<int>(i) + 1;
    return static_cast<int>(std::size(kDreviny)) + 1;
}

// An unknown code gives three blanks, the same width as a real abbreviation.
std::string ZkratkaDrevinyDleKodu(int kod)
{
    for (const KodDreviny& drevina : kDreviny)
        if (drevina.kod == kod)
            return drevina.zkratka;
    return "   ";
}

} // namespace forest_sources
