#pragma once

#include "kernel/TOwnerEntity.h"
#include "platform/Exception.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace platform::db {
class Table;
}

/**
 * A sequential reader of an old forest-plan file of 160-column records (LHP160): one text line per record, read
 * through the published texts D1 .. D65 (fixed columns of the current line), with the optional description file
 * <name><first two characters of the extension>.tlh of 801-byte records, one per sub-compartment, advanced at each
 * change of compartment or sub-compartment letter. A source whose name contains ".DBF" is read as a dBase table with
 * the columns D1 .. D65 and has no description file.
 *
 * The files are only read: nothing is written, renamed or locked. The texts of the lines and description records
 * are Windows-1250 and come out as UTF-8; the columns count bytes. Failures are reported by message and reading goes
 * on where it can; a file that cannot be read leaves the reader at its end. A field read as a number that holds none
 * raises NeciselnePole.
 */
class TUnivStareLHP : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TUnivStareLHP)

    static constexpr int kPocetPoli = 65;
    static constexpr std::size_t kDelkaPopisu = 801;
    static constexpr std::size_t kDelkaSlotu = 89;
    static constexpr int kPocetSlotu = 9;

    TUnivStareLHP();
    ~TUnivStareLHP() override;

    const std::string& GetJmenoSouboru() const { return m_jmenoSouboru; }
    void SetJmenoSouboru(const std::string& name) { m_jmenoSouboru = name; }

    /// Opens the source and stands on its first record.
    void Open();
    /// Returns to the first record.
    void First();
    /// Moves to the next record; at the end the last record stays current and Eof becomes true.
    void Next();
    bool Eof() const;
    /// Closes the files (Open rebinds them anyway).
    void Close();

    /// The field `number` (1 to 65) of the current record; empty for another number or a line too short for it.
    std::string D(int number) const;
    /// Field `number` as the whole number it states (forest::CeleZTextu): blanks around it and a sign allowed, a
    /// blank field or a line too short for it 0. Anything else ("x", "1a5", beyond 32 bits) raises NeciselnePole.
    std::int32_t Cele(int number) const;
    /// Field `number` as the digits it holds, for the fields that are a number and a text at once (an organisation
    /// level, a site index): a mark after the number is left out ("2a" is 2), a blank field is 0; a field without
    /// a digit raises NeciselnePole.
    std::int32_t Cislice(int number) const;
    /// The raising of NeciselnePole for field `number` holding `value`, naming the file and the record.
    [[noreturn]] void NeniCislo(const std::string& pole, const std::string& value) const;
    /// The current record's number in its file, from 1; 0 before the first.
    int CisloZaznamu() const;
    template <int N> std::string Pole() const { return D(N); }

    /// Whether a description file belongs to the source.
    bool MaPopis() const { return m_maPopis; }
    /// The text of slot `slot` (1 to 9) of the current description record; empty without one.
    std::string SlotPopisu(int slot) const;

    /// The description file of a source: the path up to its first dot, two characters after it and ".tlh".
    static std::string JmenoPopisu(const std::string& source);

private:
    void NextRadek(int& krok);
    void OtevriText();
    void OtevriPopis();
    void CtiPopis();

    std::ifstream m_text;
    std::ifstream m_popis;
    std::unique_ptr<platform::db::Table> m_dbf;
    std::string m_radek;
    std::array<char, kDelkaPopisu> m_zaznamPopisu{};
    bool m_konec = true;
    bool m_maPopis = false;
    bool m_popisHlasen = false;
    std::int32_t m_klicPopisu = -1;
    int m_cisloRadku = 0;
    std::string m_jmenoSouboru;
};

/// A field of an old plan record that must be a number holds none; the message names the file, the record, the
/// field and its value, for the user.
class NeciselnePole : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

namespace forest_sources {

/// The species code at position 1 to 82 of the old files' species table; 0 for any other position.
int KodDrevinyDlePoradi(int poradi);
/// The first position 0 to 82 whose code is `kod` (position 0 stands for code 0); 83 when none is.
int PoradiDrevinyDleKodu(int kod);
/// The three-character abbreviation of a species code ("SM " for 1); three blanks for a code without an entry.
std::string ZkratkaDrevinyDleKodu(int kod);

} // namespace forest_sources
