#include "shell/thematicmaps/ThematicLegend.h"

#include "layers/TSHPFileElement.h"
#include "mapdoc/thematic/TThematicMaps.h"

#include <charconv>
#include <map>

namespace thematicmaps {

namespace {

/// A published whole-number property of the element; `fallback` when it has none or it is no number.
std::int32_t NumberOf(TElement& element, const char* name, std::int32_t fallback)
{
    if (!element.HasPropertyByName(name))
        return fallback;
    const std::string text = element.GetPropertyStringByName(name);
    std::int32_t value = fallback;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

/// The objects that carry a colour number among the layer's data: the entities it holds (a layer's data entity, a
/// layer read from files with its collections) are walked `depth` levels down.
void CollectObjects(TEntity& entity, int depth, std::vector<TElement*>& objects)
{
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        TElement* child = entity.Get(i);
        if (!child)
            continue;
        if (child->HasPropertyByName("Barva"))
            objects.push_back(child);
        else if (auto* inner = dynamic_cast<TEntity*>(child); inner && depth > 0)
            CollectObjects(*inner, depth - 1, objects);
    }
}

/**
 * The colour number the map draws the object in: its own for the objects a Dunel or a forest interpret draws by
 * it. A shapefile element read without being handed over as a Dunel element (the stand map's lines) carries the
 * colour it would get as one, but no interpret draws it by that: the map draws its geometry as a plain line, black.
 */
std::int32_t DrawnColour(TElement& object)
{
    if (object.Is<TSHPFileElement>())
        return kPlainGeometryColour;
    return NumberOf(object, "Barva", 0);
}

} // namespace

std::vector<LegendRow> ThematicLegend(const TThematicMap& map)
{
    std::vector<LegendRow> rows;
    for (int i = 0; i < map.ElementsCount(); ++i)
    {
        auto* layer = dynamic_cast<TThematicLayer*>(map.Get(i));
        if (!layer || layer->GetSwitchedOff() || layer->GetAsText())
            continue;
        std::vector<TElement*> objects;
        CollectObjects(*layer, 3, objects);
        std::map<std::int32_t, LegendRow> ageClasses;
        std::map<std::int32_t, LegendRow> colours;
        for (TElement* object : objects)
        {
            const std::int32_t colour = DrawnColour(*object);
            if (colour == 0)
                continue;
            // Age class 0 is the stand's class before its storeys were read: no class a map colours by.
            if (const std::int32_t ageClass = NumberOf(*object, "VEK_ST", 0); ageClass > 0)
                ageClasses.try_emplace(ageClass, LegendRow{"Věkový stupeň " + std::to_string(ageClass), colour,
                                                           layer->GetName()});
            else
                colours.try_emplace(colour, LegendRow{layer->GetName() + ", barva " + std::to_string(colour), colour,
                                                      layer->GetName()});
        }
        for (const auto& [value, row] : ageClasses)
            rows.push_back(row);
        // A layer drawn in one colour needs no number beside its name.
        if (colours.size() == 1)
            colours.begin()->second.caption = layer->GetName();
        for (const auto& [value, row] : colours)
            rows.push_back(row);
    }
    return rows;
}

} // namespace thematicmaps
