#pragma once

#include "mapmodels/Tgis_ForestUnit.h"

#include <cstdint>
#include <string>

/** A forest management unit (LHC): the top of the forest tree, holding its districts. */
class Tgis_LHC : public Tgis_CisloForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_LHC)

    const kernel::ElementClass* ItemListClass() const override;
    const kernel::ElementClass* ItemClass() const override;

    const std::string& GetNazev() const { return m_nazev; }
    void SetNazev(const std::string& nazev) { m_nazev = nazev; }
    std::int32_t GetLHC_Trumo() const { return m_lhcTrumo; }
    void SetLHC_Trumo(std::int32_t number) { m_lhcTrumo = number; }

private:
    std::string m_nazev;
    std::int32_t m_lhcTrumo = 0;
};

/** A forest district (LS, revír) of an LHC, holding its compartments. */
class Tgis_LS : public Tgis_CisloForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_LS)

    Tgis_LHC* Get_LHC() const override;
    const kernel::ElementClass* ItemListClass() const override;
    const kernel::ElementClass* ItemClass() const override;

    const std::string& GetNazev() const { return m_nazev; }
    void SetNazev(const std::string& nazev) { m_nazev = nazev; }
    std::int32_t GetLS() const { return m_ls; }
    void SetLS(std::int32_t ls) { m_ls = ls; }
    const std::string& GetLS_NAZ() const { return m_lsNaz; }
    void SetLS_NAZ(const std::string& name) { m_lsNaz = name; }

private:
    std::string m_nazev;
    std::int32_t m_ls = 0;
    std::string m_lsNaz;
};

/** A compartment (oddělení) of a district, holding its sub-compartments. */
class Tgis_Oddeleni : public Tgis_CisloForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Oddeleni)

    Tgis_LHC* Get_LHC() const override;
    Tgis_LS* Get_LS() const override;
    /// Always "ODD": a taxator is in force for a compartment only at its own level.
    std::string GetRurPro() const override { return "ODD"; }
    const kernel::ElementClass* ItemListClass() const override;
    const kernel::ElementClass* ItemClass() const override;
};
