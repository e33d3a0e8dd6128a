#pragma once

#include "kernel/TOwnerEntity.h"

#include <array>
#include <cstdint>
#include <string>

/**
 * A subject of the land register as the cadastral import reads it: a person or a legal entity with names,
 * address, identifiers and the kind of subject ("BSM" for the joint property of spouses). A person holds its
 * ownership shares as children; a "BSM" subject is held by each of its two partner persons.
 *
 * The personal fields (birth number, names, addresses) are stored with the model and never written to the
 * protocol. The upper-case name fields are kept as given.
 */
class Tgis_Person : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Person)

    /// The text fields, in their published order.
    enum Text
    {
        CISLO_DOMOVNI,
        CISLO_ORIENTACNI,
        JMENO,
        NAZEV_ULICE,
        JMENO_U,
        OPSUB_TYPE,
        NAZEV,
        PSC,
        PRIJMENI,
        PRIJMENI_U,
        MESTSKA_CAST,
        OKRES,
        TITUL_ZA_JMENEM,
        TITUL_PRED_JMENEM,
        STAT,
        OBEC,
        CAST_OBCE,
        RODNE_CISLO,
        ID_JE_1_PARTNER_BSM,
        ID_JE_2_PARTNER_BSM,
        aID,
        NAZEV_U,
        TextCount
    };
    /// The integer fields, in their published order.
    enum Number
    {
        CHAROS_KOD,
        CP_CE,
        DOPLNEK_ICO,
        ICO,
        NumberCount
    };

    /// With AutoName Jmeno_Full, else aID.
    std::string GetName() const override;
    /// Sets aID unless AutoName is set.
    void SetName(const std::string& name) override;
    bool StoreName() const override { return false; }

    template <Text T> const std::string& GetText() const { return m_texts[T]; }
    template <Text T> void SetText(const std::string& value) { m_texts[T] = value; }
    template <Number N> std::int32_t GetNumber() const { return m_numbers[N]; }
    template <Number N> void SetNumber(std::int32_t value) { m_numbers[N] = value; }
    const std::string& Field(Text text) const { return m_texts[text]; }
    void SetField(Text text, const std::string& value) { m_texts[text] = value; }

    bool GetAutoName() const { return m_autoName; }
    void SetAutoName(bool autoName) { m_autoName = autoName; }

    /// JMENO, PRIJMENI and NAZEV joined by blanks, trimmed at both ends.
    std::string GetJmeno_Full() const;
    /// Street, then the house and street numbers, then part of municipality, municipality and city district,
    /// each after a blank when not empty. Not trimmed: without a street it begins with a blank.
    std::string GetAdresa_Full() const;
    /// For a "BSM" subject the first owner that is a person with the partner's aID; none otherwise.
    Tgis_Person* GetPartner1() const;
    Tgis_Person* GetPartner2() const;

private:
    Tgis_Person* Partner(const std::string& partnerId) const;

    std::array<std::int32_t, NumberCount> m_numbers{};
    std::array<std::string, TextCount> m_texts;
    bool m_autoName = false;
};

/** A plain list of land-register subjects. */
class Tgis_People : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_People)
};

/**
 * An ownership share of a subject in a title deed: the type of right and the share as a fraction. It is a child
 * of its person and holds its title deed as a child. With AutoName its name is "type-numerator/denominator".
 */
class Tgis_Vlastnictvi : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Vlastnictvi)

    std::string GetName() const override;
    void SetName(const std::string& name) override;
    bool StoreName() const override;

    std::int32_t GetTYPRAV_KOD() const { return m_typravKod; }
    void SetTYPRAV_KOD(std::int32_t value) { m_typravKod = value; }
    std::int32_t GetPODIL_CITATEL() const { return m_podilCitatel; }
    void SetPODIL_CITATEL(std::int32_t value) { m_podilCitatel = value; }
    std::int32_t GetPODIL_JMENOVATEL() const { return m_podilJmenovatel; }
    void SetPODIL_JMENOVATEL(std::int32_t value) { m_podilJmenovatel = value; }
    const std::string& GetOPSUB_ID() const { return m_opsubId; }
    void SetOPSUB_ID(const std::string& value) { m_opsubId = value; }
    const std::string& GetTEL_ID() const { return m_telId; }
    void SetTEL_ID(const std::string& value) { m_telId = value; }
    bool GetAutoName() const { return m_autoName; }
    void SetAutoName(bool autoName) { m_autoName = autoName; }

private:
    std::int32_t m_typravKod = 0;
    std::int32_t m_podilCitatel = 0;
    std::int32_t m_podilJmenovatel = 0;
    std::string m_opsubId;
    std::string m_telId;
    bool m_autoName = false;
};

/**
 * A title deed (list vlastnictví) of a cadastral area. The shares of the deed hold it, so they are its owners;
 * it holds the owner made for it. With AutoName its name is "area-number".
 */
class tgis_Tel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(tgis_Tel)

    std::string GetName() const override;
    void SetName(const std::string& name) override;
    bool StoreName() const override;

    std::int32_t GetCISLO_TEL() const { return m_cisloTel; }
    void SetCISLO_TEL(std::int32_t value) { m_cisloTel = value; }
    std::int32_t GetKATUZE_KOD() const { return m_katuzeKod; }
    void SetKATUZE_KOD(std::int32_t value) { m_katuzeKod = value; }
    bool GetAutoName() const { return m_autoName; }
    void SetAutoName(bool autoName) { m_autoName = autoName; }

private:
    std::int32_t m_cisloTel = 0;
    std::int32_t m_katuzeKod = 0;
    bool m_autoName = false;
};
