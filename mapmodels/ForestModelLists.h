#pragma once

#include "kernel/TOwnerEntity.h"
#include "mapmodels/FirstMatchIndex.h"

#include <cstdint>
#include <string>

class Tgis_CisloForestUnit;
class Tgis_ForestUnit;

/**
 * A child list of the forest tree. Each subclass reports its fixed name and ignores name writes. The children are
 * found by number and by name through an index that answers what a scan of the list in order would, so that
 * addressing stays cheap on lists of many thousand units; a unit whose key changes tells its lists.
 */
class Tgis_ForestModelCollection : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_ForestModelCollection)

    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }
    void AddElement(TElement* element) override;
    void RemoveElement(TElement* element) override;

    /// The element at the index; none outside the list.
    TElement* GetItem(int index) const;
    /// The first child in list order that is a numbered unit with the number; none when missing.
    Tgis_CisloForestUnit* FindByCislo(std::int32_t cislo);
    /// The first child in list order whose name equals the text without regard to case; none when missing.
    Tgis_ForestUnit* FindByName(const std::string& name);
    /// A child of the list has a new number or name.
    void UnitKeyChanged(Tgis_ForestUnit* unit);

private:
    void EnsureIndex();
    void File(TElement* element);

    mapmodels::FirstMatchIndex<std::int32_t> m_byCislo;
    mapmodels::FirstMatchIndex<std::string> m_byName;
    mapmodels::ListFollower m_follower;
};

/** The districts of an LHC ("LS"). */
class Tgis_LSCollection : public Tgis_ForestModelCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_LSCollection)
    std::string GetName() const override { return "LS"; }
};

/** The compartments of a district ("Oddeleni"). */
class Tgis_OddeleniCollection : public Tgis_ForestModelCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_OddeleniCollection)
    std::string GetName() const override { return "Oddeleni"; }
};

/** The sub-compartments of a compartment ("Dilce"). */
class Tgis_DilecCollection : public Tgis_ForestModelCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_DilecCollection)
    std::string GetName() const override { return "Dilce"; }
};

/** The stands of a sub-compartment ("Porosty"). */
class Tgis_PorostCollection : public Tgis_ForestModelCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_PorostCollection)
    std::string GetName() const override { return "Porosty"; }
};

/** The stand groups of a stand ("Skupiny"). */
class Tgis_PorostniSkupinaCollection : public Tgis_ForestModelCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_PorostniSkupinaCollection)
    std::string GetName() const override { return "Skupiny"; }
};

/** The felling areas of a stand group ("TEZ"). */
class Tgis_TezbaCollection : public Tgis_ForestModelCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_TezbaCollection)
    std::string GetName() const override { return "TEZ"; }
};

/** The user areas of a stand group ("USER"). */
class Tgis_UserCollection : public Tgis_ForestModelCollection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_UserCollection)
    std::string GetName() const override { return "USER"; }
};
