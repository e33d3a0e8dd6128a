/*
 * Binds the layers of thematic maps to project data, keeps another map set linked in for joint
 * drawing, and strips the set again before it is saved. A reset runs from the set to its maps,
 * where the layers path is resolved to an entity, and then to the layers, which let go of their
 * old data and take the child of that entity they name. Connecting only adds references to layers
 * that another set holds, so disconnecting and clearing must remove such layers and not free them.
 * After the preparation for saving, a reset has to follow before the layers have data to draw
 * again.
 */
#include "mapdoc/thematic/TThematicMaps.h"

#include "kernel/CzechCollation.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "mapdoc/thematic/LayersPath.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kMapProfileProperties[] = {
    kernel::Property<&TMapProfile::GetMapName, &TMapProfile::SetMapName>("MapName"),
    kernel::Property<&TMapProfile::GetComment, &TMapProfile::SetComment>("Comment"),
    kernel::Property<&TMapProfile::GetTime, &TMapProfile::SetTime>("Time"),
};

// Setters with an effect on the interpret store their value before they try to pass it on, so
// these properties may be written before the layer has an interpret; SetInterpret sends the stored
// values again.
constexpr kernel::PropInfo kThematicLayerProperties[] = {
    kernel::Property<&TThematicLayer::GetLayerName, &TThematicLayer::SetLayerName>("LayerName"),
    kernel::Property<&TThematicLayer::GetComment, &TThematicLayer::SetComment>("Comment"),
    kernel::Property<&TThematicLayer::GetItemsString, &TThematicLayer::SetItemsString>("ItemsString"),
    kernel::Property<&TThematicLayer::GetSimpleLines, &TThematicLayer::SetSimpleLines>("SimpleLines"),
    kernel::Property<&TThematicLayer::GetLinePoints, &TThematicLayer::SetLinePoints>("LinePoints"),
    kernel::Property<&TThematicLayer::GetPropertyName, &TThematicLayer::SetPropertyName>("PropertyName"),
    kernel::Property<&TThematicLayer::GetTextSize, &TThematicLayer::SetTextSize>("TextSize"),
    kernel::Property<&TThematicLayer::GetFillBackGround, &TThematicLayer::SetFillBackGround>("FillBackGround"),
    kernel::Property<&TThematicLayer::GetNoColor, &TThematicLayer::SetNoColor>("NoColor"),
    kernel::Property<&TThematicLayer::GetSetupScript, &TThematicLayer::SetSetupScript>("SetupScript"),
};

// Reset and ClearIt are listed once, on the base. SetReset is virtual and SetClearIt calls the
// virtual Clear, so writing them on a map, a set or a connection runs that class's own version.
constexpr kernel::PropInfo kThematicMapEntityProperties[] = {
    kernel::Property<&TThematicMapEntity::GetLayersPath, &TThematicMapEntity::SetLayersPath>("LayersPath"),
    kernel::WriteOnly<&TThematicMapEntity::SetReset>("Reset"),
    kernel::WriteOnly<&TThematicMapEntity::SetClearIt>("ClearIt"),
    kernel::Property<&TThematicMapEntity::GetComment, &TThematicMapEntity::SetComment>("Comment"),
};

constexpr kernel::PropInfo kThematicConnectionProperties[] = {
    kernel::Property<&TThematicConnection::GetConnectionType, &TThematicConnection::SetConnectionType>(
        "ConnectionType"),
};

// NewLayer and LastLayer work as a pair: writing a name appends a layer, and reading LastLayer
// straight afterwards gives that layer for further setup.
constexpr kernel::PropInfo kThematicMapProperties[] = {
    kernel::Property<&TThematicMap::GetUserMap, &TThematicMap::SetUserMap>("UserMap"),
    kernel::WriteOnly<&TThematicMap::SetNewLayer>("NewLayer"),
    kernel::ReadOnly<&TThematicMap::GetLastLayer>("LastLayer"),
};

constexpr kernel::PropInfo kThematicMapsProperties[] = {
    kernel::Property<&TThematicMaps::GetVersion, &TThematicMaps::SetVersion>("Version"),
    kernel::Property<&TThematicMaps::GetUserMapsPath, &TThematicMaps::SetUserMapsPath>("UserMapsPath"),
    kernel::Property<&TThematicMaps::GetMapName, &TThematicMaps::SetMapName>("MapName"),
    kernel::ReadOnly<&TThematicMaps::GetActualMap>("ActualMap"),
    kernel::ReadOnly<&TThematicMaps::GetLastMap>("LastMap"),
    kernel::WriteOnly<&TThematicMaps::SetNewMap>("NewMap"),
    kernel::WriteOnly<&TThematicMaps::SetConnectMaps>("ConnectMaps"),
    kernel::WriteOnly<&TThematicMaps::SetDisConnectMaps>("DisConnectMaps"),
};

