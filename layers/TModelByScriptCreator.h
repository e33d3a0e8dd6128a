#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TGeometryElementCollection;
class TInterpretLayer;
class TLayerScript;
class TPropertyList;
class TRectEntity;

/**
 * Builds a model from an expanded model script (Input, a `TModelScript`): for every path entry of every layer it
 * reads what is there (a Dunel block, a shapefile, a raster, a database table, a file) and adds it to the model
 * (Output: a rectangle entity, created when Output is none), whose extent grows with what is added. An ELEMENT
 * layer adds one element created by class name.
 *
 * Without `Compatibility30`, and for every layer with a non-zero "@TRANSPARENCY", what one layer reads is grouped
 * in an interpret layer that carries the layer's path text, keyword, transparency and "@COLOR"; a layer with path
 * entries always gets one, empty when nothing could be read.
 *
 * The extent (`MinX` .. `MaxY`) counts as set only when all four values are non-zero: blocks outside it are
 * skipped, and with `CutLayer` the block readers keep only the objects inside it. Shapefiles are read whole.
 *
 * Model scripts are data: their "@" lines set only stored published properties of what a layer yields, under the
 * model loader's rule (kernel::ScopedModelLoad), references only through checked handles; a line that names such a
 * property and is refused gives a protocol line, a name nothing publishes is ignored. A reader that cannot read
 * its file reports that itself and the layer yields nothing; a shapefile or table that cannot be opened at all (its
 * files disagree, it is too short) is refused by name in an error box, named in `Notes` and answers
 * kLayerNotReadWhole.
 *
 * A shapefile or block reader that read its layer only in part (a record past the end, a coordinate system or a
 * condition it refused) has said so in its own box: the model keeps what it read and the other layers, and
 * `Error` is kLayerNotReadWhole, so that no caller takes the model for a whole one. Each run starts at 0.
 */
class TModelByScriptCreator : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TModelByScriptCreator)

    /// A layer's reader answered an error: the model lacks part of what the script names.
    static constexpr std::int32_t kLayerNotReadWhole = 1;

    /// Called with each object a block reader creates; set by code only, never from text.
    using ObjectEvent = std::function<void(TElement*)>;

    double GetMinX() const { return m_minX; }
    void SetMinX(double x) { m_minX = x; }
    double GetMinY() const { return m_minY; }
    void SetMinY(double y) { m_minY = y; }
    double GetMaxX() const { return m_maxX; }
    void SetMaxX(double x) { m_maxX = x; }
    double GetMaxY() const { return m_maxY; }
    void SetMaxY(double y) { m_maxY = y; }
    /// Shift the extent: both X (Y) bounds grow by the value.
    void SetDeltaX(double delta);
    void SetDeltaY(double delta);
    /// `MaxX` := `MinX` + value; `MaxY` := `MinY` + value.
    void SetWidth(double width) { m_maxX = m_minX + width; }
    void SetHeight(double height) { m_maxY = m_minY + height; }
    double GetCenterX() const { return (m_minX + m_maxX) / 2.0; }
    double GetCenterY() const { return (m_minY + m_maxY) / 2.0; }
    bool GetCutLayer() const { return m_cutLayer; }
    void SetCutLayer(bool cut) { m_cutLayer = cut; }
    /// Shapefile objects come as Dunel elements whatever the program's option says (see TShapeFileImport's
    /// `AsDunel`); unset, the option decides.
    bool GetShapesAsDunel() const { return m_shapesAsDunel; }
    void SetShapesAsDunel(bool asDunel) { m_shapesAsDunel = asDunel; }
    bool GetCompatibility30() const { return m_compatibility30; }
    void SetCompatibility30(bool compatible) { m_compatibility30 = compatible; }
    const ObjectEvent& GetOnNewObject() const { return m_onNewObject; }
    void SetOnNewObject(ObjectEvent handler) { m_onNewObject = std::move(handler); }
    /// All four extent values are non-zero.
    bool ExtentIsSet() const;
    /// What the last run's readers said for the status line (a layer converted from another coordinate system),
    /// one text after another; empty when they said nothing.
    const std::string& GetNotes() const { return m_notes; }

    void DoIt() override;

    /// What a layer keyword and one of its paths yield; null when nothing is read. The caller owns the result.
    TElement* ReadLayer(const std::string& keyword, const std::string& path, TPropertyList* properties);
    TGeometryElementCollection* ReadDunelLayer(const std::string& keyword, const std::string& blockFolder,
                                               TPropertyList* properties);
    TGeometryElementCollection* ReadShapeFileLayer(const std::string& keyword, const std::string& path,
                                                   TPropertyList* properties);
    /// The database-table element of the path; null (said once per run in the protocol) while no table class
    /// is registered.
    TElement* ReadTable(const std::string& path);
    TElement* ReadFile(const std::string& path);
    /// An element of the class registered under `className` (the registry's box when there is none) with the
    /// layer's properties set.
    TElement* ReadElement(const std::string& className, TPropertyList* properties);
    /// Adds a rectangle entity with its extent, anything else as it is; creates the model (and makes it the
    /// Output) when there is none.
    void AddToModel(TElement* element);

private:
    /// Reads one layer script into the model.
    void ReadLayerScript(TLayerScript& layer);
    /// Writes the property list's items by name onto what a layer yielded (see the class comment).
    void ApplyProperties(TElement& target, const TPropertyList& properties);
    void ReportProtocol(const std::string& text);
    /// A file its reader could not open: protocol, an error box naming it, a note for the status line, Error.
    void RefuseFile(const std::string& path, const std::string& why);

    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_maxX = 0.0;
    double m_maxY = 0.0;
    bool m_cutLayer = false;
    bool m_compatibility30 = false;
    bool m_shapesAsDunel = false;
    ObjectEvent m_onNewObject;
    kernel::Ref<TRectEntity> m_model;
    bool m_tableReported = false;
    std::string m_notes;
};

namespace lumaro {

/// The class name by which TAB layers create their database-table element (the Dabrik package's).
inline constexpr const char* kTableElementClassName = "TDabrikTable";

/// The property list's items as name=value lines, as the block readers take them.
std::vector<std::string> PropertyLines(const TPropertyList* properties);

} // namespace lumaro
