#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "graphics/DrawingTools.h"
#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/Ref.h"

#include <array>
#include <cstdint>
#include <string>

class TLesniStringListElement;

/**
 * The workstation's list of forest units it works with, and two small companion sets: raster folders and map
 * rectangles. Scripts and model files configure the items through their published properties; the classes only
 * hold the settings and convert the few values that have a text form.
 */

/// A three-way print switch: print, do not print, or let the data decide.
enum TAnoNeRozhodniSeSam : std::uint8_t
{
    Ano,
    Ne,
    RozhodniSeSam,
};

inline constexpr const char* kAnoNeRozhodniSeSamIdentifiers[] = {"Ano", "Ne", "RozhodniSeSam"};

constexpr kernel::EnumInfo EnumInfoOf(TAnoNeRozhodniSeSam)
{
    return kernel::EnumTable<RozhodniSeSam>("TAnoNeRozhodniSeSam", kAnoNeRozhodniSeSamIdentifiers);
}

namespace forest {

/// "tisknout", "netisknout" or "podle dat".
std::string TextPrepinace(TAnoNeRozhodniSeSam value);
/// "netisknout" and "tisknout" in any case; any other text lets the data decide.
TAnoNeRozhodniSeSam PrepinacZTextu(const std::string& text);

} // namespace forest

/// One forest unit of the workstation's list.
class TpolozkaSeznamuCelku : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TpolozkaSeznamuCelku)

    /// The text fields, in the order of their properties.
    enum Text
    {
        LHC_NAZ_Sc,
        LHP_OD_Sc,
        LHP_DO_Sc,
        adresarObecnychDat_Sc,
        AdresarMapy_SC,
        AdresarRastru_SC,
        AdresarVrstevnic_SC,
        TypDatLHP_St_SC,
        TypMapyLHP_St_SC,
        AdresarPomDat_SC,
        AdresarSpolecnychPomDat_SC,
        Odkornene_SC1,
        kTextCount
    };
    /// The display and loading switches.
    enum Switch
    {
        NasobneRastry_SC,
        ZobrazovatRastry_SC,
        ZobrazovatRastryNahore_SC,
        ZobrazovatVrstevnice_SC,
        NacitatMapuCelLHC_SC,
        NacitatVrstevnice_SC,
        SouvisleZobrazeni_SC,
        Osnovy_SC,
        LHEvidence_SC,
        Viditelny,
        kSwitchCount
    };
    /// The three print switches.
    enum Print
    {
        VychDo40_SC,
        RamcSmern_SC,
        AdresaNeniSoucastiJmena_SC,
        kPrintCount
    };

    template <Text F> const std::string& GetText() const { return m_texts[F]; }
    template <Text F> void SetText(const std::string& text) { m_texts[F] = text; }
    template <Switch F> bool GetSwitch() const { return m_switches[F]; }
    template <Switch F> void SetSwitch(bool on) { m_switches[F] = on; }
    template <Print F> TAnoNeRozhodniSeSam GetPrint() const { return m_print[F]; }
    template <Print F> void SetPrint(TAnoNeRozhodniSeSam value) { m_print[F] = value; }
    template <Print F> std::string GetPrintText() const { return forest::TextPrepinace(m_print[F]); }
    template <Print F> void SetPrintText(const std::string& text) { m_print[F] = forest::PrepinacZTextu(text); }

    std::int32_t GetLHC_KOD_Sc() const { return m_lhcKod; }
    void SetLHC_KOD_Sc(std::int32_t code) { m_lhcKod = code; }
    std::int32_t GetLHC_KOD_ID_Sc() const { return m_lhcKodId; }
    void SetLHC_KOD_ID_Sc(std::int32_t id) { m_lhcKodId = id; }
    std::int32_t GetVirtualScale_SC() const { return m_virtualScale; }
    void SetVirtualScale_SC(std::int32_t scale) { m_virtualScale = scale; }
    std::int32_t GetLHC_KOD_P0110_SC() const { return m_lhcKodP0110; }
    void SetLHC_KOD_P0110_SC(std::int32_t code) { m_lhcKodP0110 = code; }
    /// The code in the map's stand-group table when it has one, else the unit's code.
    std::int32_t GetLHC_KOD_nebo_P0110_KOD_SC() const { return m_lhcKodP0110 != 0 ? m_lhcKodP0110 : m_lhcKod; }

    graphics::Color GetColor() const { return m_color; }
    /// "zelená", "žlutá", "šedá", "bílá", or "neznam" for any other colour.
    std::string GetColorStr_SC() const;
    /// Exactly one of the four names (case matters); any other text gives white.
    void SetColorStr_SC(const std::string& text);

