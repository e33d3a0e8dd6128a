/*
 * Turns area, line and point geometries into indented XML lines through the inherited saver. The
 * two outline methods open the DTD element and hand the geometry to WriteAreaGeometry, which nests
 * an optional MP, a P for each area part, an L for each ring and a B for each vertex. Coordinates
 * pass through PointText, which on a failed conversion merely raises m_wgs84Failed. The outline
 * methods test that flag after their end tag, so the error text can name the unit being written.
 */
#include "exchange/forestplan/TExportLHCtoXML.h"

#include "devices/JtskConversion.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/ForestPlanValues.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "persistence/TDTDModel.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

// --- Outlines and geometry ---

void TExportLHCtoXML::WriteUnitOutline(const std::string& outlineName, TGeometryElement* unit,
                                       const std::string& missing)
{
    TGeometry* geometry = unit ? unit->GetGeometry() : nullptr;
    if (!geometry)
    {
        SetErrorText(missing);
        return;
    }
    TDTDModelElement* outline = Element(outlineName);
    WriteStartTag(outline);
    WriteAreaGeometry(outline, geometry);
    WriteEndTag(outline);
    // The flag covers the whole outline, so one message results however many of its points failed.
    if (m_wgs84Failed)
        ReportWGS84Failure(m_prlString);
}

void TExportLHCtoXML::WriteGroupOutline(const std::string& outlineName, TGeometryElement* unit,
                                        const std::string& designation)
{
    // The element is opened before the geometry is looked up, so a group without one still gets
    // its outline, holding the marker text in place of coordinates.
    TDTDModelElement* outline = Element(outlineName);
    WriteStartTag(outline);
    TGeometry* geometry = unit ? unit->GetGeometry() : nullptr;
    if (geometry)
        WriteAreaGeometry(outline, geometry);
    else
    {
        SetErrorText(" PSK: " + designation + " No geometry");
        m_incomplete = true;
        WriteText("GERROR");
    }
    WriteEndTag(outline);
    if (m_wgs84Failed)
        ReportWGS84Failure(designation);
}

// On error it returns before writing a line or changing the indent level, so the caller's end tag
// still closes a well-formed, empty outline.
void TExportLHCtoXML::WriteAreaGeometry(TDTDModelElement* outline, TGeometry* geometry)
{
    const bool multi = outline->HasChild("MP");
    if ((multi && !Element("MP")) || !geometry->Is<TAreaElement>())
    {
        SetError(lhc_DTDLacksElement);
        return;
    }
    if (multi)
    {
        TXMLSaver::WriteLine(GetIndent() + "<MP>");
        IncLevel();
    }
    // The outer ring must come first: holes are written as the same L elements inside the same P,
    // so only their order tells them apart.
    const auto writePart = [&](TAreaElement& area) {
        TXMLSaver::WriteLine(GetIndent() + "<P>");
        IncLevel();
        WriteRing(area);
        if (THolesEntity* holes = area.GetHoles())
            forestplan::ForEachChild(holes, [&](TElement& hole) {
                if (hole.Is<TAreaElement>())
                    WriteRing(static_cast<TGeometry&>(hole));
            });
        DecLevel();
        TXMLSaver::WriteLine(GetIndent() + "</P>");
    };
    // Multi-part areas have passed the same area check above, so they must be picked out before
    // the plain cast. Three parts give three P elements, with or without MP around them.
    if (auto* parts = dynamic_cast<TMultiAreaElement*>(geometry))
    {
        for (int i = 0; i < parts->ElementsCount(); ++i)
            if (TAreaElement* part = parts->GetAreaElement(i))
                writePart(*part);
    }
    else
        writePart(*static_cast<TAreaElement*>(geometry));
    if (multi)
    {
        DecLevel();
        TXMLSaver::WriteLine(GetIndent() + "</MP>");
    }
}

namespace {

/// Appends one B line of the S value to `out`.
void AppendPoint(std::string& out, const std::string& indent, const std::string& value)
{
    out += indent;
    out += "<B S=\"";
    out += value;
    out += "\"/>";
}

} // namespace

void TExportLHCtoXML::WriteRing(const TGeometry& ring)
{
    const auto& chain = static_cast<const TPolyElement&>(ring);
    space::VertexReader vertices(chain);
    TXMLSaver::WriteLine(GetIndent() + "<L>");
    IncLevel();
    const std::string indent = GetIndent();
    std::string line;
    // Runs one step past the last vertex to close the ring: with 4 vertices, i goes from 0 to 4
    // and the fifth B repeats vertex 0. The second condition keeps an empty ring from reading a
    // vertex that does not exist.
    for (int i = 0; i <= vertices.Count() && vertices.Count() > 0; ++i)
    {
        const TDoubleCoord point = space::VertexValue(vertices.At(i == vertices.Count() ? 0 : i));
        line.clear();
        AppendPoint(line, indent, PointText(point.X, point.Y));
        TXMLSaver::WriteLine(line);
    }
    DecLevel();
    TXMLSaver::WriteLine(GetIndent() + "</L>");
}

// Unlike a ring, the chain stays open: 4 vertices give 4 B lines. The geometry must be a
// TPolyElement, since the cast is unchecked.
void TExportLHCtoXML::WritePolyLine(const TGeometry& geometry)
{
    const auto& chain = static_cast<const TPolyElement&>(geometry);
    space::VertexReader vertices(chain);
    TXMLSaver::WriteLine(GetIndent() + "<L>");
    IncLevel();
    const std::string indent = GetIndent();
    std::string line;
    for (int i = 0; i < vertices.Count(); ++i)
    {
        const TDoubleCoord point = space::VertexValue(vertices.At(i));
        line.clear();
        AppendPoint(line, indent, PointText(point.X, point.Y));
        TXMLSaver::WriteLine(line);
    }
    DecLevel();
    TXMLSaver::WriteLine(GetIndent() + "</L>");
}

void TExportLHCtoXML::WritePoint(TDTDModelElement* outline, double x, double y)
{
    const std::string value = PointText(x, y);
    // Where the DTD gives the outline an MB child, the point is wrapped in it on a single line;
    // otherwise the B stands directly in the outline.
    if (outline->HasChild("MB"))
        TXMLSaver::WriteLine(GetIndent() + "<MB> <B S=\"" + value + "\"/> </MB>");
    else
    {
        std::string line;
        AppendPoint(line, GetIndent(), value);
        TXMLSaver::WriteLine(line);
    }
}

std::string TExportLHCtoXML::PointText(double x, double y)
{
    if (!m_wgs84)
        return forestplan::PointValue(x, y);
    double latitude = 0;
    double longitude = 0;
    // Both signs are flipped for the conversion, so a model point (-700000, -1000000) is passed as
    // (700000, 1000000). A failure does not stop the writing: the B line still goes out, which
    // keeps the vertex count, and the flag records it.
    if (!devices::JTSKToWGS84(TDoubleCoord{-x, -y}, latitude, longitude))
        m_wgs84Failed = true;
    return forestplan::PointValue(latitude, longitude);
}

void TExportLHCtoXML::ReportWGS84Failure(const std::string& designation)
{
    // Lowered here so that the next outline reports only its own failures, while m_incomplete
    // stays set.
    m_wgs84Failed = false;
    m_incomplete = true;
    SetErrorText("WGS84 Error: " + designation);
}
