#pragma once

#include "forest/model/ForestDataSources.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

/**
 * Reads a data file of the forest-plan exchange standard (PP.FST, BZL.FST, JP.FST, LHC.FST, Maj.FST) row by row.
 *
 * The file is code page 852 text with CR LF line ends: a line whose first character is the value separator, a
 * line whose first character separates the parts of a multi-valued value, the column count, one column name a
 * line, the row count, then the rows. A row is broken over several lines anywhere but inside its last value, so
 * CR and LF inside an earlier value are dropped. Values are decoded to UTF-8 as they are read.
 *
 * The file is read through one buffer of 40,000 bytes; `SeekRadku` notes where each row starts, so that the forest
 * unit can come back to a compartment by `Posun` and `NactiBlok` without reading the file from its start.
 */
class TPrenasecZeStandarduData : public forest::StandardDataReader
{
public:
    /// The columns reachable by number through HodnotaSloupce, in the order of their numbers.
    static constexpr int kZnamychSloupcu = 119;
    static const std::array<const char*, kZnamychSloupcu> kZnameSloupce;
    static constexpr std::size_t kVelikostBloku = 40000;
    /// The longest value kept; the rest of a longer value is skipped up to its separator.
    static constexpr std::size_t kMaxDelkaHodnoty = 2000;

    /// Opens the file and reads its header. A file that cannot be opened has no columns and −1 rows; so has a file
    /// without a separator on its first or second line, which is also said in a message naming the file.
    explicit TPrenasecZeStandarduData(const std::string& file);
    ~TPrenasecZeStandarduData() override;
    TPrenasecZeStandarduData(const TPrenasecZeStandarduData&) = delete;
    TPrenasecZeStandarduData& operator=(const TPrenasecZeStandarduData&) = delete;

    // --- forest::StandardDataReader ---
    bool NactiRadek() override;
    bool Konec() const override;
    std::int32_t CisloNactenehoRadku() const override { return m_cisloNactenehoRadku; }
    std::int32_t PocetRadku() const override { return m_pocetDatovychRadku; }
    const std::vector<std::pair<std::string, std::string>>& Radek() const override { return m_radek; }
    std::int32_t CisloOddeleni() const override;
    std::int64_t SeekRadku() const override { return m_seekRadku; }
    void Posun(std::int64_t offset) override;
    void PosunNaKonec() override;
    void NactiBlok() override;
    void NastavCisloNactenehoRadku(std::int32_t count) override { m_cisloNactenehoRadku = count; }
    void NastavCistJenPoODD(bool on) override { m_cistJenPoODD = on; }
    std::string OddelovacMeziNasobnymiHodnotami() const override { return m_oddelovacMeziNasobnymiHodnotami; }

    // --- The reader's own view ---
    /// The value of the known column `number` in the current row; empty when the file lacks the column.
    std::string HodnotaSloupce(int number) const;
    std::string OddelovacPropert() const { return m_oddelovacPropert; }
    int PocetHodnotHlavicky() const { return static_cast<int>(m_radek.size()); }
    std::int32_t PocetDatovychRadku() const { return m_pocetDatovychRadku; }
    std::int64_t VelikostSouboru() const { return m_velikost; }

private:
    /// The next byte; false when the file has none left.
    bool NactiZnak(char& c);
    /// The rest of the current line without its CR LF.
    std::string NactiRadekText();
    bool CtiHlavicku();
    /// The byte offset of the next character.
    std::int64_t Pozice() const { return m_zacatekBloku + static_cast<std::int64_t>(m_poziceVBloku); }
    /// Reads the value of column `column` into `target` (null: skipped); false when the file ended before it.
    bool CtiHodnotu(std::size_t column, std::string* target);

    std::string m_soubor;
    std::FILE* m_file = nullptr;
    std::int64_t m_velikost = 0;
    std::vector<char> m_blok;
    std::int64_t m_zacatekBloku = 0;
    std::int64_t m_poziceSouboru = 0;
    std::size_t m_poziceVBloku = 0;

    char m_oddelovac = ';';
    std::string m_oddelovacPropert;
    std::string m_oddelovacMeziNasobnymiHodnotami;
    std::int32_t m_pocetDatovychRadku = -1;
    std::int32_t m_cisloNactenehoRadku = 0;
    std::int64_t m_seekRadku = 0;
    bool m_cistJenPoODD = false;
    /// A read found no further row.
    bool m_zaKoncem = false;
    int m_sloupecODD = -1;
    std::vector<std::pair<std::string, std::string>> m_radek;
    std::array<int, kZnamychSloupcu> m_poziceZnamych{};
    std::string m_hodnota;
};