/// The children of an entity, taken before a loop that may change the list.
std::vector<TElement*> ChildrenOf(const TEntity& entity)
{
    // Only the pointers are copied, nothing is owned. Walking the live list while removing would
    // skip elements: with A, B, C, removing A at index 0 moves B to 0 while the loop goes on to 1.
    // A caller that frees a child must not use its pointer from this list again.
    std::vector<TElement*> children;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        children.push_back(entity.Get(i));
    return children;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMapProfile, TOwnerEntity, kMapProfileProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicLayer, TInterpretLayer, kThematicLayerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicMapEntity, TRectEntity, kThematicMapEntityProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicConnection, TThematicMapEntity, kThematicConnectionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicMap, TThematicMapEntity, kThematicMapProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicMaps, TThematicMapEntity, kThematicMapsProperties);

// --- TThematicLayer ---

void TThematicLayer::ClearLayer()
{
    // The data a layer draws belong to the project's data: only an element known to have no other holder goes.
    for (TElement* child : ChildrenOf(*this))
    {
        // The count is taken while the child is still in this layer, so 1 stands for a single
        // recorded owner. An element that does not record its owners may be held elsewhere without
        // a trace, so it is only removed.
        if (kernel::RecordsOwners(*child) && kernel::OwnersOf(*child).size() == 1)
            FreeElement(child);
        else
            RemoveElement(child);
    }
}

void TThematicLayer::PassToInterpret(const char* property, bool value)
{
    // Without an interpret nothing is lost: the caller has stored the value already, and
    // SetInterpret passes it on once there is one.
    if (TInterpret* interpret = GetInterpret())
        SetPropStringByName(interpret, property, value ? "True" : "False");
}

void TThematicLayer::SetInterpret(TInterpret* interpret)
{
    // The base has to store the interpret first, because everything below reaches it through
    // GetInterpret.
    TInterpretLayer::SetInterpret(interpret);
    if (GetAsText())
    {
        ApplyLabelSettings();
        return;
    }
    // The setters are called with the values already held, so no member changes; the calls only
    // send the switches to the new interpret, with each setter's own test of the layer type.
    SetLinePoints(m_linePoints);
    SetSimpleLines(m_simpleLines);
    SetFillBackGround(m_fillBackGround);
}

void TThematicLayer::SetAsText(bool asText)
{
    // The flag must be stored before ApplyLabelSettings runs, which returns at once for a layer
    // that is not a text layer.
    TInterpretLayer::SetAsText(asText);
    if (!asText)
        return;
    SetInterpretName("TGeneralTextInterpret");
    ApplyLabelSettings();
}

void TThematicLayer::ApplyLabelSettings()
{
    TInterpret* interpret = GetInterpret();
    // Leaving early is normal while a layer is being set up. The label property and text size stay
    // in the members and go out with the next call that finds both the flag and an interpret.
    if (!GetAsText() || !interpret)
        return;
    // The settings go by property name and as text, so this class needs no knowledge of the
    // interpret's type. All of them are sent each time, even if only one has changed.
    SetPropStringByName(interpret, "ProcessClassName", GetLayClassName());
    SetPropStringByName(interpret, "PropText", m_propertyName);
    SetPropStringByName(interpret, "PropX", "X");
    SetPropStringByName(interpret, "PropY", "Y");
    SetPropStringByName(interpret, "ValHeight", kernel::FloatToStr(m_textSize));
    SetPropStringByName(interpret, "ValFont", "Arial");
    SetPropStringByName(interpret, "AbsSize", "True");
    SetPropStringByName(interpret, "UseColor", "True");
}

void TThematicLayer::SetPropertyName(const std::string& name)
{
    m_propertyName = name;
    ApplyLabelSettings();
}

void TThematicLayer::SetTextSize(double size)
{
    m_textSize = size;
    ApplyLabelSettings();
}

