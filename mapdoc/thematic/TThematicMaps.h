#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"
#include "outside/interpret/TInterpretLayer.h"

#include <cstdint>
#include <string>

class TThematicMap;

/// A stored description of a map: its name, a comment and a time text.
class TMapProfile : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMapProfile)

    const std::string& GetMapName() const { return m_mapName; }
    void SetMapName(const std::string& name) { m_mapName = name; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetTime() const { return m_time; }
    void SetTime(const std::string& time) { m_time = time; }

private:
    std::string m_mapName;
    std::string m_comment;
    std::string m_time;
};

/**
 * One layer of a thematic map: an interpret layer that draws the child named `LayerName` of its map's layers
 * entity, which a reset binds as the layer's first child. The drawing switches reach the layer's interpret by
 * property name: `LinePoints` and `SimpleLines` only for a line layer (type "LIN"), `FillBackGround` for any.
 *
 * A text layer (AsText) writes labels: setting the flag gives it a TGeneralTextInterpret, and its label settings
 * (the class drawn, `PropertyName` as the label, the element's X and Y, `TextSize` as a fixed height on paper,
 * Arial, the layer's colour) reach that interpret whenever the interpret, `PropertyName` or `TextSize` change.
 */
class TThematicLayer : public TInterpretLayer
{
public:
    QUORDA_ELEMENT_CLASS(TThematicLayer)

    /// Removes what the layer draws (elements that nothing else holds are freed).
    virtual void ClearLayer();

    /// The base stores the interpret; then a text layer applies its label settings, any other layer passes on
    /// its drawing switches.
    void SetInterpret(TInterpret* interpret) override;
    /// The base stores the flag; a text layer then gets a label interpret with its label settings.
    void SetAsText(bool asText) override;
    /// The label settings on the interpret, for a text layer that has one.
    void ApplyLabelSettings();

    const std::string& GetLayerName() const { return m_layerName; }
    void SetLayerName(const std::string& name) { m_layerName = name; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetItemsString() const { return m_itemsString; }
    void SetItemsString(const std::string& items) { m_itemsString = items; }
    bool GetSimpleLines() const { return m_simpleLines; }
    void SetSimpleLines(bool value);
    bool GetLinePoints() const { return m_linePoints; }
    void SetLinePoints(bool value);
    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name);
    double GetTextSize() const { return m_textSize; }
    void SetTextSize(double size);
    bool GetFillBackGround() const { return m_fillBackGround; }
    void SetFillBackGround(bool value);
    bool GetNoColor() const { return m_noColor; }
    void SetNoColor(bool value) { m_noColor = value; }
    const std::string& GetSetupScript() const { return m_setupScript; }
    void SetSetupScript(const std::string& script) { m_setupScript = script; }

    bool IsLineLayer() const { return GetLayerType() == "LIN"; }

private:
    /// Sets a Boolean of the interpret, when the layer has one.
    void PassToInterpret(const char* property, bool value);

    std::string m_layerName;
    std::string m_comment;
    std::string m_itemsString;
    std::string m_propertyName;
    std::string m_setupScript;
    double m_textSize = 0.0;
    bool m_simpleLines = false;
    bool m_linePoints = false;
    bool m_fillBackGround = false;
    bool m_noColor = false;
};

/**
 * The base of maps, map sets and connections: `LayersPath` names the entity whose children the layers draw;
 * writing `Reset` re-binds, writing `ClearIt` true clears. The base's reset only recomputes the extent.
 */
class TThematicMapEntity : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TThematicMapEntity)

    // --- Virtual slots added, in slot order ---
    virtual void SetReset(bool value);
    virtual void Clear();

    const std::string& GetLayersPath() const { return m_layersPath; }
    void SetLayersPath(const std::string& path) { m_layersPath = path; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    void SetClearIt(bool value);

    /// The layers entity found at the last reset; null when none was.
    TEntity* GetLayersEntity() const { return m_layersEntity.Get(); }

protected:
    void SetLayersEntity(TEntity* entity) { m_layersEntity = entity; }

private:
    std::string m_layersPath;
    std::string m_comment;
    kernel::Ref<TEntity> m_layersEntity;
};

