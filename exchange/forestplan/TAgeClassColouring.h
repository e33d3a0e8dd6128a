#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TLesniCelek;
class TOddeleni;
class TPorostniSkupina;
class Tgis_ForestModel;

/// The `Error` codes of the colouring by age classes (scripts compare them with 0).
enum TAgeClassColouringError : std::int32_t
{
    acc_OK = 0,          ///< every stand group with data was coloured
    acc_NotColoured = 1, ///< no stand map, no data in the folder, or data that cannot be read (all or part): said in
                         ///< a box
};

/**
 * Colours the stand groups of a stand map (`ForestModel`) by the age of their storeys in the descriptive data of
 * the same forest unit (the folder `RURDirectory`, read by a forest unit of its own, so that the unit the user has
 * open stays where it is): each group the data reach takes the colour of its age decade and its age class
 * (VEK_ST) by the rules the forest-plan reader colours groups with, and is filled whole (symbol 1), so that the
 * map reads as a map of age classes. Groups the data do not reach keep their colours. `Coloured` counts the groups
 * coloured. Data that cannot be read (a table that does not open, a value the files cannot hold) are said in a box
 * and answer `Error` 1; the groups coloured before stay coloured and counted.
 */
class TAgeClassColouring : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAgeClassColouring)

    void DoIt() override;

    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);
    const std::string& GetRURDirectory() const { return m_rurDirectory; }
    void SetRURDirectory(const std::string& folder) { m_rurDirectory = folder; }
    std::int32_t GetColoured() const { return m_coloured; }

private:
    void Colour(TLesniCelek& unit, Tgis_ForestModel& model);
    void ColourCompartment(Tgis_ForestModel& model, TOddeleni& compartment);
    void ColourGroup(Tgis_ForestModel& model, TPorostniSkupina& group);

    kernel::Ref<Tgis_ForestModel> m_forestModel;
    std::string m_rurDirectory;
    std::int32_t m_coloured = 0;
};
