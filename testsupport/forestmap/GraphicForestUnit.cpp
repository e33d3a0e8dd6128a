/*
 * Lays out a list of stands as graphic units whose rectangles tile the plane, reads such a list
 * from table rows, and generates map layers of varied objects. BuildGraphicUnit cuts the list into
 * runs of one compartment, sorts each run into sub-compartment rows and hands it to a Tiler, whose
 * cursor carries the free position on to the next compartment. Finish comes last, because the
 * forest unit's outline needs the extent gathered from the compartments. Rur98Stands yields its
 * list in the form BuildGraphicUnit takes.
 */
#include "testsupport/forestmap/GraphicForestUnit.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <algorithm>
#include <map>
#include <numbers>
#include <utility>

namespace testsupport {

// Each edge adds its starting corner and the points before the next corner, so no corner is
// repeated and the first vertex is not added again at the end. The count is rounded down to a
// multiple of four: 10 gives perEdge 2 and 8 vertices.
TAreaElement* RectangleOutline(double x, double y, double width, double height, int vertices)
{
    auto* area = kernel::NewElement<TAreaElement>();
    const int perEdge = std::max(1, vertices / 4);
    const double across = width / perEdge;
    const double up = height / perEdge;
    for (int i = 0; i < perEdge; ++i)
        area->AddXY(x, y + i * up);
    for (int i = 0; i < perEdge; ++i)
        area->AddXY(x + i * across, y + height);
    for (int i = 0; i < perEdge; ++i)
        area->AddXY(x + width, y + height - i * up);
    for (int i = 0; i < perEdge; ++i)
        area->AddXY(x + width - i * across, y);
    area->RecalculateRect();
    return area;
}

namespace {

/// The group names of a stand without repeats, in order.
std::vector<std::string> DistinctGroups(const GraphicStand& stand)
{
    std::vector<std::string> names;
    for (const std::string& name : stand.groups)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

/// The sub-compartment rows of one compartment: each DIL with its stands, in order of first appearance.
using Rows = std::vector<std::pair<std::string, std::vector<const GraphicStand*>>>;

class Tiler
{
public:
    Tiler(Tgis_ForestModel& model, const GraphicUnitLayout& layout) : m_model(model), m_layout(layout) {}

    void Compartment(int odd, const Rows& rows)
    {
        // A slot is one group, or a stand without groups. At size 100, a two-group stand and a
        // groupless one make 3 slots and a width of 300; another row holding a single group then
        // gives it a share of 300.
        int widest = 1;
        for (const auto& row : rows)
        {
            int slots = 0;
            for (const GraphicStand* stand : row.second)
                slots += std::max<int>(1, static_cast<int>(DistinctGroups(*stand).size()));
            widest = std::max(widest, slots);
        }
        const double size = m_layout.groupSize;
        const double width = widest * size;
        const double height = std::max<std::size_t>(1, rows.size()) * size;
        // Wrapping before placing puts the new row below the tallest compartment of the previous
        // one; m_rowHeight must be added to m_y before it is reset.
        if (m_inRow == m_layout.compartmentsPerRow)
        {
            m_x = m_layout.west;
            m_y += m_rowHeight;
            m_rowHeight = 0;
            m_inRow = 0;
        }
        const double left = m_x;
        const double top = m_y;
        // Cursor and extent move before the left-out check, so a compartment left out leaves a gap
        // of its own size and still counts towards the forest unit's outline.
        m_x += width;
        m_rowHeight = std::max(m_rowHeight, height);
        ++m_inRow;
        m_east = std::max(m_east, m_x);
        m_south = std::max(m_south, m_y + m_rowHeight);
        if (m_layout.compartmentsLeftOut.count(odd) != 0)
            return;
        double y = top;
        for (const auto& [dil, stands] : rows)
        {
            int slots = 0;
            for (const GraphicStand* stand : stands)
                slots += std::max<int>(1, static_cast<int>(DistinctGroups(*stand).size()));
            const double share = width / std::max(1, slots);
            double x = left;
            for (const GraphicStand* stand : stands)
            {
                const double standLeft = x;
                const std::vector<std::string> groups = DistinctGroups(*stand);
                const std::string prefix = std::to_string(odd) + dil + stand->por + " ";
                for (const std::string& name : groups)
                {
                    Tgis_PorostniSkupina* group =
                        m_model.FindOrCreateSkupinaPath(m_layout.lhc, m_layout.district, odd, dil, stand->por, name);
                    // The group exists in the model either way, and x advances regardless, so its
                    // neighbours keep their places.
                    if (m_layout.groupsWithoutGeometry.count(prefix + name) == 0)
                        group->SetGeometry(RectangleOutline(x, y, share, size, m_layout.vertices));
                    x += share;
                }
                if (groups.empty())
                    x += share;
                Tgis_Porost* porost =
                    m_model.FindOrCreatePorostPath(m_layout.lhc, m_layout.district, odd, dil, stand->por);
                porost->SetGeometry(RectangleOutline(standLeft, y, x - standLeft, size, m_layout.vertices));
            }
            // Only the DIL is passed, so this relies on the compartment the path calls above made
            // current, as does GetActualOddeleni below.
            if (Tgis_Dilec* dilec = m_model.FindOrCreateDilec(dil))
                dilec->SetGeometry(RectangleOutline(left, y, width, size, m_layout.vertices));
            y += size;
        }
        if (Tgis_Oddeleni* compartment = m_model.GetActualOddeleni())
            compartment->SetGeometry(RectangleOutline(left, top, width, height, m_layout.vertices));
    }

    void Finish()
    {
        // With no compartments the extent is zero and the outline falls back to one group square.
        const double width = std::max(m_east - m_layout.west, m_layout.groupSize);
        const double height = std::max(m_south - m_layout.north, m_layout.groupSize);
        m_model.FindOrCreateLHC(m_layout.lhc)
            ->SetGeometry(RectangleOutline(m_layout.west, m_layout.north, width, height, m_layout.vertices));
    }

private:
    Tgis_ForestModel& m_model;
    // Has to stay declared ahead of the members below, whose initialisers read it; being a
    // reference, it also needs the layout to outlive the Tiler.
    const GraphicUnitLayout& m_layout;
    double m_x = m_layout.west;
    double m_y = m_layout.north;
    double m_rowHeight = 0;
    double m_east = m_layout.west;
    double m_south = m_layout.north;
    int m_inRow = 0;
};

} // namespace

void BuildGraphicUnit(Tgis_ForestModel& model, const std::vector<GraphicStand>& stands, const GraphicUnitLayout& layout)
{
    model.FindOrCreateLHC(layout.lhc);
    Tiler tiler(model, layout);
    for (std::size_t first = 0; first < stands.size();)
    {
        const int odd = stands[first].odd;
        Rows rows;
        // The run ends at the first different number, so a compartment returning later in the list
        // would be tiled again at a new place.
        std::size_t next = first;
        for (; next < stands.size() && stands[next].odd == odd; ++next)
        {
            // Sub-compartments may be interleaved within the run: DILs a, b, a give row a two
            // stands and row b one.
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const auto& entry) { return entry.first == stands[next].dil; });
            if (row == rows.end())
                rows.push_back({stands[next].dil, {&stands[next]}});
            else
                row->second.push_back(&stands[next]);
        }
        tiler.Compartment(odd, rows);
        first = next;
    }
    tiler.Finish();
}