void TThematicLayer::SetSimpleLines(bool value)
{
    // The value is kept for layers of other types too, so it reads back as written although the
    // interpret is not told.
    m_simpleLines = value;
    if (IsLineLayer())
        PassToInterpret("SimpleLines", value);
}

void TThematicLayer::SetLinePoints(bool value)
{
    m_linePoints = value;
    if (IsLineLayer())
        PassToInterpret("LinePoints", value);
}

void TThematicLayer::SetFillBackGround(bool value)
{
    m_fillBackGround = value;
    PassToInterpret("FillBackGround", value);
}

// --- TThematicMapEntity ---

void TThematicMapEntity::SetReset(bool)
{
    ResetAndUpdate();
}

void TThematicMapEntity::Clear()
{
}

void TThematicMapEntity::SetClearIt(bool value)
{
    // Writing false does nothing, so a stored or scripted false cannot clear by accident.
    if (value)
        Clear();
}

// --- TThematicConnection ---

void TThematicConnection::SetReset(bool value)
{
    // The children of a link are layers of another set's maps, and those maps bind them in their
    // own reset.
    if (m_connectionType == 1 || ElementsCount() == 0)
        return;
    for (TElement* child : ChildrenOf(*this))
        if (auto* maps = dynamic_cast<TThematicMaps*>(child))
            maps->SetReset(value);
}

void TThematicConnection::Clear()
{
    for (TElement* child : ChildrenOf(*this))
        RemoveElement(child);
}

// --- TThematicMap ---

void TThematicMap::SetReset(bool)
{
    TEntity* layers = mapdoc::FindLayersEntity(GetLayersPath());
    // A null is stored as well, so GetLayersEntity does not go on answering with the entity of an
    // earlier reset.
    SetLayersEntity(layers);
    // A path that finds nothing does not end the reset: the layers are still cleared below, so
    // they do not keep drawing data from the former path.
    if (!layers)
        PostTextMsg(tm_Protocol, "ThematicMap " + GetName() + ": Layers entity " + GetLayersPath() + " not found");
    for (TElement* child : ChildrenOf(*this))
    {
        auto* layer = dynamic_cast<TThematicLayer*>(child);
        if (!layer)
            continue;
        // Clearing comes before binding; otherwise a second reset would leave the earlier data in
        // the layer beside the new. A layer whose name finds no child stays empty.
        layer->ClearLayer();
        if (layers)
            if (TElement* data = layers->FindElementName(layer->GetLayerName()))
                layer->AddElement(data);
        layer->ResetAndUpdate();
    }
    // The map's extent comes last, when the layers have their new data and have been updated
    // themselves.
    ResetAndUpdate();
}

void TThematicMap::Clear()
{
    const std::vector<TElement*> children = ChildrenOf(*this);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (auto* connection = dynamic_cast<TThematicConnection*>(*it))
        {
            // A link is emptied but keeps its place in the drawing order, and a later connect
            // finds it again by name. A connection of type 0 is freed; its pointer in the copied
            // list is not visited again.
            if (connection->GetConnectionType() > 0)
                connection->Clear();
            else
                FreeElement(connection);
        }
        else if (auto* layer = dynamic_cast<TThematicLayer*>(*it))
            layer->ClearLayer();
    }
}

void TThematicMap::SetNewLayer(const std::string& name)
{
    auto* layer = kernel::NewElement<TThematicLayer>();
    layer->SetName(name);
    layer->SetLayerName(name);
    AddElement(layer);
}

TThematicLayer* TThematicMap::GetLastLayer() const
{
    // Null also when the last child is no layer, for example a link that SetConnectMaps appended
    // at the end.
    return ElementsCount() > 0 ? dynamic_cast<TThematicLayer*>(Get(ElementsCount() - 1)) : nullptr;
}

// --- TThematicMaps ---

void TThematicMaps::SetReset(bool value)
{
    if (!value)
        return;
    // User maps added by an earlier reset are children by now, so they are reset here with the own
    // maps; the loop further down deals only with new ones.
    for (TElement* child : ChildrenOf(*this))
        if (auto* map = dynamic_cast<TThematicMap*>(child))
            map->SetReset(true);
    ResetAndUpdate();
    TEntity* userMaps = mapdoc::FindLayersEntity(m_userMapsPath);
    if (!userMaps || userMaps == this)
        return;
    for (TElement* child : ChildrenOf(*userMaps))
    {
        auto* map = dynamic_cast<TThematicMap*>(child);
        // A user map already in the set (from an earlier reset) is not added twice.
        if (!map || IndexOf(map) >= 0)
            continue;
        // The mark is what PrepareForSaving goes by to take the map out of the set again, so it
        // must be set on every map added here.
        map->SetUserMap(true);
        map->SetReset(true);
        AddElement(map);
        // ResetAndUpdate ran before the user maps came in, so each one is reported to the set's
        // extent separately.
        UpdateRect(map);
    }
}

