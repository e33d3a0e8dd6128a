/*
 * Fills the attributes of a DTD element with the values of one model object, in two independent
 * passes: descriptive attributes and graphic ones. Each pass first obtains a plan, a list that
 * pairs every attribute of the element with the place its value comes from. The plan is built for
 * the first object of a class and reused for later ones, so name lookups are not repeated per
 * object. The values are written into the DTD element itself, which therefore carries one object's
 * data at a time. The layer name and the tally of missing codes are members shared with the rest
 * of the exporter.
 */
#include "exchange/forestplan/TExportLHCtoXML.h"

#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/ForestPlanValues.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/LookupMarker.h"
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
#include <map>
#include <utility>
#include <vector>
#include <variant>

// --- Attribute values ---

namespace {

/// The model property answering a descriptive attribute: the property of the attribute's own name (or its "_xml"
/// form) where the object publishes one, as the models publish most of the format's names; otherwise the property
/// the plan's table gives the attribute (an afforestation row keeps the species the format calls DR_ZAL as ZAL_DR).
std::string ModelPropertyName(TElement& object, const std::string& element, const std::string& attribute)
{
    // Either form answers with the bare name, because DescriptivePlan appends "_xml" itself and
    // tries that form first.
    if (forestplan::PublishedProperty(object, attribute + "_xml") || forestplan::PublishedProperty(object, attribute) ||
        object.HasPropertyByName(attribute + "_xml") || object.HasPropertyByName(attribute))
        return attribute;
    // The table is asked only after the object's own names, and a row with an empty property
    // counts as no answer.
    if (const auto kind = forest::plan::KindOfXmlElement(element))
        if (const forest::plan::PlanAttribute* row = forest::plan::FindByXml(*kind, attribute);
            row && !row->property.empty())
            return row->property;
    return attribute;
}

/// Whether the attribute is the stand group's designation, which the format writes without the blanks the model
/// pads a designation of one character with.
bool IsGroupDesignation(const std::string& element, const std::string& attribute)
{
    const forest::plan::PlanAttribute* designation = forest::plan::DesignationOf(forest::plan::ElementKind::StandGroup);
    return element == forest::plan::XmlElement(forest::plan::ElementKind::StandGroup) && designation &&
           attribute == designation->xml;
}

/**
 * The plan of an element's attributes for one class of objects: built once from the DTD element's attributes by
 * `makeEntry`, then kept under the pair (class, element).
 */
template <class Entry, class MakeEntry>
const std::vector<Entry>& CachedPlan(std::map<std::pair<const void*, const void*>, std::vector<Entry>>& plans,
                                     TDTDModelElement* element, TElement& object, MakeEntry makeEntry)
{
    // The address of the class and that of the DTD element form the key, so both must outlive the
    // cached plans. The first object seen of a class decides the plan for the later ones, so
    // makeEntry should record only what holds for the whole class.
    const auto key = std::make_pair(static_cast<const void*>(&object.ClassType()), static_cast<const void*>(element));
    if (const auto found = plans.find(key); found != plans.end())
        return found->second;
    std::vector<Entry> plan;
    // An element without attributes still gets an empty plan stored, so the next call finds it
    // instead of looking again.
    if (!element->GetNoAttributes())
    {
        Txs_Attributes* attributes = element->GetAttributes();
        for (int i = 0; i < attributes->ElementsCount(); ++i)
            if (Txs_Attribute* attribute = attributes->GetAttribute(i))
                plan.push_back(makeEntry(attribute));
    }
    // Map nodes do not move when others are inserted, so the returned reference stays valid while
    // further plans are added.
    return plans.emplace(key, std::move(plan)).first->second;
}

} // namespace

// Resolves names before any value is read. For DR_ZAL on an object without a property of that
// name, the table gives ZAL_DR, so the entry holds the names ZAL_DR and ZAL_DR_xml while its
// attribute remains DR_ZAL.
const std::vector<TExportLHCtoXML::DescriptiveAttribute>& TExportLHCtoXML::DescriptivePlan(TDTDModelElement* element,
                                                                                           TElement& object)
{
    return CachedPlan(m_descriptivePlans, element, object, [&](Txs_Attribute* attribute) {
        DescriptiveAttribute entry;
        entry.attribute = attribute;
        entry.name = ModelPropertyName(object, element->GetName(), attribute->GetName());
        entry.xmlName = entry.name + "_xml";
        // The "_xml" form wins over the plain one. If neither is published, info stays null and
        // FillDescriptive asks the object by name.
        entry.info = forestplan::PublishedProperty(object, entry.xmlName);
        if (!entry.info)
            entry.info = forestplan::PublishedProperty(object, entry.name);
        entry.withoutBlanks = IsGroupDesignation(element->GetName(), attribute->GetName());
        return entry;
    });
}

