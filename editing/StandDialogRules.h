#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** The rules of the stand attribute dialog that need no window: age classes, colourings and category lists. */
namespace editing::stand {

/// The number formed by the digits that follow any leading blanks of a stand-group name ("12a" 12, " 7" 7); 0
/// when none follow.
std::int32_t LeadingNumber(const std::string& name);

/// The non-forest threshold typed in the dialog; 100 when the text is no number.
std::int32_t ThresholdOf(const std::string& text);

/// The age class of a group name: above the threshold the group is non-forest land (age class 0).
struct AgeClass
{
    std::int32_t ageClass = 0;
    bool nonForest = false;
};
AgeClass AgeClassOf(const std::string& groupName, std::int32_t threshold);

/// The brush of the Ifer hatch sample.
enum class IferBrush
{
    none,
    diagonalCross,
    forwardDiagonal,
    backwardDiagonal,
    cross,
};

/// What the Ifer colouring shows for a group name.
struct IferLook
{
    std::int32_t color = 15;
    std::int32_t hatch = 1;
    std::int32_t ageClass = 0;
    IferBrush brush = IferBrush::none;
};

/// The Ifer colouring: age classes 1 to 5 (the first digit of the group's number, when it does not exceed the
/// threshold) take the colour that the stand's position in `porostList` picks from `colors` (13 when the stand
/// is empty or not listed); classes 2 to 5 also take a hatch of `hatches` and a brush. Entries past a list's end
/// read 0.
IferLook IferLookOf(const std::string& groupName, std::int32_t threshold, const std::string& stand,
                    const std::string& porostList, const std::vector<std::int32_t>& colors,
                    const std::vector<std::int32_t>& hatches);

/// The entry at `index`; 0 outside the list.
std::int32_t EntryAt(const std::vector<std::int32_t>& list, std::int32_t index);

/// The comma-separated codes of a category list, trimmed, without empty ones.
std::vector<std::string> CategoryCodes(const std::string& kats);
/// Appends "," + code (the code alone to an empty list) unless the text already contains it.
std::string WithCategory(const std::string& kats, const std::string& code);
/// The list with `code` moved to the front; unchanged when it holds one code or not this one.
std::string WithCategoryFirst(const std::string& kats, const std::string& code);
/// Whether every code of the list is among `known`.
bool AllCategoriesKnown(const std::string& kats, const std::vector<std::string>& known);

/// A whole number written alone (blanks around allowed); nothing for any other text.
std::optional<std::int32_t> WholeNumber(const std::string& text);

/// The control that Enter moves to from `current` in a cursor-movement list (after the last one: the first);
/// empty when the list is empty, and the first when `current` is not listed.
std::string NextInList(const std::vector<std::string>& list, const std::string& current);

} // namespace editing::stand
