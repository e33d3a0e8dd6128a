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
class TLHC : public TLesniSlozenyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLHC)

    std::int32_t GetLHC_KOD() const { return m_lhcKod; }
    void SetLHC_KOD(std::int32_t kod) { m_lhcKod = kod; }
    const std::string& GetLHC_NAZ() const { return m_lhcNaz; }
    void SetLHC_NAZ(const std::string& name) { m_lhcNaz = name; }
    /// Set by the forest-plan export when it writes for the state forest enterprise.
    bool GetExportProTrumo() const { return m_exportProTrumo; }
    void SetExportProTrumo(bool on) { m_exportProTrumo = on; }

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
    std::string m_lhcNaz;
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
