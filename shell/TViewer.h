#pragma once

#include "shell/TInterfaceTool.h"

#include <cstdint>
#include <string>

/**
 * The default tool of the standard image window: zoom by a rubber rectangle. A press with the left button starts
 * the rectangle at the press, moves with the button held stretch it (drawn in exclusive-or mode, green, width 3,
 * so drawing it again takes it away), and the release zooms to it; a rectangle of at most 2 pixels each way, or
 * one dragged up or to the left, centres the view at the release point instead. The click that activates the
 * window (WindowActive 0) neither draws nor zooms. A press first lets pending messages run and stops a drawing in
 * progress (9 to its owners).
 *
 * Esc, F5 and F6 act as in the window (break, halve and double the scale) and are left unhandled, so the window
 * applies them as well: with the viewer active F5 and F6 change the scale by 4.
 */
class TViewer : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TViewer)

    static constexpr const char* kName = "Prohlížeč";
    static constexpr std::int32_t kCursor = 16;

    void Create() override;
    /// Always "Prohlížeč".
    std::string GetName() const override { return kName; }
    /// The viewer's one cursor, number 16, so that its activation finds it.
    void RegisterCursors() override;
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;

    std::int32_t GetLeft() const { return m_left; }
    std::int32_t GetTop() const { return m_top; }
    std::int32_t GetRight() const { return m_right; }
    std::int32_t GetBottom() const { return m_bottom; }
    /// Whether the rubber rectangle is on the image now.
    bool GetRubberShown() const { return m_rubberShown; }

private:
    /// Draws the rectangle's outline in pixels with the device's pen (exclusive-or: a second time erases it).
    void DrawRubber();

    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
    bool m_rubberShown = false;
};
