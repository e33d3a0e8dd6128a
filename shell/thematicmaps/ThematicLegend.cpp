#include "shell/thematicmaps/ThematicLegend.h"

#include "layers/TSHPFileElement.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "mapdoc/thematic/TThematicMaps.h"

#include "graphics/ColorNumbers.h"
#include "kernel/CzechCollation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <utility>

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
    // An area of symbol 0 is not filled, so nothing of its colour is drawn: parcels read from the land register
    // are drawn by the layer of their boundaries, and a row in the parcels' own colour would name a colour the
    // map does not show.
    if (auto* placed = dynamic_cast<TGeometryElement*>(&object);
        placed && dynamic_cast<TAreaElement*>(placed->GetGeometry()))
    {
        // A collection that sets one symbol for its objects draws them by that.
        const auto* collection =
            dynamic_cast<TGeometryElementCollection*>(object.FindOwnerClass(TGeometryElementCollection::StaticClass()));
        const std::int32_t symbol = collection && collection->GetUseSymbol() ? collection->GetSymbol()
                                                                            : NumberOf(object, "Znacka", 1);
        if (symbol == 0)
            return 0;
    }
    return NumberOf(object, "Barva", 0);
}

/// The entity of the project's data the map's layer draws (bound as its first child); null while it is unbound.
const TRectEntity* DrawnData(const TThematicLayer& layer)
{
    return layer.ElementsCount() > 0 ? dynamic_cast<const TRectEntity*>(layer.Get(0)) : nullptr;
}

/// Whether the layer draws areas filled in the plain colour over all of `below`'s extent: a collection of areas
/// whose objects carry no colour of their own (none, or 0) (the stand map's outlines of stands, compartments and the unit), whose
/// extent holds the other's to a hundredth of its size.
bool HidesWithPlainAreas(const TThematicLayer& layer, const TRectEntity& below)
{
    const TRectEntity* data = DrawnData(layer);
    if (!data || !data->Is<TAreaCollection>() || data->ElementsCount() == 0)
        return false;
    TElement* first = data->Get(0);
    if (!first || NumberOf(*first, "Barva", 0) != 0)
        return false;
    const double slack = 0.01 * std::max(below.GetMaxX() - below.GetMinX(), below.GetMaxY() - below.GetMinY());
    return data->GetMinX() <= below.GetMinX() + slack && data->GetMinY() <= below.GetMinY() + slack &&
           data->GetMaxX() >= below.GetMaxX() - slack && data->GetMaxY() >= below.GetMaxY() - slack;
}

/// Whether a layer drawn later in the map covers the layer at `index` with plain areas: the map does not show its
/// colours, so its legend does not list them.
bool HiddenByLaterLayer(const TThematicMap& map, int index)
{
    const auto* layer = dynamic_cast<const TThematicLayer*>(map.Get(index));
    const TRectEntity* data = layer ? DrawnData(*layer) : nullptr;
    if (!data || data->ElementsCount() == 0)
        return false;
    for (int i = index + 1; i < map.ElementsCount(); ++i)
        if (auto* later = dynamic_cast<const TThematicLayer*>(map.Get(i));
            later && !later->GetSwitchedOff() && !later->GetAsText() && HidesWithPlainAreas(*later, *data))
            return true;
    return false;
}

/// What a reader calls a colour: its hue in words, lighter or darker where it is ("světle zelená"). A legend row of
/// a layer that carries several colours and no class names its colour so, never by the colour's number.
std::string ColourInWords(std::int32_t colour)
{
    std::int32_t windows = 0;
    try
    {
        windows = DejBarvicku(colour);
    }
    catch (const std::exception&)
    {
        return "barva mimo paletu";
    }
    const int r = graphics::RedOf(windows), g = graphics::GreenOf(windows), b = graphics::BlueOf(windows);
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    const int lightness = (high + low) / 2;
    if (high - low < 24)
        return lightness < 48 ? "černá" : lightness > 224 ? "bílá" : lightness < 128 ? "tmavě šedá" : "šedá";
    double hue = 0;
    const double span = high - low;
    if (high == r)
        hue = 60.0 * std::fmod((g - b) / span + 6.0, 6.0);
    else if (high == g)
        hue = 60.0 * ((b - r) / span + 2.0);
    else
        hue = 60.0 * ((r - g) / span + 4.0);
    const char* name = hue < 15    ? "červená"
                       : hue < 40  ? "oranžová"
                       : hue < 70  ? "žlutá"
                       : hue < 160 ? "zelená"
                       : hue < 195 ? "tyrkysová"
                       : hue < 255 ? "modrá"
                       : hue < 290 ? "fialová"
                       : hue < 340 ? "purpurová"
                                   : "červená";
    const std::string shade = lightness < 90 ? "tmavě " : lightness > 140 ? "světle " : "";
    return shade + name;
}