void TThematicMaps::Clear()
{
    const std::vector<TElement*> children = ChildrenOf(*this);
    // Maps and connections stay in the set; only their content is cleared, each by its own Clear.
    // For "_CONNECT" this lets go of the connected sets without freeing them.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* entity = dynamic_cast<TThematicMapEntity*>(*it))
            entity->Clear();
}

void TThematicMaps::PrepareForSaving()
{
    for (TElement* child : ChildrenOf(*this))
    {
        if (auto* map = dynamic_cast<TThematicMap*>(child))
        {
            if (map->GetUserMap())
            {
                // Removed and not freed, since the entity at UserMapsPath still holds the map. Its
                // layers are left bound, because the loop goes on before reaching them.
                RemoveElement(map);
                continue;
            }
            // Only layers directly in the map are cleared. Layers inside a link belong to another
            // set and are left alone, and a link that still holds some is kept.
            for (TElement* part : ChildrenOf(*map))
            {
                if (auto* layer = dynamic_cast<TThematicLayer*>(part))
                    layer->ClearLayer();
                else if (auto* connection = dynamic_cast<TThematicConnection*>(part);
                         connection && connection->ElementsCount() == 0)
                    map->FreeElement(connection);
            }
        }
        else if (auto* connection = dynamic_cast<TThematicConnection*>(child);
                 connection && connection->ElementsCount() == 0)
            FreeElement(connection);
    }
}

TThematicMap* TThematicMaps::GetActualMap() const
{
    return dynamic_cast<TThematicMap*>(FindElementName(m_mapName));
}

TThematicMap* TThematicMaps::GetLastMap() const
{
    // Null also when the last child is no map: after a first SetConnectMaps, the newly made
    // "_CONNECT" is last.
    return ElementsCount() > 0 ? dynamic_cast<TThematicMap*>(Get(ElementsCount() - 1)) : nullptr;
}

void TThematicMaps::SetNewMap(const std::string& name)
{
    auto* map = kernel::NewElement<TThematicMap>();
    map->SetName(name);
    // The path is copied now, so a later change of the set's path does not reach maps already
    // made.
    map->SetLayersPath(GetLayersPath());
    AddElement(map);
}

TThematicMap* TThematicMaps::OwnMapFor(const std::string& name)
{
    // The name must match exactly, case included, and the first such map is taken. Other kinds of
    // children with that name are passed over, so the result is never null.
    for (TElement* child : ChildrenOf(*this))
        if (auto* map = dynamic_cast<TThematicMap*>(child); map && map->GetName() == name)
            return map;
    auto* map = kernel::NewElement<TThematicMap>();
    map->SetName(name);
    map->SetLayersPath(GetLayersPath());
    AddElement(map);
    return map;
}

TThematicConnection* TThematicMaps::SetsConnection(bool create)
{
    for (TElement* child : ChildrenOf(*this))
        if (auto* connection = dynamic_cast<TThematicConnection*>(child);
            connection && connection->GetName() == kSetsConnectionName)
            return connection;
    if (!create)
        return nullptr;
    auto* connection = kernel::NewElement<TThematicConnection>();
    connection->SetName(kSetsConnectionName);
    // Type 0 lets SetReset of the connection go on to the map sets inside; with 1 it would return
    // at once.
    connection->SetConnectionType(0);
    AddElement(connection);
    return connection;
}

