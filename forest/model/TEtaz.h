#pragma once

#include "forest/model/TLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TDrevina;
class TDrevinaMN;
class TPorostniSkupina;
class TPoskozeni;
class TPoskozeniMN;
class TRadekLHEvidenceMN;
class TZalesneni;
class TZalesneniMN;

/**
 * The storey, keyed by ETAZ (three characters) within its stand group; it holds its tree species and
 * afforestation records, keeps removed afforestation records in a set of its own, and reaches its rows of the
 * forest-management record. Those rows belong to the header's record: the storey's row set only refers to them,
 * is no child of the storey and is freed with it.
 */
class TEtaz : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TEtaz)

    void Destroy() override;
    /// Also true while the deleted afforestation records hold one.
    bool GetMaSmazany() override;

    const std::string& GetETAZ() const { return m_etaz; }
    /// Stores the designation normalised to three characters ('2' → ' 2 ') and renames the storey in its set.
    void SetETAZ(const std::string& etaz);

    TDrevinaMN* GetDrevinaMN();
    TZalesneniMN* GetZalesneniMN();
    TZalesneniMN* GetSmazaneZalesneniMN();
    TRadekLHEvidenceMN* GetRadekLHEvidenceMN();
    TDrevina* DrevinaIndexem(int index);
    TZalesneni* ZalesneniIndexem(int index);
    TPorostniSkupina* OwnerPorostniSkupina();

    /// Takes the record out of the afforestation records: freed when the storey is new, else kept as deleted.
    void SmazZalesneni(TZalesneni* zalesneni);

    std::string GetCeleOznaceni();

private:
    std::string m_etaz;
    kernel::Ref<TDrevinaMN> m_dreviny;
    kernel::Ref<TZalesneniMN> m_zalesneni;
    kernel::Ref<TZalesneniMN> m_smazanaZalesneni;
    kernel::Ref<TRadekLHEvidenceMN> m_radky;
};

/** A tree species of a storey, keyed by its abbreviation DR_ZKR (three characters); it holds damage records. */
class TDrevina : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TDrevina)

    /// Also true while the deleted damage records hold one.
    bool GetMaSmazany() override;

    const std::string& GetDR_ZKR() const { return m_drZkr; }
    /// Stores the abbreviation upper-cased and padded to three characters ('sm' → 'SM ') and renames the species.
    void SetDR_ZKR(const std::string& zkratka);

    TPoskozeniMN* GetPoskozeniMN();
    TPoskozeniMN* GetSmazanyPoskozeniMN();
    TPoskozeni* PoskozeniIndexem(int index);
    TEtaz* OwnerEtaz();

    std::string GetCeleOznaceni();

private:
    std::string m_drZkr;
    kernel::Ref<TPoskozeniMN> m_poskozeni;
    kernel::Ref<TPoskozeniMN> m_smazanaPoskozeni;
};

/** An afforestation record of a storey, keyed by the species abbreviation ZAL_DR. */
class TZalesneni : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TZalesneni)

    const std::string& GetZAL_DR() const { return m_zalDr; }
    void SetZAL_DR(const std::string& zkratka);
    TEtaz* OwnerEtaz();

    std::string GetCeleOznaceni();

private:
    std::string m_zalDr;
};

/** A damage record of a species, keyed by its damage code POSKOZ_D. */
class TPoskozeni : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TPoskozeni)

    std::int32_t GetPOSKOZ_D() const { return m_poskozD; }
    void SetPOSKOZ_D(std::int32_t kod);
    TDrevina* OwnerDrevina();

    std::string GetCeleOznaceni();

private:
    std::int32_t m_poskozD = 0;
};
