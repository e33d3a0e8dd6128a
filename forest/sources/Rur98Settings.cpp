/*
 * Turns the parameter lines and files of a Rur98 set into settings. The line helpers derive the
 * PHS line from the data line and a Linux path from either. NactiNastaveniPHS splits what it
 * reads: the model's switches go straight into the shared object behind forest::Prepinace, the
 * rest comes back by value. NactiMelDRVyhl writes into another shared store, the loadable MZD
 * rows, overwriting what an earlier load left in them.
 */
#include "forest/sources/Rur98Settings.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/MzdTable.h"
#include "forest/model/ForestSwitches.h"
#include "kernel/CzechCollation.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <filesystem>

namespace forest_sources {

namespace {

constexpr std::string_view kSekce = "ObecneParametry";

// A key that is present decides by its text alone: "ano" is on, and any other text is off even
// where `vychozi` is true.
bool JeAno(const platform::IniFile& ini, std::string_view key, bool vychozi)
{
    const auto text = ini.Find(kSekce, key);
    if (!text)
        return vychozi;
    return kernel::UpperCase(forest::BezMezer(*text)) == "ANO";
}

/// Site types and tree lists of MelDRVyhl.DB: blanks removed, upper-cased.
std::string Upraveny(const std::string& text)
{
    return kernel::UpperCase(forest::BezMezer(text));
}

} // namespace

std::string RadekPHS(std::string_view radekDat)
{
    // "PATH=\doz\data\zdroj" gives "PATH=\doz\data\PHS". A line without a separator loses its key
    // as well, and AdresarZRadku then takes the bare "PHS" whole because it has no "=".
    const std::size_t last = radekDat.find_last_of("\\/");
    if (last == std::string_view::npos)
        return "PHS";
    return std::string(radekDat.substr(0, last + 1)) + "PHS";
}

std::string AdresarZRadku(std::string_view radek)
{
    const std::size_t equals = radek.find('=');
    const std::string_view folder = equals == std::string_view::npos ? radek : radek.substr(equals + 1);
    return platform::ToLinuxPath(folder);
}

int ZpusobMzdZTextu(std::string_view text)
{
    if (text == kMzdDleHospodarskehoSouboru)
        return 1;
    if (text == kMzdDlePodiluDrevin)
        return 2;
    return 0;
}

NastaveniPHS NactiNastaveniPHS(const std::string& adresarPHS, const std::string& adresarCiselniku)
{
    const platform::IniFile ini(forest::SouborVAdresari(adresarPHS, "phs.ini"));
    forest::ModelSwitches& prepinace = forest::Prepinace();
    prepinace.katastr6mist9Mist = ini.ReadString(kSekce, "Katastr6mist9Mist", "dleDat");
    prepinace.odvozTezZHS = JeAno(ini, "ODVOZ_TEZzHS", false);
    prepinace.vMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt =
        JeAno(ini, "VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt", false);
    prepinace.probirkyZTabulky = JeAno(ini, "probirky_Z_Tabulky", false);
    prepinace.zasetrovatHodnotnePrimesy = JeAno(ini, "ZasetrovatHodnotnePrimesy", false);
    prepinace.pocitatHSdleKalvoPostaru = JeAno(ini, "PocitatHSdleKalvoPostaru", true);
    prepinace.triditKategoriePredHSdleKALVO = JeAno(ini, "triditKategoriePredHSdleKALVO", false);
    prepinace.doplnovatKtgZvlOchrZeSamostTabulek = JeAno(ini, "DoplnovatKtgZvlOchrZeSamostTabulek", true);
    prepinace.ciselnikZvlStBezOchrPrir = JeAno(ini, "CiselnikZvlStBezOchrPrir", true);
    // This test has to follow the reading of the key: a missing table turns the switch off even
    // when phs.ini says "ANO", while a table that is there does not turn it on.
    if (!platform::FindCaseInsensitive((std::filesystem::path(adresarCiselniku) / "ZVL_STBzOchr.DB").string()))
        prepinace.ciselnikZvlStBezOchrPrir = false;

    NastaveniPHS nastaveni;
    // The text is translated only when the key exists; an absent key must keep the default 2,
    // whereas an unknown text becomes 0.
    if (const auto zpusob = ini.Find(kSekce, "ZpusobVyplneniPovinnehoMZD"))
        nastaveni.zpusobVyplneniMZD = ZpusobMzdZTextu(*zpusob);
    nastaveni.polozkyZonace = JeAno(ini, kKlicPolozkyZonace, false);
    nastaveni.polozkyVyberu = JeAno(ini, kKlicPolozkyVyberu, false);
    nastaveni.polozkyLokalit = JeAno(ini, kKlicPolozkyLokalit, false);
    nastaveni.polozkaTypManag = JeAno(ini, kKlicPolozkaTypManag, false);
    return nastaveni;
}

void NactiMelDRVyhl(const std::string& adresarPHS, platform::db::Session& session)
{
    const auto soubor = platform::FindCaseInsensitive((std::filesystem::path(adresarPHS) / "MelDRVyhl.DB").string());
    if (!soubor)
    {
        // Marking row 1 is enough here; the other rows keep their contents.
        forest::NacitanyRadekMZD(1).SLT = std::string(forest::kPrazdnaTabulkaMZD);
        return;
    }
    platform::db::Table tabulka(session);
    tabulka.SetTableName(*soubor);
    tabulka.Open();
    int radek = 1;
    // Rows count from 1 and the walk stops at whichever ends first, the table or the loadable
    // rows. A shorter table leaves the remaining rows as they were.
    for (tabulka.First(); !tabulka.Eof() && radek <= forest::kMzdRowCount; tabulka.Next(), ++radek)
    {
        forest::RadekNacitanehoMZD& cil = forest::NacitanyRadekMZD(radek);
        cil.HS = static_cast<int>(tabulka.FieldByName("oHS").AsInteger());
        std::string lt = Upraveny(tabulka.FieldByName("LT").AsString());
        // Each site type ends in a comma, the last one too: "1k, 2k" becomes "1K,2K,". An empty
        // text stays empty.
        if (!lt.empty() && lt.back() != ',')
            lt += ',';
        cil.SLT = lt;
        cil.Variant = tabulka.FieldByName("hDR").AsString();
        cil.MZD = static_cast<int>(tabulka.FieldByName("p").AsInteger());
        std::string dreviny = Upraveny(tabulka.FieldByName("DR").AsString());
        // Tree codes get a comma on both sides, so "sm, bk" becomes ",SM,BK,"; an empty list must
        // not turn into a lone comma.
        if (!dreviny.empty())
        {
            if (dreviny.back() != ',')
                dreviny += ',';
            if (dreviny.front() != ',')
                dreviny.insert(dreviny.begin(), ',');
        }
        cil.Dreviny = dreviny;
    }
}

} // namespace forest_sources
