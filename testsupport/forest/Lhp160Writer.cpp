/*
 * Builds fixed-width plan records by overwriting parts of a 160-character line that starts out
 * blank. The setters look up a field's column and width in one table, so a record keeps its length
 * whatever the order of calls, and a later write to a field replaces the earlier one. Lhp160Celek
 * chains the setters to produce a whole unit, and Lhp160Soubor joins finished records into the
 * bytes that ZapisLhp160 puts on disk. Lhp160Popis is separate and lays out description records of
 * length-prefixed slots.
 */
#include "testsupport/forest/Lhp160Writer.h"

#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

struct Pole
{
    int zacatek;
    int sirka;
};

// First column and width of D1 .. D65, as the record layout lists them.
constexpr Pole kPole[] = {
    {1, 5},    {6, 1},    {7, 2},    {9, 2},    {11, 1},   {12, 2},   {14, 3},   {17, 1},   {18, 2},   {20, 3},
    {23, 2},   {25, 2},   {27, 1},   {28, 1},   {29, 5},   {34, 3},   {37, 4},   {41, 3},   {44, 3},   {47, 5},
    {52, 3},   {55, 2},   {57, 3},   {60, 3},   {63, 4},   {67, 2},   {69, 2},   {71, 2},   {73, 1},   {74, 4},
    {78, 3},   {81, 5},   {86, 2},   {88, 2},   {90, 2},   {92, 2},   {94, 1},   {95, 2},   {97, 4},   {101, 5},
    {106, 3},  {109, 4},  {113, 2},  {115, 4},  {119, 2},  {121, 1},  {122, 4},  {126, 2},  {128, 1},  {129, 4},
    {133, 2},  {135, 1},  {136, 4},  {140, 2},  {142, 1},  {143, 4},  {147, 2},  {149, 2},  {151, 1},  {152, 2},
    {154, 1},  {155, 1},  {156, 2},  {158, 2},  {160, 1},
};
// Najdi checks fields against a literal 65, so the table and that bound must change together.
static_assert(std::size(kPole) == 65);

// Fields count from 1 and the array from 0: field 65 reads kPole[64], which is column 160 with
// width 1.
const Pole& Najdi(int field)
{
    if (field < 1 || field > 65)
        throw std::out_of_range("no LHP160 field " + std::to_string(field));
    return kPole[field - 1];
}

} // namespace

Lhp160Zaznam::Lhp160Zaznam() : m_radek(160, ' ')
{
    // Fields 1 to 5 fill columns 1 to 11 without a gap, giving "PRVNI123456".
    Text(1, "PRVNI");
    Text(2, "1");
    Text(3, "23");
    Text(4, "45");
    Text(5, "6");
}

int Lhp160Zaznam::Zacatek(int field)
{
    return Najdi(field).zacatek;
}

int Lhp160Zaznam::Sirka(int field)
{
    return Najdi(field).sirka;
}

Lhp160Zaznam& Lhp160Zaznam::Text(int field, const std::string& text)
{
    const Pole& pole = Najdi(field);
    std::string value = text.substr(0, static_cast<std::size_t>(pole.sirka));
    // Padding to the full width clears what a longer earlier text left behind and keeps the
    // replacement from changing the line's length.
    value.resize(static_cast<std::size_t>(pole.sirka), ' ');
    m_radek.replace(static_cast<std::size_t>(pole.zacatek - 1), value.size(), value);
    return *this;
}

Lhp160Zaznam& Lhp160Zaznam::Cislo(int field, std::int64_t number)
{
    const Pole& pole = Najdi(field);
    std::string value = std::to_string(number);
    // A number is refused rather than cut, since losing digits would give another valid-looking
    // value. A minus sign takes a column too.
    if (value.size() > static_cast<std::size_t>(pole.sirka))
        throw std::out_of_range(value + " is wider than field D" + std::to_string(field));
    // In field 25, four columns wide from column 63, the number 50 becomes two blanks and "50".
    value.insert(0, static_cast<std::size_t>(pole.sirka) - value.size(), ' ');
    m_radek.replace(static_cast<std::size_t>(pole.zacatek - 1), value.size(), value);
    return *this;
}

std::string Lhp160Popis(const std::vector<std::string>& sloty, const std::map<int, int>& delky)
{
    // Nine slots of 89 bytes, one length byte and 88 of text, make 801; slot 2 starts at offset
    // 89.
    std::string zaznam(801, '\0');
    for (std::size_t i = 0; i < sloty.size() && i < 9; ++i)
    {
        const std::string text = sloty[i].substr(0, 88);
        const std::size_t at = i * 89;
        zaznam[at] = static_cast<char>(text.size());
        zaznam.replace(at + 1, text.size(), text);
    }
    // Runs last so that the override replaces the computed length while the text stays as it is.
    // Slot numbers must be 1 to 9.
    for (const auto& [slot, delka] : delky)
        zaznam[static_cast<std::size_t>(slot - 1) * 89] = static_cast<char>(delka);
    return zaznam;
}

std::string Lhp160Soubor(const std::vector<Lhp160Zaznam>& zaznamy)
{
    std::string bytes;
    for (const Lhp160Zaznam& zaznam : zaznamy)
        bytes += zaznam.Radek() + "\r\n";
    return bytes;
}

void ZapisLhp160(const std::string& path, const std::vector<Lhp160Zaznam>& zaznamy)
{
    // Binary mode keeps the line ends as the two bytes given, where Windows text mode would add
    // another CR.
    std::ofstream(path, std::ios::binary) << Lhp160Soubor(zaznamy);
}

std::vector<Lhp160Zaznam> Lhp160Celek(int oddeleni)
{
    static constexpr const char* kDreviny[] = {"SM", "BO", "BK"};
    std::vector<Lhp160Zaznam> zaznamy;
    for (int odd = 1; odd <= oddeleni; ++odd)
        for (const char* dil : {"a", "b"})
            for (int skupina = 1; skupina <= 3; ++skupina)
                for (int d = 0; d < 3; ++d)
                {
                    Lhp160Zaznam z;
                    // Field 7 has three columns, so compartment 1000 is written as 0 instead of
                    // making Cislo throw.
                    z.Cislo(6, 1).Cislo(7, odd % 1000).Text(8, dil).Text(9, "10").Cislo(10, skupina == 3 ? 201 : 101);
                    z.Cislo(31, skupina == 3 ? 2 : 1).Cislo(16, skupina).Cislo(17, 150 + skupina * 10);
                    z.Cislo(18, 20 * skupina).Cislo(19, 1).Cislo(20, 11010).Text(21, "5B1").Cislo(22, 9);
                    // The field 24 values of the three species in a group add up to 100: 60, 20
                    // and 20.
                    z.Text(23, kDreviny[d]).Cislo(24, d == 0 ? 60 : 20).Cislo(25, 50).Cislo(26, 20).Cislo(27, 24);
                    z.Cislo(28, 28).Cislo(30, 250).Cislo(32, 120 + d).Cislo(44, 10).Cislo(43, 8).Cislo(46, 2);
                    z.Cislo(42, 40).Cislo(33, d == 1 ? 3 : 0).Cislo(34, 2).Cislo(48, d == 2 ? 1 : 0).Text(49, "1");
                    z.Cislo(50, 15).Cislo(64, 2);
                    zaznamy.push_back(z);
                }
    return zaznamy;
}

} // namespace testsupport
