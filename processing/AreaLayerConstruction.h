#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

class TAreaElement;
class TEntity;
namespace mapmodels {
class ElementAtPoint;
}
class TGeometryElement;
class TMultiAreaElement;
class TStringListElement;

/**
 * Rebuilds the areas of an area layer (`Areas`) from its line layer (`Lines`), object by object: the lines are
 * cleaned (lines that bound nothing, the line cleaner, duplicates), areas are built from them, and every old area
 * (each part of a multi-part one, from the last) is replaced by the new area at its label point, which keeps the
 * old label point; the object keeps its attributes. A new area goes to the first object that finds it (marked by
 * FixedAreaIndex 1); a later object finding it, or one whose label point lies in no new area, keeps its old area
 * and the protocol names it ("NewArea lost: "). Nothing is lost. Two parts of one object that now lie in one new
 * area leave the object that area once.
 *
 * The whole area layer is checked before anything changes: an object that is no map object, or whose geometry is
 * no area, refuses the run with a box. The new areas ("LEVEL QT" over them) stay children of the tool, so the
 * ones nobody took go with it.
 *
 * `Error`: 1 a layer is missing or empty, 2 the area layer cannot be rebuilt, 3 the lines could not be cleaned (the
 * cleaner's box says which step; lines joined so far stay joined, no area is replaced), 4 the areas could not be
 * built from the lines (no area is replaced).
 */
class TAreaLayerReconstruction : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAreaLayerReconstruction)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    TEntity* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TEntity* areas) { m_areas = areas; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

    enum Errors
    {
        kDone = 0,
        kNoLayer = 1,
        kCannotBeRebuilt = 2,
        kLinesNotCleaned = 3,
        kAreasNotBuilt = 4,
    };

private:
    /// True when every object of the layer may be rebuilt; otherwise the box says why.
    bool LayerCanBeRebuilt(TEntity& areas) const;
    /// Cleans the lines in place; false when a handler took the tool or the layer away meanwhile, or when the
    /// cleaner failed (Error set).
    bool CleanLines();
    /// Replaces the single area or one part of an object.
    void Replace(TGeometryElement& object, TAreaElement& old, TMultiAreaElement* multi,
                 mapmodels::ElementAtPoint& builtAreas);

    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_areas;
    std::string m_comment;
};

/**
 * Merges two area layers into one new layer (the Output, a new entity child of the tool when none is given): the
 * areas are built from the lines of both (copies of the border lines of `Areas1` and `Areas2` when no line layer is
 * given, copies of `Lines1` and `Lines2` when both are), and each new area gets a copy of the object of `Areas2`
 * at its label point, else of the object of `Areas1` there ("QT 1" and "QT 2" find them). An area in neither layer
 * gives nothing. The working objects stay children of the tool.
 *
 * `Error`: 1 a layer is missing or empty (the box names it), 2 the areas could not be built from the lines (the
 * failing step's box says why, or the tool's own box when a line could not be read); the Output then holds nothing
 * new, and no caller may take it for the merged layer.
 */
class TIntegrateAreaLayers : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TIntegrateAreaLayers)

    static constexpr std::int32_t kNoLayer = 1;
    static constexpr std::int32_t kAreasNotBuilt = 2;

    void DoIt() override;

    TEntity* GetLines1() const { return m_lines1.Get(); }
    void SetLines1(TEntity* lines) { m_lines1 = lines; }
    TEntity* GetLines2() const { return m_lines2.Get(); }
    void SetLines2(TEntity* lines) { m_lines2 = lines; }
    TEntity* GetAreas1() const { return m_areas1.Get(); }
    void SetAreas1(TEntity* areas) { m_areas1 = areas; }
    TEntity* GetAreas2() const { return m_areas2.Get(); }
    void SetAreas2(TEntity* areas) { m_areas2 = areas; }
    /// Accepted for scripts; the geometry is always new.
    bool GetCHangeGeometryOnly() const { return m_changeGeometryOnly; }
    void SetCHangeGeometryOnly(bool value) { m_changeGeometryOnly = value; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

private:
    /// Builds the areas of both layers' lines and puts a copy of the object at each area's label point into
    /// `into`; raises when a line cannot be read.
    void Merge(TEntity& into, bool extract);

    kernel::Ref<TEntity> m_lines1;
    kernel::Ref<TEntity> m_lines2;
    kernel::Ref<TEntity> m_areas1;
    kernel::Ref<TEntity> m_areas2;
    bool m_changeGeometryOnly = false;
    std::string m_comment;
};

/**
 * A new area layer from a line layer (the Input) and a layer of label points (`PointsEntity`): one object of class
 * `AreaClassName` per new area that holds a point (the first point in it), with the point as label point and the
 * point's properties copied by the `TransferModel` (name = the point's property, value = the object's). With
 * `NoLines` the areas get vertices of their own instead of sharing the lines. `Error`: 1 the lines are missing or
 * empty, 2 the points are, 3 the class is unknown or no map object, 4 the Output is no entity, 5 the areas could not
 * be built (the box has said which step failed; nothing is added to the Output).
 */
class TCreateAreasFromLinesAndPoints : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateAreasFromLinesAndPoints)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    const std::string& GetAreaClassName() const { return m_areaClassName; }
    void SetAreaClassName(const std::string& name) { m_areaClassName = name; }
    TEntity* GetPointsEntity() const { return m_points.Get(); }
    void SetPointsEntity(TEntity* points) { m_points = points; }
    /// Created empty, as a child of the tool, on first read.
    TStringListElement* GetTransferModel();
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetCommentAreas() const { return m_commentAreas; }
    void SetCommentAreas(const std::string& comment) { m_commentAreas = comment; }
    const std::string& GetCommentModel() const { return m_commentModel; }
    void SetCommentModel(const std::string& comment) { m_commentModel = comment; }
    bool GetNoLines() const { return m_noLines; }
    void SetNoLines(bool value) { m_noLines = value; }

    enum Errors
    {
        kDone = 0,
        kNoLines = 1,
        kNoPoints = 2,
        kNoAreaClass = 3,
        kOutputNoEntity = 4,
        kAreasNotBuilt = 5,
    };

private:
    /// The first failure of the inputs, in the order of the codes; 0 when the run may go.
    int CheckInputs() const;

    std::string m_areaClassName;
    kernel::Ref<TEntity> m_points;
    kernel::Ref<TStringListElement> m_transferModel;
    std::string m_comment;
    std::string m_commentAreas;
    std::string m_commentModel;
    bool m_noLines = false;
};