/// "Věkové stupně 3-4", or "Věkový stupeň 3" for a colour only one class of the map has.
std::string AgeClassCaption(std::int32_t low, std::int32_t high)
{
    if (low == high)
        return "Věkový stupeň " + std::to_string(low);
    return "Věkové stupně " + std::to_string(low) + "-" + std::to_string(high);
}

} // namespace

std::string LayerCaption(const TThematicLayer& layer)
{
    if (!layer.GetComment().empty())
        return layer.GetComment();
    std::string caption = layer.GetName();
    // An imported layer keeps its file's name: the file's kind is no part of what the layer shows.
    for (const char* extension : {".shp", ".dbf", ".dxf", ".dgn", ".vfk", ".vgi", ".xml"})
        if (const std::size_t length = std::char_traits<char>::length(extension);
            caption.size() > length && kernel::SameText(caption.substr(caption.size() - length), extension))
        {
            caption.erase(caption.size() - length);
            break;
        }
    std::replace(caption.begin(), caption.end(), '_', ' ');
    return caption;
}

std::vector<LegendRow> ThematicLegend(const TThematicMap& map)
{
    std::vector<LegendRow> rows;
    for (int i = 0; i < map.ElementsCount(); ++i)
    {
        auto* layer = dynamic_cast<TThematicLayer*>(map.Get(i));
        if (!layer || layer->GetSwitchedOff() || layer->GetAsText() || HiddenByLaterLayer(map, i))
            continue;
        std::vector<TElement*> objects;
        CollectObjects(*layer, 3, objects);
        // The age classes of each colour (the map colours pairs of classes alike: one row names the pair), and
        // the colours of the objects without an age class, each with whether such an object carries one at all.
        struct AgeRange
        {
            std::int32_t low = 0;
            std::int32_t high = 0;
        };
        std::map<std::int32_t, AgeRange> ageClasses;
        std::map<std::int32_t, bool> otherColours;
        std::vector<std::int32_t> otherOrder;
        for (TElement* object : objects)
        {
            const std::int32_t colour = DrawnColour(*object);
            if (colour == 0)
                continue;
            // Age class 0 is the class of a stand group without storeys or before its storeys were read.
            if (const std::int32_t ageClass = NumberOf(*object, "VEK_ST", 0); ageClass > 0)
            {
                auto [range, fresh] = ageClasses.try_emplace(colour, AgeRange{ageClass, ageClass});
                range->second.low = std::min(range->second.low, ageClass);
                range->second.high = std::max(range->second.high, ageClass);
            }
            else if (otherColours.try_emplace(colour, object->HasPropertyByName("VEK_ST")).second)
                otherOrder.push_back(colour);
        }
        const std::string caption = LayerCaption(*layer);
        std::vector<std::pair<AgeRange, std::int32_t>> byAge;
        for (const auto& [colour, range] : ageClasses)
            byAge.emplace_back(range, colour);
        std::sort(byAge.begin(), byAge.end(),
                  [](const auto& a, const auto& b) { return a.first.low < b.first.low; });
        for (const auto& [range, colour] : byAge)
            rows.push_back(LegendRow{AgeClassCaption(range.low, range.high), colour, layer->GetName()});
        // The rest of a layer coloured by age classes has none: bare land and stand groups without storeys. A
        // layer drawn in one colour is named by its caption; several colours of a layer without classes are told
        // apart by their colours' names.
        std::vector<std::string> used;
        for (const std::int32_t colour : otherOrder)
        {
            std::string text;
            if (!ageClasses.empty() && otherColours[colour])
                text = "Holina, bez etáží";
            else if (otherOrder.size() == 1)
                text = caption;
            else
                text = caption + " – " + ColourInWords(colour);
            const std::string base = text;
            for (int n = 2; std::find(used.begin(), used.end(), text) != used.end(); ++n)
                text = base + " " + std::to_string(n);
            used.push_back(text);
            rows.push_back(LegendRow{text, colour, layer->GetName()});
        }
    }
    return rows;
}

} // namespace thematicmaps
