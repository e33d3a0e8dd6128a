#pragma once

#include "editing/TGraphicEditor.h"
#include "graphics/GeometryTypes.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TDunelPointElement;
class TDunelSymbols;
class TPointLineSnapTool;
class TRectEntityQTree;

/**
 * The half-mark editor: places and deletes pairs of half-marks, two point elements of the SLU level that show the
 * mark symbol (Slucka) turned towards each other across a border. The first point is snapped onto a DET line and
 * slides along it; the second follows the cursor and is taken when it snaps onto a DET line again. The pair is
 * refused when its points lie closer than MinDistance. The first point gets the accuracy (Presnost) 10 and the
 * second, right after it in the level, 11; that is how a half-mark knows its partner.
 *
 * A click on a half-mark asks whether to delete it with its partner. Levels are script expressions resolved at
 * every activation, which builds the quad trees "DET QT" (the snap tool's) and "SLU QT" and loads the symbol
 * library. The snap tool is owned; the levels are referenced.
 */
class TPulslucky : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TPulslucky)

    void Create() override;
    void RegisterCursors() override;
    void Activate() override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    /// Escape drops a half-mark pair being placed, as a click of another button does.
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;
    /// Another tool chosen drops the pair being placed and its picture from the map.
    void Deactivate() override;
    void DrawFeedback() override;

    // --- Virtual slots added by the editor, in slot order ---
    /// Mode 0: a half-mark under the cursor, else a DET line to start a pair on.
    virtual void HitTest();
    /// Modes 3 and 4: the point being placed follows the cursor.
    virtual void TrackPoint();

    const std::string& GetDetLevel() const { return m_detLevelName; }
    void SetDetLevel(const std::string& name) { m_detLevelName = name; }
    const std::string& GetSLULevel() const { return m_sluLevelName; }
    void SetSLULevel(const std::string& name) { m_sluLevelName = name; }
    std::int32_t GetPixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(std::int32_t pixels) { m_pixelTolerance = pixels; }
    std::int32_t GetSlucka() const { return m_slucka; }
    void SetSlucka(std::int32_t symbol) { m_slucka = symbol; }
    std::int32_t GetGroup() const { return m_group; }
    void SetGroup(std::int32_t group) { m_group = group; }
    std::int32_t GetGroupColor() const { return m_groupColor; }
    void SetGroupColor(std::int32_t color) { m_groupColor = color; }
    double GetMinDistance() const { return m_minDistance; }
    void SetMinDistance(double distance) { m_minDistance = distance; }

    /// 0 picking, 3 placing the first point, 4 the second, 5 asking about a deletion.
    int GetMode() const { return m_mode; }
    TPointLineSnapTool* GetSnapTool() const;
    TDunelSymbols* GetSymbols() const;
    TRectEntityQTree* GetSluTree() const;

    /// The partner of a half-mark in its level: the element after a first point (10), before a second one (11),
    /// when that one has the other role; none otherwise.
    static TDunelPointElement* PartnerOf(TDunelPointElement& mark, TEntity& level);

    static constexpr graphics::Color kFeedbackColor = 12632256;
    static constexpr std::int32_t kFirstPoint = 10;
    static constexpr std::int32_t kSecondPoint = 11;
    static constexpr const char* kTooCloseText = "Příliš malá vzdálenost mezi body, operace stornována cenzurou";

private:
    /// Erases the pair being placed and goes back to picking.
    void DropPair();
    void BuildTrees();
    /// Snaps the cursor onto a DET line; false when nothing is near.
    bool Snap(TDoubleCoord& snapped);
    TDunelPointElement* HalfMarkAt(double x, double y);
    void CreatePair();
    TDunelPointElement* AddHalfMark(const TDoubleCoord& at, double angle, std::int32_t role);
    void ConfirmDelete();
    void DrawSymbol(TDevice& device, double x, double y, double angle, graphics::Color color,
                    graphics::PenMode mode);

    std::string m_detLevelName;
    std::string m_sluLevelName;
    std::int32_t m_pixelTolerance = 0;
    std::int32_t m_slucka = 0;
    std::int32_t m_group = 0;
    std::int32_t m_groupColor = 0;
    double m_minDistance = 0.0;

    kernel::Ref<TPointLineSnapTool> m_snapTool;
    kernel::Ref<TEntity> m_det;
    kernel::Ref<TEntity> m_slu;
    kernel::Ref<TRectEntityQTree> m_detTree;
    kernel::Ref<TRectEntityQTree> m_sluTree;
    kernel::Ref<TDunelSymbols> m_symbols;
    std::string m_unreadableLibrary;

    TDoubleCoord m_cursor{};
    int m_mode = 0;
    bool m_snapped = false;
    bool m_foundFlag = false;
    TDoubleCoord m_snapPoint{};
    TDoubleCoord m_first{};
    TDoubleCoord m_second{};
    kernel::Ref<TDunelPointElement> m_found;
    kernel::Ref<TDunelPointElement> m_partner;
};
