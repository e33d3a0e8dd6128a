#pragma once

#include "shell/ImageEventRelay.h"
#include "shell/TExtendedMevra_Form.h"

#include <cstdint>
#include <string>

class TDeviceTool;
class TMenuBar;
class TMevraImage;
class StatusPanel;

/**
 * The form of the graphic window (the map window): a window-tool form whose client area is one panel holding the
 * image the window draws on, a second flat menu bar "MenuBar1" beside the menu bar, and three status panels of
 * width 300 (the tool's Text, Text1 and Text2). On a window too narrow for them the panels give way and cut their
 * texts, so that the window still fits a small screen. The inherited "Zobrazení" menu is disabled and hidden.
 *
 * Everything the user does on the image becomes the tool's input events (shell::ImageEventRelay), and so do the
 * wheel (70 away from the user, 71 towards, button 2) and keys (66, key preview).
 *
 * The bitmap follows the image's size. A size change is reported to the tool (50, and the queue pumped once)
 * only outside a user's move or resize (the end of one, ExitSizeMove, reports it) and while the tool draws (not
 * st_IDLE); until reported, the next resize tries again.
 */
class TGraphic_Form : public TExtendedMevra_Form
{
public:
    TGraphic_Form();

    /// The object name of the legend strip of the map shown, docked in the form by the map manager; the main
    /// window's Zobrazení shows and hides it.
    static constexpr const char* kLegendPanelName = "PanelLegendy";

    const char* FormClassName() const override { return "TGraphic_Form"; }
    /// Ends the move or resize, then reports the image's size.
    void ExitSizeMove() override;

    TMevraImage* GetImage() const { return m_image; }
    QWidget* GetPanel() const { return m_panel; }
    TMenuBar* GetMenuBar1() const { return m_menuBar1; }
    /// The text of status panel 0, 1 or 2.
    std::string GetPanelText(int panel) const;
    void SetPanelText(int panel, const std::string& text);

    std::uint8_t GetWindowActive() const { return m_relay.GetWindowActive(); }
    bool GetDragging() const { return m_relay.GetDragging(); }
    bool GetDragOverSeen() const { return m_relay.GetDragOverSeen(); }
    std::int32_t GetImageWidth() const { return m_imageWidth; }
    std::int32_t GetImageHeight() const { return m_imageHeight; }

    /// The image's size changed: the bitmap follows, and the tool learns it when it may (see the class comment).
    void ImageResize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    TDeviceTool* Tool() const;

    QWidget* m_panel = nullptr;
    TMevraImage* m_image = nullptr;
    TMenuBar* m_menuBar1 = nullptr;
    StatusPanel* m_panels[3] = {};
    shell::ImageEventRelay m_relay;
    std::int32_t m_imageWidth = 0;
    std::int32_t m_imageHeight = 0;
};
