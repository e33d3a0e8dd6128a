#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/**
 * Writes old LHP160 plan files for tests, seeds and benchmarks: records of 160 columns built field by field, and
 * description files of 801-byte records. Fields are placed by their own column table (first column and width of
 * D1 .. D65 as the format describes them), written right-aligned for numbers and left-aligned for texts, so a
 * reader's column table is checked against an independent one. Texts are written as given (Windows-1250 bytes).
 */
namespace testsupport {

class Lhp160Zaznam
{
public:
    /// A record of blanks with the unit code 1234567 (D2 .. D5) and the prefix "PRVNI".
    Lhp160Zaznam();

    /// Puts a text, left-aligned and cut to the field's width.
    Lhp160Zaznam& Text(int field, const std::string& text);
    /// Puts a number right-aligned in the field's width.
    Lhp160Zaznam& Cislo(int field, std::int64_t number);

    const std::string& Radek() const { return m_radek; }

    /// The first column (1-based) and the width of a field.
    static int Zacatek(int field);
    static int Sirka(int field);

private:
    std::string m_radek;
};

/// One 801-byte description record from up to nine slot texts (slot 1 first); `delky` overrides a slot's length
/// byte (slot number to byte), to write broken records.
std::string Lhp160Popis(const std::vector<std::string>& sloty, const std::map<int, int>& delky = {});

/// Writes the records as CR LF lines.
void ZapisLhp160(const std::string& path, const std::vector<Lhp160Zaznam>& zaznamy);
/// The bytes of such a file.
std::string Lhp160Soubor(const std::vector<Lhp160Zaznam>& zaznamy);

/**
 * A synthetic unit: `oddeleni` compartments of sub-compartments a and b, each with two owners, three groups and
 * three species per group; the record count is about `oddeleni` × 18.
 */
std::vector<Lhp160Zaznam> Lhp160Celek(int oddeleni);

} // namespace testsupport
