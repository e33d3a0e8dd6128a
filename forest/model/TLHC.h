#pragma once

#include "forest/model/TLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TBezlesi;
class TDilec;
class TDrevina;
class TEtaz;
class TJinyPozemek;
class TOddeleni;
class TOddeleniMN;
class TOstatni;
class TPorost;
class TPorostniSkupina;
class TPoskozeni;
class TRadekLHEvidence;
class TRadekLHEvidenceMN;
class TZalesneni;
class TZvlSt;

/**
 * The forest-unit header: one per forest unit, keyed by LHC_KOD. It holds one compartment at a time (adding the
 * next one frees the previous one with its whole subtree, so a forest unit is worked through compartment by
 * compartment) and refers to the forest-management record of the whole unit, which it does not own.
 *
 * The header walks the current elements down the tree for the stand view, the forest unit and the exchange
 * readers. The operations ending in Vzdy create what is missing on the way (an element named "Vzdy" in a set
 * without a current element); those ending in VzdyN take the first element at the last level and create one only
 * in an empty set; those ending in KdyzJe create no element: an empty set ends the walk with nil.
 */
/// How the mandatory share of soil-improving species is filled: the ordinary way or one of two named methods.
enum class TZpusobVyplneniPovinnehoMZD : std::uint8_t
{
    Obvykle,
    Zpusob1,
    Zpusob2
};

class TLHC : public TLesniSlozenyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLHC)

    void Create() override;

    std::int32_t GetLHC_KOD() const { return m_lhcKod; }
    void SetLHC_KOD(std::int32_t kod) { m_lhcKod = kod; }
    std::int32_t GetLHC_KOD_ID() const { return m_lhcKodId; }
    void SetLHC_KOD_ID(std::int32_t id) { m_lhcKodId = id; }
    const std::string& GetLHC_NAZ() const { return m_lhcNaz; }
    void SetLHC_NAZ(const std::string& name) { m_lhcNaz = name; }
    /// "0" while nothing is stored.
    std::string GetUHUL_KOD() const { return m_uhulKod.empty() ? "0" : m_uhulKod; }
    void SetUHUL_KOD(const std::string& code) { m_uhulKod = code; }
    const std::string& GetLHO() const { return m_lho; }
    /// "A" when the value without blanks in capitals is "A", "N" for anything else.
    void SetLHO(const std::string& value);
    /**
     * The unit code translated between the state administration's and the enterprise's numbering through the
     * code tables of the program folder; the stored code when there is nothing to translate or the translation
     * fails (then with a message). A write stores LHC_KOD.
     */
    std::int32_t GetLHC_KOD_XML();
    void SetLHC_KOD_XML(std::int32_t kod) { m_lhcKod = kod; }
    /// The allowable cuts as exported: adjusted by the unit's indices once an XML export has begun.
    std::int32_t GetETAT_TO_XML() const;
    void SetETAT_TO_XML(std::int32_t value) { m_etatTo = value; }
    std::int32_t GetETAT_TV_XML() const;
    void SetETAT_TV_XML(std::int32_t value) { m_etatTv = value; }
    std::string GetMVYCH_DO40_XML() const;
    void SetMVYCH_DO40_XML(const std::string& text);
    std::string GetVYCH_DO40_XML() const;
    void SetVYCH_DO40_XML(const std::string& text);
    /// Set by the forest-plan export when it writes for the state forest enterprise.
    bool GetExportProTrumo() const { return m_exportProTrumo; }
    void SetExportProTrumo(bool on) { m_exportProTrumo = on; }

    // The fields stored and exchanged as read.
#define QUORDA_TLHC_FIELD(Type, Name, member)                                                                          \
    Type Get##Name() const                                                                                             \
    {                                                                                                                  \
        return member;                                                                                                 \
    }                                                                                                                  \
    void Set##Name(Type value)                                                                                         \
    {                                                                                                                  \
        member = value;                                                                                                \
    }
    QUORDA_TLHC_FIELD(std::string, LHP_OD, m_lhpOd)
    QUORDA_TLHC_FIELD(std::string, LHP_DO, m_lhpDo)
    QUORDA_TLHC_FIELD(std::string, PUVOD_DAT, m_puvodDat)
    QUORDA_TLHC_FIELD(std::int32_t, ETAT_TO, m_etatTo)
    QUORDA_TLHC_FIELD(std::int32_t, ETAT_TV, m_etatTv)
    QUORDA_TLHC_FIELD(std::int32_t, ETAT, m_etat)
    QUORDA_TLHC_FIELD(std::string, LHP_RUR, m_lhpRur)
    QUORDA_TLHC_FIELD(std::int32_t, ETAT_TVYB, m_etatTvyb)
    QUORDA_TLHC_FIELD(std::string, LHP_Z_OD, m_lhpZOd)
    QUORDA_TLHC_FIELD(std::string, LHP_Z_DO, m_lhpZDo)
    QUORDA_TLHC_FIELD(std::string, LHP_Z_RUR, m_lhpZRur)
    QUORDA_TLHC_FIELD(std::int32_t, TEZ_PROC, m_tezProc)
    QUORDA_TLHC_FIELD(std::int32_t, NOR_PAS, m_norPas)
    QUORDA_TLHC_FIELD(std::int32_t, LHC_PN_PRO, m_lhcPnPro)
    QUORDA_TLHC_FIELD(std::int32_t, LHC_IND, m_lhcInd)
    QUORDA_TLHC_FIELD(std::int32_t, LHC_IND_TV, m_lhcIndTv)
    QUORDA_TLHC_FIELD(std::int32_t, LHC_IND_TO, m_lhcIndTo)
    QUORDA_TLHC_FIELD(std::int32_t, LHC_MAX, m_lhcMax)
    QUORDA_TLHC_FIELD(std::string, LHP_LIC, m_lhpLic)
    QUORDA_TLHC_FIELD(std::string, LHP_Z_LIC, m_lhpZLic)
    QUORDA_TLHC_FIELD(double, MVYCH_DO40, m_mvychDo40)
    QUORDA_TLHC_FIELD(double, VYCH_DO40, m_vychDo40)
    QUORDA_TLHC_FIELD(std::int32_t, LHP_NEZDAR, m_lhpNezdar)
    QUORDA_TLHC_FIELD(std::string, KU_DATUM, m_kuDatum)
    QUORDA_TLHC_FIELD(bool, VerzeProPark1, m_verzeProPark1)
    QUORDA_TLHC_FIELD(bool, VerzeProSkolniPodnik, m_verzeProSkolniPodnik)
    QUORDA_TLHC_FIELD(bool, VerzeProPark2, m_verzeProPark2)
    QUORDA_TLHC_FIELD(bool, VerzeProPark3, m_verzeProPark3)
    QUORDA_TLHC_FIELD(TZpusobVyplneniPovinnehoMZD, ZpusobVyplneniPovinnehoMZD, m_zpusobMzd)