// Nothing is cleared beforehand, unlike in FillGraphic, so an attribute the object has no property
// for still holds what was last set on the shared element.
void TExportLHCtoXML::FillDescriptive(TDTDModelElement* element, TElement& object)
{
    for (const DescriptiveAttribute& entry : DescriptivePlan(element, object))
    {
        std::string value;
        if (entry.info)
            value = forestplan::PropertyText(object, entry.info);
        else if (object.HasPropertyByName(entry.xmlName))
            value = object.GetPropertyStringByName(entry.xmlName);
        else if (object.HasPropertyByName(entry.name))
            value = object.GetPropertyStringByName(entry.name);
        else
            continue; // the attribute keeps the value it had
        // A name looked up for a code its list lacks shows a marker on screen; the file gets no value and the user
        // hears how many.
        if (kernel::IsLookupMarker(value))
        {
            // Counted under the format's attribute name, not the model's property: a marker read
            // from ZAL_DR is tallied under DR_ZAL.
            ++m_missingCodes[element->GetName() + "." + entry.attribute->GetName()];
            value.clear();
        }
        // A value emptied above is still set, which overwrites the one left by the previous
        // object.
        entry.attribute->SetValue(entry.withoutBlanks ? forestplan::WithoutBlanks(value) : value);
    }
}

const std::vector<TExportLHCtoXML::GraphicAttribute>& TExportLHCtoXML::GraphicPlan(TDTDModelElement* element,
                                                                                   TElement& object)
{
    return CachedPlan(m_graphicPlans, element, object, [&](Txs_Attribute* attribute) {
        GraphicAttribute entry;
        entry.attribute = attribute;
        entry.name = attribute->GetName();
        // The rule depends on the element as well as the attribute name; the switch below turns it
        // into the model property to read.
        entry.source = forestplan::GraphicSourceOf(element->GetName(), entry.name);
        entry.own = forestplan::PublishedProperty(object, entry.name);
        switch (entry.source)
        {
        case forestplan::GraphicSource::Symbol:
            entry.sourceName = "Znacka";
            break;
        case forestplan::GraphicSource::SymbolAngle:
        case forestplan::GraphicSource::TailAngle:
            entry.sourceName = "Angle";
            break;
        case forestplan::GraphicSource::Direction:
            entry.sourceName = "Direction";
            break;
        case forestplan::GraphicSource::Parvym:
            entry.sourceName = "PARVYM";
            break;
        case forestplan::GraphicSource::Kind:
            entry.sourceName = "Group";
            break;
        case forestplan::GraphicSource::Tail:
            entry.sourceName = std::string(forestplan::NameTail(entry.name));
            break;
        // The layer name comes from the exporter, not from the object, so no source property is
        // named.
        case forestplan::GraphicSource::LayerName:
            break;
        }
        entry.sourced = forestplan::PublishedProperty(object, entry.sourceName);
        return entry;
    });
}

// Picks the value by priority: the object's own property of the attribute's name, then the
// property the rule points to. A fixed rule skips the first step, so a property that happens to
// share the attribute's name cannot replace the rule's value.
std::string TExportLHCtoXML::GraphicValue(const GraphicAttribute& entry, TElement& object)
{
    using forestplan::GraphicSource;
    if (!forestplan::IsFixedGraphicRule(entry.source))
    {
        // An own property that exists is final even when its text is empty; the source is not
        // consulted then.
        if (entry.own)
            return forestplan::PropertyText(object, entry.own);
        if (object.HasPropertyByName(entry.name))
            return object.GetPropertyStringByName(entry.name);
    }
    switch (entry.source)
    {
    case GraphicSource::LayerName:
        return m_layerName;
    case GraphicSource::SymbolAngle:
    case GraphicSource::TailAngle:
    case GraphicSource::Direction:
        return forestplan::AngleText(object, entry.sourced, entry.sourceName);
    case GraphicSource::Parvym:
        return forestplan::WithDecimalPoint(forestplan::PropertyValue(object, entry.sourced, entry.sourceName));
    // A name that yields no tail leaves no property to read, so the value is empty; otherwise the
    // tail is read like a symbol or a kind.
    case GraphicSource::Tail:
        if (entry.sourceName.empty())
            return {};
        [[fallthrough]];
    case GraphicSource::Symbol:
    case GraphicSource::Kind:
        return forestplan::PropertyValue(object, entry.sourced, entry.sourceName);
    }
    return {};
}

void TExportLHCtoXML::FillGraphic(TDTDModelElement* element, TElement& object)
{
    // Clears what the element carried before, descriptive values included if they were set
    // earlier, so a caller wanting both must run this pass first.
    element->ClearAttributeValues();
    for (const GraphicAttribute& entry : GraphicPlan(element, object))
        entry.attribute->SetValue(GraphicValue(entry, object));
}
