#pragma once

#include "mapdoc/interprets/TGeometryAreaElementInterpret.h"

/**
 * The interprets of the units of the graphic forest model and of the elements of the parcel model: each draws the
 * objects of exactly one class by their Barva (colour number) and Znacka (symbol number). The two bases only say
 * where the numbers come from; they draw nothing of their own and are not registered.
 */
class Tgis_ForestUnitInterpret : public TGeometryAreaElementInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ForestUnitInterpret)

    const kernel::ElementClass& GetElementClass() const override;
    std::int32_t GetElementColor(TElement* element) const override;
    std::int32_t GetElementSymbol(TElement* element) const override;

private:
    /// The last class found to carry the numbers: the objects of one drawing are of one class.
    mutable const kernel::ElementClass* m_numberedClass = nullptr;
};

class Tgis_KatastralElementInterpret : public TGeometryAreaElementInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_KatastralElementInterpret)

    const kernel::ElementClass& GetElementClass() const override;
    std::int32_t GetElementColor(TElement* element) const override;
    std::int32_t GetElementSymbol(TElement* element) const override;

private:
    /// The last class found to carry the numbers: the objects of one drawing are of one class.
    mutable const kernel::ElementClass* m_numberedClass = nullptr;
};

class Tgis_LSInterpret : public Tgis_ForestUnitInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_LSInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_OddeleniInterpret : public Tgis_ForestUnitInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_OddeleniInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_PorostInterpret : public Tgis_ForestUnitInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_PorostInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_PorostniSkupinaInterpret : public Tgis_ForestUnitInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_PorostniSkupinaInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class TSRFPlochaInterpret : public Tgis_ForestUnitInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TSRFPlochaInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class TTezPlochaInterpret : public Tgis_ForestUnitInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TTezPlochaInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_UserAreaElementInterpret : public Tgis_ForestUnitInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_UserAreaElementInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_LTInterpret : public Tgis_ForestUnitInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_LTInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_KatastrInterpret : public Tgis_KatastralElementInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_KatastrInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_SkupinaParcelInterpret : public Tgis_KatastralElementInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_SkupinaParcelInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_ParcelaInterpret : public Tgis_KatastralElementInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ParcelaInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

class Tgis_ParcelaCastInterpret : public Tgis_KatastralElementInterpret
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ParcelaCastInterpret)

    const kernel::ElementClass& GetElementClass() const override;
};

/// Registers the interprets, forest ones first, in their registry order.
void RegisterMapAreaInterprets();
