#pragma once

#include "forest/model/FieldAccessors.h"
#include "forest/model/TLesniMnozina.h"
#include "kernel/PropInfo.h"
#include "kernel/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::db {
class Table;
}

class TMesicKurovce;
class TMesicKurovceMN;
class TRadekLHEvidenceMN;

/// The orders in which the users of a record set sort it; each names one sort key of the row.
enum TtrideniEvidence : std::uint8_t
{
    EvDlePSK,        ///< OddDilPorPskEt
    EvDleDatumu,     ///< VykPodvykDat
    EvDleCasuZadani, ///< CasZadani
};

inline constexpr const char* kTrideniEvidenceIdentifiers[] = {"EvDlePSK", "EvDleDatumu", "EvDleCasuZadani"};

constexpr kernel::EnumInfo EnumInfoOf(TtrideniEvidence)
{
    return kernel::EnumTable<EvDleCasuZadani>("TtrideniEvidence", kTrideniEvidenceIdentifiers);
}

/**
 * One row of the forest-management record: an activity carried out, located by compartment, sub-compartment,
 * stand, stand group and storey, with its code, date, area, quantity and the time it was entered. The derived
 * keys sort and select the rows; the activity name and hatching come from the activity table of the record set
 * the row belongs to.
 */
class TRadekLHEvidence : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TRadekLHEvidence)

    QUORDA_FIELD_ACCESSORS(std::int32_t, ODD, m_odd)
    QUORDA_FIELD_ACCESSORS(std::string, DIL, m_dil)
    QUORDA_FIELD_ACCESSORS(std::string, POR, m_por)
    QUORDA_FIELD_ACCESSORS(std::string, MAJ_KOD, m_majKod)
    QUORDA_FIELD_ACCESSORS(std::int32_t, MAJ_DRUH, m_majDruh)
    QUORDA_FIELD_ACCESSORS(std::string, DruhUkonu, m_druhUkonu)
    QUORDA_FIELD_ACCESSORS(std::string, Poznamka, m_poznamka)
    QUORDA_FIELD_ACCESSORS(double, Plocha, m_plocha)
    QUORDA_FIELD_ACCESSORS(std::string, Drevina, m_drevina)
    QUORDA_FIELD_ACCESSORS(double, Mnozstvi, m_mnozstvi)
    QUORDA_FIELD_ACCESSORS(std::int32_t, Vykon, m_vykon)
    QUORDA_FIELD_ACCESSORS(std::int32_t, PodVykon, m_podVykon)
    QUORDA_FIELD_ACCESSORS(std::int32_t, Rok, m_rok)
    QUORDA_FIELD_ACCESSORS(std::int32_t, Mesic, m_mesic)
    QUORDA_FIELD_ACCESSORS(std::int32_t, Den, m_den)
    QUORDA_FIELD_ACCESSORS(std::string, JeMZD, m_jeMzd)
    QUORDA_FIELD_ACCESSORS(std::int32_t, DruhPohybu, m_druhPohybu)
    QUORDA_FIELD_ACCESSORS(std::int32_t, CisloDokladu, m_cisloDokladu)
    QUORDA_FIELD_ACCESSORS(std::int32_t, PrirustekHoliny, m_prirustekHoliny)
    QUORDA_FIELD_ACCESSORS(std::int32_t, RokZadani, m_rokZadani)
    QUORDA_FIELD_ACCESSORS(std::int32_t, MesicZadani, m_mesicZadani)
    QUORDA_FIELD_ACCESSORS(std::int32_t, DenZadani, m_denZadani)
    QUORDA_FIELD_ACCESSORS(std::int32_t, ZadaniHodina, m_zadaniHodina)
    QUORDA_FIELD_ACCESSORS(std::int32_t, ZadaniMinuta, m_zadaniMinuta)
    QUORDA_FIELD_ACCESSORS(std::int32_t, ZadaniVterina, m_zadaniVterina)

    /// The stored stand-group designation normalised as a path (' 1a/ 2 ').
    std::string GetPSK() const;
    void SetPSK(const std::string& psk) { m_psk = psk; }
    /// The stored storey normalised to three characters; without one, the part of PSK before its first "/".
    std::string GetETAZ() const;
    void SetETAZ(const std::string& etaz) { m_etaz = etaz; }

    /// ODD padded with blanks to 4, then DIL, POR, PSK and ETAZ as read.
    std::string GetOddDilPorPskEt() const;
    /// The same with ODD padded with "-"; an empty text when it cannot be built.
    std::string GetOddDilPorPskEtMinus() const;
    /// Activity (4), sub-activity (3), year (5), month (3) and day (3), each padded with "0".
    std::string GetVykPodvykDat() const;
    /// Year (5), month (3) and activity (4), each padded with "0".
    std::string GetRokMesicVykon() const;
    /// The entry time: year padded with "0" to 5, then month, day, hour, minute and second each to 3.
    std::string GetCasZadani() const;
    /// Vykon × 1000 + PodVykon.
    std::int32_t GetKod() const { return m_vykon * 1000 + m_podVykon; }
    /// The activity name from the record set's activity table; empty outside a record set.
    std::string GetNazevCinnosti();
    /// The activity's hatching; empty outside a record set, "*" when the set has no activity table.
    std::string GetSrafa();

    /// The nearest owner that is a record set; nil when there is none.
    TRadekLHEvidenceMN* OwnerEvidence();