std::vector<GraphicStand> Rur98Stands(Rur98SetBuilder& builder)
{
    // VAZBA holds the parent row's ID, so the tables are read from compartments down to stands,
    // each step looking up the one before.
    std::map<std::string, std::string> compartmentOfId;
    for (const Rur98Row& row : builder.Rows("ODDELENI"))
        compartmentOfId[row.at("ID")] = row.at("ODD");
    std::map<std::string, std::pair<std::string, std::string>> subCompartmentOfId;
    for (const Rur98Row& row : builder.Rows("DILEC"))
        subCompartmentOfId[row.at("ID")] = {compartmentOfId[row.at("VAZBA")], row.at("DIL")};

    std::vector<GraphicStand> stands;
    std::map<std::string, std::size_t> standOfId;
    for (const Rur98Row& row : builder.Rows("POROST"))
    {
        const auto& [odd, dil] = subCompartmentOfId[row.at("VAZBA")];
        // Taken before push_back, the size is the new stand's index, which stays valid when the
        // vector reallocates.
        standOfId[row.at("ID")] = stands.size();
        stands.push_back({std::stoi(odd), dil, row.at("POR"), {}});
    }
    // Rows whose VAZBA matches no stand are skipped. Repeated names are kept here; DistinctGroups
    // drops them during layout.
    for (const auto& [table, column] :
         {std::pair<const char*, const char*>{"PS", "PSK"}, {"BEZLESI", "BZL"}, {"JINE_POZ", "JP"}, {"OST_POZ", "OST"}})
        for (const Rur98Row& row : builder.Rows(table))
            if (const auto stand = standOfId.find(row.at("VAZBA")); stand != standOfId.end())
                stands[stand->second].groups.push_back(row.at(column));
    return stands;
}

