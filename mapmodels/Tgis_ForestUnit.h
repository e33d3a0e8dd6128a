#pragma once

#include "kernel/Ref.h"
#include "space/TGeometryElement.h"

#include <cstdint>
#include <string>

class Tgis_Dilec;
class Tgis_ForestModelCollection;
class Tgis_LHC;
class Tgis_LS;
class Tgis_Oddeleni;
class Tgis_Porost;
class Tgis_Taxator;

/**
 * Any unit of the graphic forest model: forest management unit (LHC), district, compartment, sub-compartment,
 * stand, stand group. A unit may carry its own area geometry (usually shared with a layer element); adding a
 * second one gathers both in a multi-area. It reads the units above it through its owners: the child list of
 * its level that holds it, then that list's owner. A unit in no such list has no parent, and every value derived
 * from the parent takes its default.
 *
 * A taxator (forest inventory person) is assigned to a unit by holding it as a child; the unit keeps its place
 * in the tree, the taxator is one more owner.
 */
class Tgis_ForestUnit : public TPropertyGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ForestUnit)

    // --- Virtual slots added by the forest unit, in slot order ---
    virtual Tgis_Dilec* Get_Dilec() const;
    virtual Tgis_LHC* Get_LHC() const;
    virtual Tgis_LS* Get_LS() const;
    virtual Tgis_Oddeleni* Get_Oddeleni() const;
    virtual Tgis_Porost* Get_Porost() const;
    /// 0 here.
    virtual double GetPlocha() const;
    /// 0 here.
    virtual double GetVymera() const;
    /// Nothing here.
    virtual void Set_Porost(Tgis_Porost* stand);
    /// Ignored here.
    virtual void SetPlocha(double area);
    /// Ignored here.
    virtual void SetVymera(double area);
    /// The taxator in force for the unit; here its own.
    virtual Tgis_Taxator* Get_Taxator() const;
    /// Makes `taxator` the unit's own (none drops the own one).
    virtual void Set_Taxator(Tgis_Taxator* taxator);
    /// The level of the assignment in force ("ODD", "DIL", "POR", "PSK"); "?" here.
    virtual std::string GetRurPro() const;
    /// Assigns the taxator when the unit is exactly of class `unitClass` and no taxator is in force for it.
    virtual void AssignTaxatorToClass(Tgis_Taxator* taxator, const kernel::ElementClass& unitClass);

    // --- Overrides ---
    bool GetMultiElement() const override { return true; }
    const kernel::ElementClass* GetMultiElementClass() const override;

    // --- Published accessors ---
    std::int32_t GetBarva() const { return m_barva; }
    void SetBarva(std::int32_t barva) { m_barva = barva; }
    std::int32_t GetZnacka() const { return m_znacka; }
    void SetZnacka(std::int32_t znacka) { m_znacka = znacka; }
    /// The taxator holding the unit as a child; none when unassigned.
    Tgis_Taxator* OwnTaxator() const;
    /// The name of the taxator in force, "-" without one (the editors' and checks' GetTaxator; Get_Taxator gives
    /// the taxator itself).
    std::string GetTaxatorName() const;
    /// The personal number of the taxator in force, 0 without one.
    std::int32_t GetTaxatorPIN() const;

    // --- Keys read through the units above (0, or a blank, without the unit) ---
    std::int32_t KeyLHC() const;
    std::int32_t KeyLHC_Trumo() const;
    std::int32_t KeyLS() const;
    /// The low 16 bits of the compartment number, as the forest plan keeps it.
    std::int32_t KeyOddeleni() const;
    char32_t KeyDilec() const;
    char32_t KeyPorost() const;

    // --- Writes that derived properties accept and ignore ---
    void IgnoreInteger(std::int32_t) {}
    void IgnoreLetter(char32_t) {}
    void IgnoreFloat(double) {}
    void IgnoreText(const std::string&) {}

protected:
    /// Tells the lists and the model that hold the unit that its key (name or number) changed.
    void KeyChanged();

private:
    std::int32_t m_znacka = 0;
    std::int32_t m_barva = 0;
};

/**
 * A unit with a typed child list. The list is a child element found by class on first access and cached, so a
 * loaded tree reconnects by itself. Areas are sums over the children; a taxator assignment clears every own
 * assignment below.
 */
class Tgis_ItemsForestUnit : public Tgis_ForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ItemsForestUnit)

    // --- Virtual slots added by the unit with items, in slot order ---
    /// The class of the child list; none here.
    virtual const kernel::ElementClass* ItemListClass() const;
    /// The class of the children; none here.
    virtual const kernel::ElementClass* ItemClass() const;

    // --- Child list ---
    Tgis_ForestModelCollection* GetItems() const;
    /// Replaces the child list; the old one is freed unless something else holds it.
    void SetItems(Tgis_ForestModelCollection* items);
    bool GetNoItems() const;
    /// Creates the child list when missing.
    Tgis_ForestModelCollection* EnsureItems();
    /// A new child named `name` (unchanged), added to the list; no duplicate check.
    Tgis_ForestUnit* NewItem(const std::string& name);
    /// The first child whose name equals `name` without regard to case; none without a list.
    Tgis_ForestUnit* FindItemByName(const std::string& name) const;
    /// True rebuilds the extents from the children (see the source).
    void SetUpdateAll(bool update);

    // --- Overrides ---
    double GetPlocha() const override;
    double GetVymera() const override;
    void Set_Taxator(Tgis_Taxator* taxator) override;
    void AssignTaxatorToClass(Tgis_Taxator* taxator, const kernel::ElementClass& unitClass) override;

protected:
    /// A new child of ItemClass added to the list.
    Tgis_ForestUnit* NewChild();

private:
    mutable kernel::Ref<Tgis_ForestModelCollection> m_items;
};

/** A unit keyed by an integer number: its name is the number's decimal text. */
class Tgis_CisloForestUnit : public Tgis_ItemsForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_CisloForestUnit)

    std::string GetName() const override { return std::to_string(m_cislo); }
    /// Sets the number when the text is an integer; any other text is ignored.
    void SetName(const std::string& name) override;
    bool StoreName() const override { return false; }

    /// A new child numbered `cislo`, added to the list.
    Tgis_ForestUnit* NewItemByCislo(std::int32_t cislo);
    /// The first child in list order that is a numbered unit with that number; none without.
    Tgis_CisloForestUnit* FindItemByCislo(std::int32_t cislo) const;

    std::int32_t GetCislo() const { return m_cislo; }
    void SetCislo(std::int32_t cislo);

private:
    std::int32_t m_cislo = 0;
};

/** A storey: registered and storable; nothing places it in the tree yet. */
class Tgis_Etaz : public Tgis_ForestUnit
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Etaz)
};

namespace mapmodels {

/// The first character of the unit's name; a blank without a unit.
char32_t KeyLetter(const TElement* unit);
/// The character as UTF-8 text.
std::string LetterText(char32_t letter);
/// The number of a numbered unit; 0 without one.
std::int32_t NumberOf(const Tgis_CisloForestUnit* unit);

} // namespace mapmodels
