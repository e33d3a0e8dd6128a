#pragma once

#include "editing/TGraphicEditor.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TAreaElement;
class TEntity;
class TFindRectEntityInQTreeByXY;
class TPolyLineElement;
class TRectEntity;
class TRectEntityQTree;

/**
 * The editor of SRF areas (hatching and felling areas) inside the frame areas of the forest map. The areas are
 * built from lines, not drawn: a click inside a frame collects the frame's border, the connector lines (SLU), the
 * borders of the SRF areas already there and the free construction lines around it, builds areas of them and
 * offers the one under the cursor; Shift-clicks join neighbouring pieces to it. A click on an existing SRF area
 * takes that area. The Dialog (the felling-area dialog, as a rule) then decides: 1 keeps the area (a new one as the
 * dialog's Output, added to the target level), 3 deletes an existing one (with "ReturnLines" its unused border
 * lines go back to the construction level), 4 copies the border into the SLU level as new connector lines.
 *
 * The four levels are script expressions (FindLevel), resolved again at every activation, when the quad trees of
 * the levels are built too ("Frame QT", "Target QT", "Construct QT", "SLU QT"). Without a frame or target level
 * the editor finds nothing and clicks do nothing.
 */
class TEditorSRFPloch : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TEditorSRFPloch)

    void Create() override;
    void RegisterCursors() override;
    void Activate() override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void DrawFeedback() override;

    const std::string& GetTargetLevelName() const { return m_targetLevelName; }
    void SetTargetLevelName(const std::string& name) { m_targetLevelName = name; }
    const std::string& GetFrameLevelName() const { return m_frameLevelName; }
    void SetFrameLevelName(const std::string& name) { m_frameLevelName = name; }
    const std::string& GetConstructLevelName() const { return m_constructLevelName; }
    void SetConstructLevelName(const std::string& name) { m_constructLevelName = name; }
    const std::string& GetSluLevelName() const { return m_sluLevelName; }
    void SetSluLevelName(const std::string& name) { m_sluLevelName = name; }
    std::int32_t GetDefSluColor() const { return m_defSluColor; }
    void SetDefSluColor(std::int32_t value) { m_defSluColor = value; }
    std::int32_t GetDefSluGroup() const { return m_defSluGroup; }
    void SetDefSluGroup(std::int32_t value) { m_defSluGroup = value; }
    std::int32_t GetDefSluSymbol() const { return m_defSluSymbol; }
    void SetDefSluSymbol(std::int32_t value) { m_defSluSymbol = value; }
    std::int32_t GetDefSluSymbolExtra() const { return m_defSluSymbolExtra; }
    void SetDefSluSymbolExtra(std::int32_t value) { m_defSluSymbolExtra = value; }

    /// The area being built or edited; none between clicks.
    TAreaElement* GetArea() const;
    /// Whether the cursor was over an existing SRF area / inside a frame at the last move.
    bool GetOnArea() const { return m_onArea; }
    bool GetInFrame() const { return m_inFrame; }
    /// The quad tree of a level by its name ("Frame QT", ...); none before an activation found the level.
    TRectEntityQTree* GetTree(const std::string& name) const;

    /// The protocol text of a click around which no lines were found.
    static constexpr const char* kNoLinesText = ": No lines for Area Found! ";
    /// How far around the frame's extent lines of the other levels are collected.
    static constexpr double kCollectMargin = 5.0;

private:
    void BuildTrees();
    /// The element of a tree under the model point, with tolerance 0; none without the tree.
    TElement* FindIn(TRectEntityQTree* tree, TFindRectEntityInQTreeByXY& finder, double x, double y);
    /// Takes the big frame found at (x, y) and its simple area part there.
    void TakeFrame(TElement* bigFrame, double x, double y);
    /// The lines around the frame into a new collection "Founded lines".
    void CollectLines();
    /// Replaces the model's own lines that the building's clean-up would cut by copies.
    void CopyLinesTheCleaningWouldCut(TRectEntity& lines);
    /// The areas of the collected lines; the first under the cursor becomes the area being built.
    void BuildAreas();
    /// Joins the built area under (x, y) to the area being built; false when the point is refused.
    void Join(double x, double y);
    /// Runs the dialog on the area and carries out its result.
    void RunDialog(bool shift);
    void Accept(TElement* output);
    void Delete(bool returnLines);
    void BorderIntoSlu();
    void ReleaseAreaLines(TAreaElement& area);
    void ReturnLines(TAreaElement& area);
    /// Forgets the area, the built areas, the collected lines and the SRF element.
    void DropAll();
    /// Copies of the frame's border lines and of the SLU lines near the frame into `lines`.
    void CollectFrameAndSluCopies(TRectEntity& lines);

    std::string m_targetLevelName;
    std::string m_frameLevelName;
    std::string m_constructLevelName;
    std::string m_sluLevelName;
    std::int32_t m_defSluColor = 0;
    std::int32_t m_defSluGroup = 0;
    std::int32_t m_defSluSymbol = 0;
    std::int32_t m_defSluSymbolExtra = 0;

    kernel::Ref<TEntity> m_target;
    kernel::Ref<TEntity> m_frameLevel;
    kernel::Ref<TEntity> m_construct;
    kernel::Ref<TEntity> m_slu;
    kernel::Ref<TRectEntityQTree> m_frameTree;
    kernel::Ref<TRectEntityQTree> m_targetTree;
    kernel::Ref<TRectEntityQTree> m_constructTree;
    kernel::Ref<TRectEntityQTree> m_sluTree;
    kernel::Ref<TFindRectEntityInQTreeByXY> m_frameFinder;

    double m_x = 0.0;
    double m_y = 0.0;
    bool m_onArea = false;
    bool m_inFrame = false;
    kernel::Ref<TAreaElement> m_area;
    kernel::Ref<TElement> m_srfElement;
    kernel::Ref<TElement> m_frame;
    kernel::Ref<TElement> m_bigFrame;
    kernel::Ref<TRectEntity> m_lines;
    kernel::Ref<TEntity> m_builtAreas;
};
