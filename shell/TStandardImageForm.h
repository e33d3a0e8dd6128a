#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraForm.h"

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;
class QToolButton;
class TFormToolManager;
class TMevraImage;

/**
 * The standard image window "Zobrazovač": a tool bar (quick view b_QuickView and the drop target "Link"), the
 * read-outs x:, y: and "M 1 :" (l_x, l_y, l_M), the image in Panel2, the main menu ("&Soubor", "&Tisk",
 * "&Zobrazení", "&Nástroje", "&Model", "&Storno") and the image's popup menu. It hands everything to its
 * Manager: the mouse on the form or the image (67-69, with WindowActive, which is true from creation, false after
 * the window loses the focus and true again after a release), keys (66) and the menu commands as messages.
 *
 * The first close is refused and asks the manager to quit (code 2); the manager frees the form once it may.
 * Elements dragged from a tree view of the program may be dropped on the form or "Link" (and on the image once
 * "Objekty z Exploreru" is checked): a live one joins the manager's input envelope and is drawn.
 *
 * The image's bitmap follows the image's size; the manager learns a new size (50, the queue pumped once) outside a
 * user's move or resize, and at its end.
 */
class TStandardImageForm : public TMevraForm
{
public:
    explicit TStandardImageForm(TFormToolManager* manager);

    const char* FormClassName() const override { return "TStandardImageForm"; }
    /// Ends the move or resize, then the resize handling.
    void ExitSizeMove() override;

    TFormToolManager* GetManager() const { return m_manager.Get(); }
    bool GetCloseRequested() const { return m_closeRequested; }
    bool GetWindowActive() const { return m_windowActive; }

    TMevraImage* Image = nullptr;
    QWidget* Panel2 = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* b_QuickView = nullptr;
    QPushButton* Link = nullptr;
    QLabel* l_x = nullptr;
    QLabel* l_y = nullptr;
    QLabel* l_M = nullptr;
    QMenuBar* MainMenu = nullptr;
    QMenu* ImagePopup = nullptr;
    QMenu* ToolBarPopup = nullptr;
    /// The menu "&Nástroje", component name "Tools".
    QMenu* Tools = nullptr;

    /// The menu item of that caption (of the main menu, its menus or the popups); none when there is none.
    QAction* FindItem(const QString& caption) const;

    /// Shows the printer-setup dialog on the system's printer; true when the user chose. Tests put a double in.
    std::function<bool()> printerSetup;

    /// The image's size changed: the bitmap follows, and the manager learns it when it may.
    void ImageResize();
    /// A drop of dragged data: a live element from a tree view joins the manager's envelope.
    void DropElement(const class QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BindImage();
    void PostMouse(int code, std::uint8_t button, std::uint8_t shift, std::int32_t x, std::int32_t y);
    void PostKey(std::uint16_t key, std::uint8_t shift);
    /// Posts 9, pumps once, then posts `code`: a menu command that must not wait for a drawing.
    void BreakThenPost(int code);
    void PlaceToolBar(Qt::ToolBarArea area);
    void FloatToolBar();
    bool ImageTakesDrops() const;

    kernel::Ref<TFormToolManager> m_manager;
    bool m_closeRequested = false;
    bool m_windowActive = true;
    std::int32_t m_imageWidth = 0;
    std::int32_t m_imageHeight = 0;
};