private:
    std::int32_t m_odd = 0;
    std::string m_dil;
    std::string m_por;
    std::string m_psk;
    std::string m_etaz;
    std::string m_majKod;
    std::int32_t m_majDruh = 0;
    std::string m_druhUkonu;
    std::string m_poznamka;
    double m_plocha = 0;
    std::string m_drevina;
    double m_mnozstvi = 0;
    std::int32_t m_vykon = 0;
    std::int32_t m_podVykon = 0;
    std::int32_t m_rok = 0;
    std::int32_t m_mesic = 0;
    std::int32_t m_den = 0;
    std::string m_jeMzd;
    std::int32_t m_druhPohybu = 0;
    std::int32_t m_cisloDokladu = 0;
    std::int32_t m_prirustekHoliny = 0;
    std::int32_t m_rokZadani = 0;
    std::int32_t m_mesicZadani = 0;
    std::int32_t m_denZadani = 0;
    std::int32_t m_zadaniHodina = 0;
    std::int32_t m_zadaniMinuta = 0;
    std::int32_t m_zadaniVterina = 0;
};

/**
 * A set of record rows: the whole unit's record the header refers to, or the rows of one storey. It carries the
 * activity table its rows name their activities from (given by whoever fills the set, not owned) and computes the
 * monthly bark-beetle balance of a year.
 */
class TRadekLHEvidenceMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TRadekLHEvidenceMN)

    void Create() override;
    void Destroy() override;

    TtrideniEvidence GetDruhtrideni() const { return m_druhTrideni; }
    void SetDruhtrideni(TtrideniEvidence order) { m_druhTrideni = order; }
    /// The activity table (columns "Kod", "POPIS", "SRAFA"); nil when none was given.
    platform::db::Table* GetTabulkaCinnosti() const { return m_tabulkaCinnosti; }
    void SetTabulkaCinnosti(platform::db::Table* table) { m_tabulkaCinnosti = table; }

    /**
     * The bark-beetle balance of `rok`: month 0 carries the earlier years over, months 1 to 12 the year. It is
     * computed again for another year and whenever the rows changed since the last computation; otherwise the
     * months are answered as they are. A row of the year whose month lies outside 0 to 12 has no month: it is
     * left out and named in a protocol line.
     */
    TMesicKurovceMN* KurovecZaRok(std::int32_t rok);

    /**
     * Adds to `target` the rows whose OddDilPorPskEtMinus, trimmed, equals the trimmed `key`, in their order. The
     * set must be sorted by that key (compared trimmed and without diacritics, as the set's searches compare):
     * a binary search finds the last row not above the key, then the run of equal rows around it is taken.
     */
    void PridejRadkyKlice(const std::string& key, TEntity& target);

private:
    std::size_t OtiskRadku();

    TtrideniEvidence m_druhTrideni = EvDlePSK;
    platform::db::Table* m_tabulkaCinnosti = nullptr;
    kernel::Ref<TMesicKurovceMN> m_kurovec;
    std::size_t m_otiskKurovce = 0;
};

/** One month of the bark-beetle balance. */
class TMesicKurovce : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TMesicKurovce)

    std::int32_t GetKonecnyStav() const { return m_konecnyStav; }
    void SetKonecnyStav(std::int32_t value) { m_konecnyStav = value; }
    std::int32_t GetPrirustek() const { return m_prirustek; }
    void SetPrirustek(std::int32_t value) { m_prirustek = value; }
    std::int32_t GetUbytek() const { return m_ubytek; }
    void SetUbytek(std::int32_t value) { m_ubytek = value; }

private:
    std::int32_t m_konecnyStav = 0;
    std::int32_t m_prirustek = 0;
    std::int32_t m_ubytek = 0;
};

/** The 13 months of a balance: 0 carries the earlier years over, 1 to 12 are January to December. */
class TMesicKurovceMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TMesicKurovceMN)

    static constexpr int kPocetMesicu = 13;

    void Create() override;
    /// Month 0 to 12; nil outside them.
    TMesicKurovce* Mesic(int index);
    /// The year last computed for; 0 before the first computation.
    std::int32_t GetRok() const { return m_rok; }
    void SetRok(std::int32_t rok) { m_rok = rok; }

private:
    std::int32_t m_rok = 0;
};
