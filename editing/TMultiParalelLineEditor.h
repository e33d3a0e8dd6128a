#pragma once

#include "editing/TPolyLineEditorNoFrame.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

class TDunelLineElement;
class TPolyLineElement;
class TRectEntityQTree;

/**
 * Draws Dunel lines that run side by side: a new line becomes the central (axis) line in the level, with a satellite
 * line on each side at `Distance` in the second level (`Level1Name`). A picked line gets, on the side of the mouse,
 * a line with the central values at the distance (second level) and, unless `SimpleParalel`, one with the satellite
 * values at twice the distance (level). The parallels are TParalel's; the arc step rounds their convex corners.
 *
 * `Level1Name` is looked up at every activation; when it names no level the editor shows kMissingLevel1Text and takes
 * no input, so no companion line is made that no level would own.
 *
 * Kind, colour and symbol must fit the 16-bit fields of a Dunel line and `AtrPuv` its 8-bit accuracy: a value
 * outside is refused when written and the old one stays, so no line gets another symbol than the one asked for.
 */
class TMultiParalelLineEditor : public TPolyLineEditorNoFrame
{
public:
    QUORDA_ELEMENT_CLASS(TMultiParalelLineEditor)

    void Create() override;
    void RegisterCursors() override;
    void Activate() override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void DrawFeedback() override;
    void ShowDialog() override;
    void Commit() override;
    /// The second level's tree for the collection "1", else the level's; every line of it near the collection is
    /// added, the lines are cleaned, objects left without geometry go.
    void RebuildLineNetwork(TEntity* level, TElement* line, TEntity* collection) override;
    /// The level's tree (and the snap tool's), then "LEVEL1 QT" of the second level.
    void PrepareLevel() override;

    /// The message of an activation without the second level.
    static constexpr const char* kMissingLevel1Text =
        "Nebyla nalezena vrstva pro doprovodné linie (Level1Name), nástroj nelze použít.";

    // --- Published accessors ---
    double GetDistance() const { return m_distance; }
    void SetDistance(double distance) { m_distance = distance; }
    const std::string& GetLevel1Name() const { return m_level1Name; }
    void SetLevel1Name(const std::string& expression);
    std::int32_t GetCentralLineSymbol() const { return m_centralSymbol; }
    void SetCentralLineSymbol(std::int32_t value);
    std::int32_t GetSatelitLineGroup() const { return m_satelitGroup; }
    void SetSatelitLineGroup(std::int32_t value);
    std::int32_t GetCentralLineGroup() const { return m_centralGroup; }
    void SetCentralLineGroup(std::int32_t value);
    std::int32_t GetCentralLineColor() const { return m_centralColor; }
    void SetCentralLineColor(std::int32_t value);
    std::int32_t GetSatelitLineColor() const { return m_satelitColor; }
    void SetSatelitLineColor(std::int32_t value);
    std::int32_t GetSatelitLineSymbol() const { return m_satelitSymbol; }
    void SetSatelitLineSymbol(std::int32_t value);
    std::int32_t GetAtrPuv() const { return m_atrPuv; }
    void SetAtrPuv(std::int32_t value);
    bool GetSimpleParalel() const { return m_simpleParalel; }
    void SetSimpleParalel(bool value) { m_simpleParalel = value; }
    bool GetUseArcStep() const { return m_useArcStep; }
    void SetUseArcStep(bool value) { m_useArcStep = value; }
    double GetArcStep() const { return m_arcStep; }
    void SetArcStep(double value) { m_arcStep = value; }

    TEntity* GetLevel1() const { return m_level1.Get(); }
    /// The side of the parallels of a picked line: 1 right of its direction, 0 left.
    std::uint8_t GetSide() const { return m_side; }
    /// The picked line (its polyline); none while none is picked.
    TPolyLineElement* GetPicked() const;

    /// ArcStep not above 0 becomes 5 with UseArcStep off; above 99 it becomes 99.
    void ApplyArcStepRule();

private:
    /// The parallel of `line` at `distance` on `side` as a new polyline (extent and label placed); the caller owns it.
    TPolyLineElement* Parallel(TPolyLineElement& line, double distance, std::uint8_t side) const;
    /// A new Dunel line around `geometry` with the central or the satellite values.
    TDunelLineElement* NewLine(TPolyLineElement* geometry, bool central) const;
    void DrawParallel(TPolyLineElement& line, double distance, std::uint8_t side);
    /// Puts the line into the level (extent updated for a rectangle entity) and into the tree.
    static void PutInto(TEntity* level, TRectEntityQTree* tree, TElement* line);
    void DropPicked();
    void FinishPicked();

    double m_distance = 0.0;
    std::string m_level1Name;
    kernel::Ref<TEntity> m_level1;
    kernel::Ref<TRectEntityQTree> m_level1Tree;
    std::int32_t m_centralSymbol = 0;
    std::int32_t m_satelitGroup = 0;
    std::int32_t m_centralGroup = 0;
    std::int32_t m_centralColor = 0;
    std::int32_t m_satelitColor = 0;
    std::int32_t m_satelitSymbol = 0;
    std::uint8_t m_side = 0;
    std::int32_t m_atrPuv = 0;
    bool m_simpleParalel = false;
    bool m_useArcStep = true;
    double m_arcStep = 5.0;
    kernel::Ref<TElement> m_pickedObject;
    kernel::Ref<TPolyLineElement> m_picked;
};
