#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

class TEntity;
class Tgis_Katastr;
class Tgis_Majitel;
class Tgis_Majitele;
class Tgis_ParcelModel;
class Tgis_ParcelaCast;

/**
 * Merges a second parcel model (`ParcelModel1`) into the tool's input: cadastral areas, parcels, parts, groups and
 * owners. A part goes into the target parcel's part that holds its reference point, else into a new part that
 * shares its geometry; its dynamic property set stays shared too. Owners are adopted into the owner list found
 * beside the target in the project data ("DATA"). `SKPOnly` files the parts under the negated group numbers, so the
 * joined groups stay apart from the target's own; `ForestOnly` takes only parts of groups linked to the forest map.
 */
class TJoinParcelModel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TJoinParcelModel)
public:
    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    // --- Published accessors ---
    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);
    Tgis_ParcelModel* GetParcelModel1() const { return m_source.Get(); }
    void SetParcelModel1(Tgis_ParcelModel* model) { m_source = model; }
    Tgis_Majitele* GetMajitele() const { return m_owners.Get(); }
    void SetMajitele(Tgis_Majitele* owners) { m_owners = owners; }
    bool GetForestOnly() const { return m_forestOnly; }
    void SetForestOnly(bool flag) { m_forestOnly = flag; }
    bool GetSKPOnly() const { return m_skpOnly; }
    void SetSKPOnly(bool flag) { m_skpOnly = flag; }

protected:
    /// The owner list's copy of the owner; none without an owner list.
    Tgis_Majitel* Adopt(Tgis_Majitel* owner) const;

private:
    void JoinKatastr(Tgis_Katastr& target, Tgis_Katastr& source);

    kernel::Ref<Tgis_ParcelModel> m_source;
    kernel::Ref<Tgis_Majitele> m_owners;
    bool m_forestOnly = false;
    bool m_skpOnly = false;
};

/**
 * Copies the selected parcel parts (`Select`), with their parcels, groups, cadastral areas and owners, into the
 * tool's input. Parcels, groups and areas that the target holds already are reused; new parts share the geometry
 * and the dynamic property set of the selected ones and are added to `PARAreas`. Copying a part into the model it
 * comes from stops the run.
 */
class TDuplicateParcelModelForSelect : public TJoinParcelModel
{
public:
    QUORDA_ELEMENT_CLASS(TDuplicateParcelModelForSelect)
public:
    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    TElement* GetSelect() const { return m_select.Get(); }
    void SetSelect(TElement* select) { m_select = select; }
    TElement* GetPARAreas() const { return m_parAreas.Get(); }
    void SetPARAreas(TElement* areas) { m_parAreas = areas; }

private:
    /// Copies one part; false when the part comes from the target itself.
    bool Duplicate(Tgis_ParcelModel& target, Tgis_ParcelaCast& source);

    kernel::Ref<TElement> m_select;
    kernel::Ref<TElement> m_parAreas;
};
