#pragma once

#include "editing/TPolyLineEditor.h"
#include "kernel/Ref.h"

#include <string>
#include <vector>

class TPolyLineElement;
class TRectEntityQTree;

/**
 * The polyline editor of one level of lines, with no select tool: it indexes the level (and the same level of
 * every auxiliary project loaded beside the main one) in the child tree "LEVEL QT", points at the line under the
 * cursor itself, edits the picked line with all the means of the point-list editor and commits it straight back
 * into the level it came from. The project of the picked line is ActualProjectName ("Main" or the auxiliary
 * project's name) and the data of message 29, so an edit in an auxiliary project marks that project modified.
 *
 * The snap tool's frame tree is the level tree; its snap tree "SNAP QT" holds the lines of SnapLevels and, in each
 * auxiliary project, of AuxSnapLevels (a level missing in one project does not stop the search in the next).
 * With Topology, a changed line cleans the network of its level around it (TClearLines), over the lines near
 * the change only.
 *
 * States: gs_NotReady while preparing, gs_Pointing while waiting for a line to be pointed at, gs_Editing while a
 * line is edited. A right click picks a line and opens its dialog at once; so does a pick of a line that may not be
 * deleted or changed. A picked line is never lost: committed with fewer than two vertices, it goes back as picked.
 */
class TPolyLineEditorNoFrame : public TPolyLineEditor
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineEditorNoFrame)

    void RegisterCursors() override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void Activate() override;
    void Commit() override;
    void StartNewObject() override;
    void NextElement() override;

    // --- Virtual slots added by the level-bound editor, in slot order ---
    /// Cleans the lines of the level near the changed line; the collection holds the changed line's extent and
    /// receives the lines cleaned.
    virtual void RebuildLineNetwork(TEntity* level, TElement* line, TEntity* collection);
    /// Builds the level tree from the level and the auxiliary projects' levels, then the snap tree.
    virtual void PrepareLevel();
    /// Builds the snap tree of SnapLevels and AuxSnapLevels and hands it to the snap tool.
    virtual void PrepareSnapLevels();

    /// Above this many lines near a change, only those whose grown extent the changed line meets are cleaned.
    static constexpr int kMaxNearLines = 100;

    // --- State, for the tests ---
    TRectEntityQTree* GetLevelTree() const { return m_levelTree.Get(); }
    TRectEntityQTree* GetSnapTree() const { return m_snapTree.Get(); }
    TEntity* GetLevel() const { return m_level.Get(); }
    TEntity* GetTargetLevel() const { return m_targetLevel.Get(); }
    TEntity* GetActualProject() const { return m_actualProject.Get(); }
    /// The line the last pointing found; none when nothing is under the cursor.
    TElement* GetPointed() const { return m_pointed.Get(); }

    // --- Published accessors ---
    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& value);
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t value) { m_pixelTolerance = value; }
    bool GetTopology() const { return m_topology; }
    void SetTopology(bool value) { m_topology = value; }
    const std::string& GetSnapLevels() const { return m_snapLevels; }
    void SetSnapLevels(const std::string& value) { m_snapLevels = value; }
    const std::string& GetAuxLevelName() const { return m_auxLevelName; }
    void SetAuxLevelName(const std::string& value) { m_auxLevelName = value; }
    const std::string& GetAuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const std::string& value) { m_auxProjectsName = value; }
    const std::string& GetAuxSnapLevels() const { return m_auxSnapLevels; }
    void SetAuxSnapLevels(const std::string& value) { m_auxSnapLevels = value; }
    const std::string& GetActualProjectName() const { return m_actualProjectName; }
    void SetActualProjectName(const std::string& value) { m_actualProjectName = value; }
    const std::string& GetOnProjectChangeScript() const { return m_onProjectChangeScript; }
    void SetOnProjectChangeScript(const std::string& value) { m_onProjectChangeScript = value; }
    bool GetCheckLineClass() const { return m_checkLineClass; }
    void SetCheckLineClass(bool value) { m_checkLineClass = value; }

protected:
    /// The target level and the project of a line still in its level.
    void FindProjectOf(TElement& line);
    void RunProjectChangeScript();
    /// A release that picks a line: outside pointing the release is this editor's own; while pointing it is taken,
    /// and the pointed element is answered in `picked` with its polyline (the element itself or its geometry).
    /// Null when the release picks nothing (idle editor, nothing pointed, no polyline).
    TPolyLineElement* PickLineOnMouseUp(TMevraMessage*& msg, bool& handled, TElement*& picked);
    /// Cleans the collected lines (TClearLines); the objects it left without a geometry leave their other owners
    /// and are freed.
    static void ClearCollectedLines(TEntity& collection);

private:
    /// Takes the line as the edited one: its project and target level, the project-change script, the pick; with
    /// `dialog` (or a line that may not change) the dialog opens.
    void TakeLine(TElement* line, bool dialog);
    /// Adds the level's children (only lines with CheckLineClass) to the collection.
    void CollectLevel(TEntity& level, TEntity& collection) const;
    /// The entity children of the auxiliary projects entity; none without one.
    std::vector<TElement*> AuxProjects();
    /// Frees the tree held in `field` (when it is a child) and lets go of it.
    void FreeTree(kernel::Ref<TRectEntityQTree>& field);

    std::string m_levelName;
    kernel::Ref<TEntity> m_level;
    kernel::Ref<TRectEntityQTree> m_levelTree;
    std::int32_t m_pixelTolerance = 0;
    bool m_topology = false;
    kernel::Ref<TRectEntityQTree> m_snapTree;
    std::string m_snapLevels;
    std::string m_auxLevelName;
    std::string m_auxProjectsName;
    kernel::Ref<TEntity> m_auxProjects;
    std::string m_auxSnapLevels;
    std::string m_actualProjectName = "Main";
    std::string m_onProjectChangeScript;
    kernel::Ref<TEntity> m_targetLevel;
    kernel::Ref<TEntity> m_actualProject;
    bool m_checkLineClass = false;
    /// What the last pointing found under the cursor.
    kernel::Ref<TElement> m_pointed;
    /// The lines near the last pick, for NextElement, in the order met.
    std::vector<kernel::Ref<TElement>> m_next;
};