namespace {

/// The connection in `map` that links layers of the name `name`; null when there is none.
TThematicConnection* LinkNamed(const TThematicMap& map, const std::string& name)
{
    for (int i = 0; i < map.ElementsCount(); ++i)
        if (auto* connection = dynamic_cast<TThematicConnection*>(map.Get(i));
            connection && connection->GetName() == name)
            return connection;
    return nullptr;
}

/// The index of the own layer a connected layer is drawn with: the same name (any case), the same text flag.
int PartnerIndex(const TThematicMap& map, const TThematicLayer& layer)
{
    // The text flag keeps labels and drawing apart: a text layer "Roads" passes over an own
    // "ROADS" that is not a text layer and goes on looking.
    for (int i = 0; i < map.ElementsCount(); ++i)
        if (auto* own = dynamic_cast<TThematicLayer*>(map.Get(i));
            own && own->GetAsText() == layer.GetAsText() && kernel::SameText(own->GetName(), layer.GetName()))
            return i;
    return -1;
}

/// A map set worth connecting or disconnecting: a map set with content, other than `self`.
::TThematicMaps* ConnectableSet(TElement* element, const ::TThematicMaps* self)
{
    auto* set = dynamic_cast<::TThematicMaps*>(element);
    return set && set != self && set->ElementsCount() > 0 ? set : nullptr;
}

} // namespace

void TThematicMaps::SetConnectMaps(TElement* element)
{
    TThematicMaps* other = ConnectableSet(element, this);
    if (!other)
        return;
    for (TElement* child : ChildrenOf(*other))
    {
        auto* map = dynamic_cast<TThematicMap*>(child);
        if (!map)
            continue;
        // The own map is made even if the other map turns out to have no layers.
        TThematicMap* own = OwnMapFor(map->GetName());
        // Where the next connection without an own partner layer goes: after the last one placed.
        int position = 0;
        for (TElement* part : ChildrenOf(*map))
        {
            auto* layer = dynamic_cast<TThematicLayer*>(part);
            if (!layer)
                continue;
            // A layer "Roads" gives "Roads_CONNECT", or "Roads_CONNECT_txt" as a text layer. The
            // name is the key by which a later connect finds the link, so both must build it the
            // same way; layers of several connected sets with one name share a link.
            const std::string name = layer->GetName() + "_CONNECT" + (layer->GetAsText() ? "_txt" : "");
            TThematicConnection* link = LinkNamed(*own, name);
            if (!link)
            {
                link = kernel::NewElement<TThematicConnection>();
                link->SetName(name);
                link->SetConnectionType(1);
                const int partner = PartnerIndex(*own, *layer);
                if (partner >= 0)
                {
                    own->InsertElement(partner, link);
                    // Inserting at the partner's index pushes the partner one further, and the
                    // place after it is next. With own layers A, B and partner B at 1, the list
                    // becomes A, link, B and position is 3.
                    position = partner + 2;
                }
                else
                {
                    // With no partner seen yet, position is 0 and the link goes before everything;
                    // the next one goes to 1, so links keep the order of the other map's layers.
                    // At 3 in a list of three there is nothing to insert before, so the link is
                    // appended.
                    if (position >= own->ElementsCount())
                        own->AddElement(link);
                    else
                        own->InsertElement(position, link);
                    ++position;
                }
            }
            // Connecting the same set twice changes nothing here, as the layer is already in its
            // link.
            if (link->IndexOf(layer) < 0)
                link->AddElement(layer);
        }
    }
    TThematicConnection* sets = SetsConnection(true);
    if (sets->IndexOf(other) < 0)
        sets->AddElement(other);
}

void TThematicMaps::SetDisConnectMaps(TElement* element)
{
    TThematicMaps* other = ConnectableSet(element, this);
    if (!other)
        return;
    for (TElement* child : ChildrenOf(*other))
    {
        auto* map = dynamic_cast<TThematicMap*>(child);
        auto* own = map ? dynamic_cast<TThematicMap*>(FindElementName(map->GetName())) : nullptr;
        if (!own)
            continue;
        for (TElement* part : ChildrenOf(*map))
        {
            auto* layer = dynamic_cast<TThematicLayer*>(part);
            if (!layer)
                continue;
            // The link is found by its content and not by name, so a layer renamed since it was
            // connected is still released.
            for (TElement* ownPart : ChildrenOf(*own))
                if (auto* link = dynamic_cast<TThematicConnection*>(ownPart); link && link->IndexOf(layer) >= 0)
                {
                    // The layer belongs to the other set, which still holds it.
                    link->RemoveElement(layer);
                    // The search ends at the first link holding the layer. A link emptied this way
                    // stays in the map, where a new connect can fill it again; PrepareForSaving
                    // drops empty ones.
                    break;
                }
        }
    }
    // Leaving the set in "_CONNECT" would keep drawing and saving it, and a later connect would find it there.
    if (TThematicConnection* sets = SetsConnection(false))
        if (sets->IndexOf(other) >= 0)
            sets->RemoveElement(other);
}