#undef QUORDA_TLHC_FIELD

    /// Clears the four edition switches (sources without edition settings).
    void SmazVerze();

    /// The compartment set; it keeps a single compartment.
    TOddeleniMN* GetOddeleniMN();
    TOddeleni* GetOddeleni();
    /// The forest-management record of the whole unit; nil until one is given.
    TRadekLHEvidenceMN* GetRadekLHEvidenceMN() const;
    void SetRadekLHEvidenceMN(TRadekLHEvidenceMN* record);

    TOddeleni* AktualniOddeleniVzdy();
    TDilec* AktualniDilecVzdy();
    TPorost* AktualniPorostVzdy();
    TZvlSt* AktualniZvlStVzdy();
    TPorostniSkupina* AktualniSkupinaVzdy();
    TBezlesi* AktualniBezlesiVzdy();
    TJinyPozemek* AktualniJinyPozemekVzdy();
    TOstatni* AktualniOstatniVzdy();
    TEtaz* AktualniEtazVzdy();
    TRadekLHEvidence* AktualniRadekLHEvidenceVzdy();
    TDrevina* AktualniDrevinaVzdy();
    TDrevina* AktualniDrevinaVzdyN();
    TZalesneni* AktualniZalesneniVzdy();
    TZalesneni* AktualniZalesneniVzdyN();
    TPoskozeni* AktualniPoskozeniVzdy();

    TOddeleni* AktualniOddeleniKdyzJe();
    TDilec* AktualniDilecKdyzJe();
    TPorost* AktualniPorostKdyzJe();
    TPorostniSkupina* AktualniSkupinaKdyzJe();
    TEtaz* AktualniEtazKdyzJe();
    TDrevina* AktualniDrevinaKdyzJe();
    TPoskozeni* AktualniPoskozeniKdyzJe();
    TZalesneni* AktualniZalesneniKdyzJe();
    TBezlesi* AktualniBezlesiKdyzJe();
    TJinyPozemek* AktualniJinyPozemekKdyzJe();
    TOstatni* AktualniOstatniKdyzJe();

private:
    std::int32_t m_lhcKod = 0;
    std::int32_t m_lhcKodId = 0;
    std::string m_lhcNaz;
    std::string m_lhpOd;
    std::string m_lhpDo;
    std::string m_puvodDat;
    std::string m_uhulKod;
    std::int32_t m_etatTo = 0;
    std::int32_t m_etatTv = 0;
    std::int32_t m_etat = 0;
    std::string m_lhpRur;
    std::int32_t m_etatTvyb = 0;
    std::string m_lhpZOd;
    std::string m_lhpZDo;
    std::string m_lhpZRur;
    std::int32_t m_tezProc = 0;
    std::int32_t m_norPas = 0;
    std::int32_t m_lhcPnPro = 0;
    std::int32_t m_lhcInd = 0;
    std::int32_t m_lhcIndTv = 0;
    std::int32_t m_lhcIndTo = 0;
    std::int32_t m_lhcMax = 0;
    std::string m_lhpLic;
    std::string m_lhpZLic;
    double m_mvychDo40 = 0;
    double m_vychDo40 = 0;
    std::int32_t m_lhpNezdar = 0;
    std::string m_kuDatum;
    TZpusobVyplneniPovinnehoMZD m_zpusobMzd = TZpusobVyplneniPovinnehoMZD::Zpusob2;
    bool m_verzeProPark1 = false;
    bool m_verzeProSkolniPodnik = false;
    bool m_verzeProPark2 = false;
    bool m_verzeProPark3 = false;
    std::string m_lho;
    bool m_exportProTrumo = false;
    kernel::Ref<TOddeleniMN> m_oddeleni;
    kernel::Ref<TRadekLHEvidenceMN> m_evidence;
};

/** The header as scripts and streams create it by name. */
class TLHCMoje : public TLHC
{
public:
    QUORDA_ELEMENT_CLASS(TLHCMoje)
};