namespace {

TOwnerEntity* Layer(TOwnerEntity& layers, const std::string& name)
{
    auto* layer = kernel::NewElement<TOwnerEntity>();
    layer->SetName(name);
    layers.AddElement(layer);
    return layer;
}

} // namespace

TOwnerEntity* GeneratedMapLayers(double west, double north, double width, double height, int count)
{
    auto* layers = kernel::NewElement<TOwnerEntity>();
    layers->SetName("Layers");
    TOwnerEntity* points = Layer(*layers, "body");
    TOwnerEntity* lines = Layer(*layers, "@linie");
    TOwnerEntity* areas = Layer(*layers, "plochy");
    TOwnerEntity* texts = Layer(*layers, "texty");
    const int across = std::max(1, count);
    for (int i = 0; i < count; ++i)
    {
        // With width 100 and count 4 the x offsets are 0, 25, 50 and 75, while y cycles through
        // seven levels. Only these anchors stay inside the rectangle: a line can reach 50 past its
        // anchor in x, an area 49.
        const double x = west + width * i / across;
        const double y = north + height * (i % 7) / 7;
        // Multiples of 60 degrees in radians, from -240 to 240, so negative angles and ones beyond
        // a half turn occur.
        const double angle = (i % 9 - 4) * std::numbers::pi / 3;

        auto* pointGeometry = kernel::NewElement<TPointElement>();
        pointGeometry->SetMinX(x);
        pointGeometry->SetMinY(y);
        auto* point = kernel::NewElement<TDunelPointElement>();
        point->SetGeometry(pointGeometry);
        point->SetDruh(1 + i % 5);
        point->SetBarva(1 + i % 15);
        point->SetZnacka(100 + i % 20);
        point->SetAngle(angle);
        points->AddElement(point);

        auto* polyline = kernel::NewElement<TPolyLineElement>();
        // Two to six vertices in a zigzag: i = 3 gives five, with y offsets 0, 5, 0, 5, 0.
        for (int v = 0; v < 2 + i % 5; ++v)
            polyline->AddXY(x + v * 10, y + (v % 2) * 5);
        polyline->RecalculateRect();
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(polyline);
        line->SetDruh(1 + i % 12);
        line->SetBarva(1 + i % 15);
        lines->AddElement(line);

        auto* area = kernel::NewElement<TDunelAreaElement>();
        area->SetGeometry(RectangleOutline(x, y, 20 + i % 30, 20));
        area->SetDruh(1 + i % 8);
        area->SetBarva(1 + i % 15);
        areas->AddElement(area);

        auto* textGeometry = kernel::NewElement<TTextElement>();
        // Every third text, starting with the first, carries an ampersand, angle brackets and an
        // accented letter, which output in a markup format has to escape or encode.
        textGeometry->SetText("Text " + std::to_string(i) + (i % 3 == 0 ? " & <hájovna>" : ""));
        textGeometry->SetMinX(x);
        textGeometry->SetMinY(y);
        auto* text = kernel::NewElement<TDunelTextElement>();
        text->SetGeometry(textGeometry);
        text->SetDirection(angle);
        text->SetDruh(1 + i % 4);
        texts->AddElement(text);
    }
    return layers;
}

} // namespace testsupport