private:
    std::array<std::string, kTextCount> m_texts;
    std::array<bool, kSwitchCount> m_switches{};
    std::array<TAnoNeRozhodniSeSam, kPrintCount> m_print{};
    std::int32_t m_lhcKod = 0;
    std::int32_t m_lhcKodId = 0;
    std::int32_t m_virtualScale = 0;
    std::int32_t m_lhcKodP0110 = 0;
    graphics::Color m_color = graphics::clBlack;
};

/// The list of forest units.
class TpolozkaSeznamuCelkuMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TpolozkaSeznamuCelkuMN)
    void Create() override;
    void Destroy() override;

    /// The formats the workstation loads, read once from the configuration's zoz.ini.
    TLesniStringListElement* GetNacitaneFormaty();
    /// The drives searched for forest units, read once from the configuration's zoz.ini.
    TLesniStringListElement* GetProhledavaneDisky();

    const std::string& GetAdresarPomDatu() const { return m_adresarPomDatu; }
    void SetAdresarPomDatu(const std::string& folder) { m_adresarPomDatu = folder; }
    bool GetKontrolovatSdileni() const { return m_kontrolovatSdileni; }
    void SetKontrolovatSdileni(bool on) { m_kontrolovatSdileni = on; }
    bool GetMistoRozhodnutiDokumenty() const { return m_mistoRozhodnutiDokumenty; }
    void SetMistoRozhodnutiDokumenty(bool on) { m_mistoRozhodnutiDokumenty = on; }
    const std::string& GetTriditLHC() const { return m_triditLHC; }
    void SetTriditLHC(const std::string& text) { m_triditLHC = text; }
    const std::string& GetAdresaMojeMapSQL() const { return m_adresaMojeMapSQL; }
    void SetAdresaMojeMapSQL(const std::string& text) { m_adresaMojeMapSQL = text; }

private:
    TLesniStringListElement* SeznamZozIni(kernel::ElementPtr<TLesniStringListElement>& slot, const char* section);

    // Not children: every child of a set is one of its items.
    kernel::ElementPtr<TLesniStringListElement> m_nacitaneFormaty;
    kernel::ElementPtr<TLesniStringListElement> m_prohledavaneDisky;
    std::string m_adresarPomDatu;
    bool m_kontrolovatSdileni = false;
    bool m_mistoRozhodnutiDokumenty = false;
    std::string m_triditLHC;
    std::string m_adresaMojeMapSQL;
};

/// One raster folder.
class TAdresarRastru : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TAdresarRastru)

    const std::string& GetadresarRastru() const { return m_adresar; }
    void SetadresarRastru(const std::string& folder) { m_adresar = folder; }
    /// The stored colour text, given a leading "$" (kept from then on) when it is not empty and lacks one.
    const std::string& GetBarvaRastru();
    void SetBarvaRastru(const std::string& text) { m_barva = text; }
    const std::string& GetVrstvaRastru() const { return m_vrstva; }
    void SetVrstvaRastru(const std::string& layer) { m_vrstva = layer; }

private:
    std::string m_adresar;
    std::string m_barva;
    std::string m_vrstva;
};

class TAdresarRastruMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TAdresarRastruMN)
    void Create() override;
};

/// One map rectangle.
class TObdelniky : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TObdelniky)

    const std::string& GetAdresarMapy1() const { return m_adresarMapy; }
    void SetAdresarMapy1(const std::string& folder) { m_adresarMapy = folder; }
    /// The rectangle child, found among the children or created on the first read.
    TRectEntity* GetRecEnti();
    void SetRecEnti(TRectEntity* rectangle) { m_rect = rectangle; }

private:
    std::string m_adresarMapy;
    kernel::Ref<TRectEntity> m_rect;
};

class TObdelnikyMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TObdelnikyMN)
    void Create() override;
};
