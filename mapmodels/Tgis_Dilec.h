#pragma once

#include "mapmodels/Tgis_ForestUnit.h"

#include <string>

/**
 * A sub-compartment (dílec) of a compartment, keyed by its name (DIL is its first character), holding its stands.
 * A taxator of its compartment wins over its own.
 */
class Tgis_Dilec : public Tgis_ItemsForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Dilec)

    void SetName(const std::string& name) override;

    Tgis_LHC* Get_LHC() const override;
    Tgis_LS* Get_LS() const override;
    Tgis_Oddeleni* Get_Oddeleni() const override;
    Tgis_Taxator* Get_Taxator() const override;
    std::string GetRurPro() const override;
    const kernel::ElementClass* ItemListClass() const override;
    const kernel::ElementClass* ItemClass() const override;

    /// The first character of the name.
    char32_t GetDilec() const { return mapmodels::KeyLetter(this); }
};
