#pragma once

#include "dunel/TDunelElement.h"
#include "mapmodels/Tgis_PorostniSkupina.h"

#include <cstdint>
#include <string>

class Tgis_ForestModelCollection;

/**
 * A user area attached to a stand group through the group's "USER" list. It is named by its user number, holds a
 * single geometry, and reads its stand, keys, parcel link and categories through its stand group's stand.
 */
class Tgis_UserAreaElement : public Tgis_PorostniSkupina
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_UserAreaElement)

    // --- Virtual slots added by the user area, in slot order ---
    /// The stand group whose list of this kind holds the area; none without.
    virtual Tgis_PorostniSkupina* Get_Skupina() const;
    /// Moves the area to the group's list of this kind (created when missing); none only leaves the current one.
    virtual void Set_Skupina(Tgis_PorostniSkupina* group);
    virtual void SetUserID(std::int32_t id);

    // --- Overrides ---
    std::string GetName() const override { return std::to_string(m_userId); }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }
    bool GetMultiElement() const override { return false; }
    Tgis_Porost* Get_Porost() const override;
    /// A user area moves with its stand group, never by itself.
    void Set_Porost(Tgis_Porost*) override {}
    std::string GetSkupina() const override;
    void SetSkupina(const std::string&) override {}

    std::int32_t GetUserID() const { return m_userId; }

protected:
    /// The class of the stand group's list that holds areas of this kind.
    virtual const kernel::ElementClass& ListClass() const;

private:
    std::int32_t m_userId = 0;
};

/** A felling area attached to a stand group through the group's "TEZ" list, named "TEZ method:urgency". */
class TTEZPlocha : public Tgis_UserAreaElement
{
public:
    QUORDA_ELEMENT_CLASS(TTEZPlocha)

    std::string GetName() const override;
    std::int32_t GetGroup() const override { return 135; }

    std::int32_t GetNalehavost() const { return m_nalehavost; }
    void SetNalehavost(std::int32_t urgency)
    {
        m_nalehavost = urgency;
        KeyChanged();
    }
    std::int32_t GetZpusob() const { return m_zpusob; }
    void SetZpusob(std::int32_t method)
    {
        m_zpusob = method;
        KeyChanged();
    }

protected:
    const kernel::ElementClass& ListClass() const override;

private:
    std::int32_t m_nalehavost = 0;
    std::int32_t m_zpusob = 0;
};

/** A hatching area of a thematic layer. */
class TSRFPlocha : public Tgis_ForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(TSRFPlocha)

    std::int32_t GetGroup() const override { return 144; }
};

/** A felling point. */
class TTEZBod : public TDunelPointElement
{
public:
    QUORDA_ELEMENT_CLASS(TTEZBod)

    std::int32_t GetNalehavost() const { return m_nalehavost; }
    void SetNalehavost(std::int32_t urgency) { m_nalehavost = urgency; }

private:
    std::int32_t m_nalehavost = 0;
};

/** A hatching point with its age class. */
class TSRFBod : public TDunelPointElement
{
public:
    QUORDA_ELEMENT_CLASS(TSRFBod)

    std::int32_t GetVEK_ST() const { return m_vekSt; }
    void SetVEK_ST(std::int32_t ageClass) { m_vekSt = ageClass; }

private:
    std::int32_t m_vekSt = 0;
};

/** A forest-type area (lesní typ) with its recorded area and the codes of the forest typology. */
class Tgis_LT : public Tgis_ForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_LT)

    /// The geometric area of its line or area geometry in square metres; 0 without.
    double GetPlocha() const override;
    double GetVymera() const override { return m_vymera; }
    void SetVymera(double area) override { m_vymera = area; }

    std::int32_t GetLES_OBL() const { return m_lesObl; }
    void SetLES_OBL(std::int32_t region) { m_lesObl = region; }
    const std::string& GetSLT() const { return m_slt; }
    void SetSLT(const std::string& text) { m_slt = text; }
    const std::string& GetLT() const { return m_lt; }
    void SetLT(const std::string& text) { m_lt = text; }
    const std::string& GetLO_CAST() const { return m_loCast; }
    void SetLO_CAST(const std::string& text) { m_loCast = text; }
    std::int32_t GetUdrzba() const { return m_udrzba; }
    void SetUdrzba(std::int32_t code) { m_udrzba = code; }
    const std::string& GetZmena() const { return m_zmena; }
    void SetZmena(const std::string& text) { m_zmena = text; }
    const std::string& GetTVL() const { return m_tvl; }
    void SetTVL(const std::string& text) { m_tvl = text; }
    const std::string& GetPLT() const { return m_plt; }
    void SetPLT(const std::string& text) { m_plt = text; }
    const std::string& GetPLT_Nazev() const { return m_pltNazev; }
    void SetPLT_Nazev(const std::string& text) { m_pltNazev = text; }
    /// PLT up to its first "-".
    std::string GetPLT_() const;

private:
    double m_vymera = 0;
    std::int32_t m_lesObl = 0;
    std::string m_slt;
    std::string m_lt;
    std::string m_loCast;
    std::int32_t m_udrzba = 0;
    std::string m_zmena;
    std::string m_tvl;
    std::string m_plt;
    std::string m_pltNazev;
};
