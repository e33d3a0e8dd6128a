#pragma once

#include "kernel/Ref.h"
#include "shell/TInterfaceTool.h"

#include <cstdint>
#include <memory>

namespace device {
class Bitmap;
}

/**
 * The zoom tool of a graphic window: a rubber rectangle dragged with the left button becomes the view, a click
 * centres the view on the clicked point, F5 and F6 zoom in and out by 2, Esc stops the drawing in progress. After
 * every change of the view the owners get a redraw request (36) and the new projection (56); a tool taken for a
 * moment over another one then hands the window back to it (4).
 */
class TStandardViewer : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TStandardViewer)

    void RegisterCursors() override;
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_StartDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;
    void on_tm_EndDrag(TMevraMessage*& msg, bool& handled) override;

    std::int32_t GetX1() const { return m_x1; }
    std::int32_t GetY1() const { return m_y1; }
    std::int32_t GetX2() const { return m_x2; }
    std::int32_t GetY2() const { return m_y2; }

private:
    void DrawRectangle();

    std::int32_t m_x1 = 0;
    std::int32_t m_y1 = 0;
    std::int32_t m_x2 = 0;
    std::int32_t m_y2 = 0;
    /// The rectangle is on the picture now (a drag that never moved drew none and zooms to none).
    bool m_shown = false;
};

/**
 * The pan tool of a graphic window: the picture is dragged with the mouse (the uncovered strips filled with the
 * page colour) and on drop the view centre moves by the dragged distance. Only image canvas devices are panned.
 */
class TShiftImage : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TShiftImage)

    TShiftImage();
    ~TShiftImage() override;

    void RegisterCursors() override;
    void on_tm_StartDrag(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragOver(TMevraMessage*& msg, bool& handled) override;
    void on_tm_DragDrop(TMevraMessage*& msg, bool& handled) override;
    void on_tm_EndDrag(TMevraMessage*& msg, bool& handled) override;

    /// The copy of the window's picture while a drag is on.
    const device::Bitmap* GetPictureCopy() const { return m_picture.get(); }

private:
    std::unique_ptr<device::Bitmap> m_picture;
    std::int32_t m_startX = 0;
    std::int32_t m_startY = 0;
    std::int32_t m_lastX = 0;
    std::int32_t m_lastY = 0;
    bool m_firstMove = true;
};

namespace editing {

/// The end of a view tool's action: when the tool may be a flash tool and has a partner, pending messages run and
/// the partner is selected again (4 to the tool's owners).
void HandBackToFlashTool(TInterfaceTool& tool);

/// 36 (with `data`) and 56 (with the device's projection) to the tool's owners.
void PostViewChanged(TInterfaceTool& tool, TElement* data = nullptr);

} // namespace editing