/// A group of layers that connected maps share; type 1 links layers into a map, 0 holds connected map sets.
class TThematicConnection : public TThematicMapEntity
{
public:
    QUORDA_ELEMENT_CLASS(TThematicConnection)

    /// Nothing for a link (type 1) or an empty connection; otherwise every map set inside is reset.
    void SetReset(bool value) override;
    /// Removes every child without freeing what others hold.
    void Clear() override;

    std::int32_t GetConnectionType() const { return m_connectionType; }
    void SetConnectionType(std::int32_t type) { m_connectionType = type; }

private:
    std::int32_t m_connectionType = 0;
};

/**
 * One thematic map: its layers and connections in drawing order. A reset finds the layers entity by
 * `LayersPath` (mapdoc::FindLayersEntity; protocol line when it finds none) and binds each layer to the child of
 * its `LayerName`.
 */
class TThematicMap : public TThematicMapEntity
{
public:
    QUORDA_ELEMENT_CLASS(TThematicMap)

    void SetReset(bool value) override;
    void Clear() override;

    bool GetUserMap() const { return m_userMap; }
    void SetUserMap(bool value) { m_userMap = value; }
    /// A new last layer whose name and LayerName are the text.
    void SetNewLayer(const std::string& name);
    TThematicLayer* GetLastLayer() const;

private:
    bool m_userMap = false;
};

/**
 * The thematic maps of a project (the object model's "MAPS", stored in the project's maps file): maps and
 * connections. `MapName` names the current map and only stores the name. A reset resets every map and then adds
 * the maps of the entity that `UserMapsPath` names as user maps.
 *
 * Another user's map set can be connected (`ConnectMaps`): each of its layers is linked into a connection named
 * after it ("<layer>_CONNECT", "_txt" added for text layers) in the own map of the same name, placed just before
 * the own layer of that name, so the two are drawn together; the set itself is kept in the connection "_CONNECT".
 * `DisConnectMaps` undoes both, so the set is neither drawn nor saved and may be connected again.
 */
class TThematicMaps : public TThematicMapEntity
{
public:
    QUORDA_ELEMENT_CLASS(TThematicMaps)

    void SetReset(bool value) override;
    void Clear() override;

    /**
     * Readies the set for its file: user maps leave the set (their own entity keeps them), layers let go of the
     * data bound to them, and connections left without content are dropped. Writing Reset afterwards binds again.
     */
    virtual void PrepareForSaving();

    const std::string& GetVersion() const { return m_version; }
    void SetVersion(const std::string& version) { m_version = version; }
    const std::string& GetUserMapsPath() const { return m_userMapsPath; }
    void SetUserMapsPath(const std::string& path) { m_userMapsPath = path; }
    const std::string& GetMapName() const { return m_mapName; }
    void SetMapName(const std::string& name) { m_mapName = name; }
    /// The map named MapName; null when there is none.
    TThematicMap* GetActualMap() const;
    TThematicMap* GetLastMap() const;
    /// A new last map of that name whose LayersPath is the set's.
    void SetNewMap(const std::string& name);
    /// Connects another map set; anything that is no map set with children is ignored.
    void SetConnectMaps(TElement* element);
    /// Disconnects a map set connected before; anything that is no map set with children is ignored.
    void SetDisConnectMaps(TElement* element);

    /// The name of the connection that holds the connected map sets.
    static constexpr const char* kSetsConnectionName = "_CONNECT";

private:
    /// The own map of that name, made by NewMap when there is none.
    TThematicMap* OwnMapFor(const std::string& name);
    /// The connection "_CONNECT"; with `create`, made when there is none.
    TThematicConnection* SetsConnection(bool create);

    std::string m_version;
    std::string m_userMapsPath;
    std::string m_mapName;
};
