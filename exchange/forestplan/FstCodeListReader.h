#pragma once

#include "forest/model/ForestDataSources.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/**
 * Reads a code-list file of the forest-plan exchange standard (Cis_051.FST and its kin) row by row: the list's
 * name, the column count, one column name a line, a line whose first character is the value separator, the row
 * count, then one row a line. Code lists are small, so the whole file is read at once; values are decoded from
 * code page 852 to UTF-8.
 */
class TPrenasecZeStandarduCiselnik : public forest::StandardFileReader
{
public:
    /// Opens the file and reads its header. A file that cannot be opened, or whose separator line is empty, has no
    /// columns and −1 rows. A column or row count that is no decimal integer raises platform::Exception.
    explicit TPrenasecZeStandarduCiselnik(const std::string& file);

    bool NactiRadek() override;
    bool Konec() const override;
    std::int32_t CisloNactenehoRadku() const override { return m_cisloNactenehoRadku; }
    std::int32_t PocetRadku() const override { return m_pocetDatovychRadku; }
    const std::vector<std::pair<std::string, std::string>>& Radek() const override { return m_radek; }

    const std::string& JmenoCiselniku() const { return m_jmeno; }
    int PocetHodnotHlavicky() const { return static_cast<int>(m_radek.size()); }

private:
    std::string NactiRadekText();

    std::string m_soubor;
    std::string m_obsah;
    std::size_t m_pozice = 0;
    std::string m_jmeno;
    char m_oddelovac = ';';
    std::int32_t m_pocetDatovychRadku = -1;
    std::int32_t m_cisloNactenehoRadku = 0;
    bool m_zaKoncem = false;
    std::vector<std::pair<std::string, std::string>> m_radek;
};
