#pragma once

#include <cstdint>
#include <string>

/**
 * The switches that hold for a whole forest unit and the program's run: the data modules read them from the PHS
 * folder's settings (phs.ini, section ObecneParametry) when they are created and keep them here for the model,
 * whose area elements, storeys and species read them. They start with the values below.
 */
namespace forest {

struct ModelSwitches
{
    /// How six-digit office codes of cadastres are taken ("dleDat": from the data).
    std::string katastr6mist9Mist = "dleDat";
    /// Categories, special statuses and nature-protection codes come from the separate per-stand tables (else
    /// from "KATEGPOR.DB").
    bool doplnovatKtgZvlOchrZeSamostTabulek = true;
    // The five edition switches of phs.ini; only PocitatHSdleKalvoPostaru is on by default.
    bool odvozTezZHS = false;
    bool vMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt = false;
    bool zasetrovatHodnotnePrimesy = false;
    bool pocitatHSdleKalvoPostaru = true;
    bool triditKategoriePredHSdleKALVO = false;
    /// The stand view proposes thinnings from the thinning table of the set.
    bool probirkyZTabulky = false;
    /// The code list of stand statuses is "ZVL_STBzOchr.DB" (without the nature-protection statuses).
    bool ciselnikZvlStBezOchrPrir = true;
    /// 1 after NastavNabizetZast100: a species row added to a storey is proposed the remaining share.
    std::int32_t nabizetZast100 = 0;
    /// The flat stand view adds texts together with codes; no operation of the model turns it on.
    bool prezCeleSTexty = false;
    /// The flat stand view's switch that the cursor rules read before they leave a species row (1: the exit
    /// actions run).
    std::int32_t provadetDrevinaExit = 1;
    /// The flat stand view's switch that the cursor rules read before they show the damage rows.
    std::int32_t zobrazovatPoskozeni = 0;
    /// The flat stand view hides the felling and soil-improving texts; nothing shows them either way.
    std::int32_t nezobrazovatNMD_DTO = 1;
    /// The year of the bark-beetle balance the flat stand view reads; nothing chooses another.
    std::int32_t rokKurovce = 0;
    /// On once a forest-plan XML export has written a forest-unit element; the exported allowable cuts are then
    /// adjusted by the unit's indices. Nothing turns it off.
    bool exportXMLBezi = false;
    /// The Rur98 data module asks for no data folder when it is created: the detection has found the folder.
    bool rur98BezDotazuNaAdresar = false;
};

/// The switches of the running program.
ModelSwitches& Prepinace();
/// Puts every switch back to its start value (tests do between cases).
void ObnovPrepinace();

} // namespace forest
