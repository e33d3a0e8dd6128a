#pragma once

#include <array>
#include <string>
#include <vector>

class TElement;
class Tgis_ForestModel;
class Tgis_ParcelModel;

/**
 * What the unit finder does with the models, apart from its window: the cascading lists of unit names, the target
 * that the boxes of a page address, and the labels of the unit under the mouse. Every choice moves the model's
 * current units through its published path properties, exactly as a script writing them would, so the lists
 * always show the children of what the model holds as current.
 *
 * A box text that is no number addresses no unit (−1; 0 for a cadastral area), so no target is found.
 */
namespace mapmodels::finder {

using Names = std::vector<std::string>;

/// The number a box holds; `fallback` for a text that is no whole number.
int NumberOr(const std::string& text, int fallback);

// --- Page "LHC" ---

/// The names (numbers) of the model's LHCs in order.
Names LhcNames(Tgis_ForestModel& model);

struct LhcChoice
{
    Names districts;
    Names compartments; ///< the compartments of every district of the LHC, district by district
};

/// Makes the LHC of the number current and lists its districts and all their compartments.
LhcChoice ChooseLhc(Tgis_ForestModel& model, const std::string& lhc);
/// Makes the district current and lists its compartments.
Names ChooseDistrict(Tgis_ForestModel& model, const std::string& district);
/// Makes the compartment current (through the district box, −1 for any district) and lists its
/// sub-compartments.
Names ChooseCompartment(Tgis_ForestModel& model, const std::string& district, const std::string& compartment);
Names ChooseSubCompartment(Tgis_ForestModel& model, const std::string& subCompartment);
Names ChooseStand(Tgis_ForestModel& model, const std::string& stand);

/// The texts of the six boxes of page "LHC", top down.
struct ForestPath
{
    std::string lhc, district, compartment, subCompartment, stand, group;
};

/// Addresses the path in the model and answers its deepest current unit; none when nothing is addressed.
TElement* ForestTarget(Tgis_ForestModel& model, const ForestPath& path);

/// The texts of "LHC", "LS", "Oddeleni", "Dilec", "Porost" and "Skupina" of a unit; all "?" without one.
std::array<std::string, 6> ForestLabels(TElement* unit);

// --- Page "Parcely" ---

struct AreaNames
{
    Names numbers;
    Names titles; ///< item by item the areas' Nazev, "?" for a nameless one
};

AreaNames CadastralAreaNames(Tgis_ParcelModel& model);

struct AreaChoice
{
    Names groups;
    Names parcels;
};

/// Makes the area of the number current (0 for a text that is no number) and lists its groups and parcels.
AreaChoice ChooseCadastralArea(Tgis_ParcelModel& model, const std::string& area);
/// Makes the group current and lists its whole parcels, then the parcels of its single parts.
Names ChooseParcelGroup(Tgis_ParcelModel& model, const std::string& group);

/// Addresses area, group and (when given) parcel and answers the current parcel, else group, else area.
TElement* ParcelTarget(Tgis_ParcelModel& model, const std::string& area, const std::string& group,
                       const std::string& parcel);

/// "KU_KOD", "Skupar_Cis" and the name of a part; the name and Nazev of an area (and an empty parcel); "?"
/// three times for nothing.
std::array<std::string, 3> ParcelLabels(TElement* found);

// --- Showing a target ---

/// The graphic window's two ways of showing an element.
class UnitView
{
public:
    virtual ~UnitView() = default;
    /// Fits the view to the element.
    virtual void Project(TElement* element) = 0;
    /// Draws the element highlighted.
    virtual void Highlight(TElement* element) = 0;
};

/// Fits (unless only highlighting) and highlights the target; a cadastral area without geometry of its own is
/// highlighted through its parcel list. Nothing happens without a target.
void ShowTarget(TElement* target, bool highlightOnly, UnitView& view);

} // namespace mapmodels::finder
