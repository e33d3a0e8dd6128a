/*
 * Shows the viewer window and turns what the user does in it into messages for its
 * TFormToolManager. Mouse, key, menu and toolbar handlers fetch the manager through GetManager()
 * at the moment of use and skip their work when it is null. Redraw, scale and view-all commands
 * first post tm_Break and pump the messages, so that the break is handled before the command is
 * posted. Pumping can run other handlers, so window and manager are checked again afterwards where
 * they are still needed. m_windowActive and the last image size link one event to the next.
 */
#include "shell/TStandardImageForm.h"

#include "device/TMevraShiftEvent.h"
#include "device/TPrinter.h"
#include "graphics/TRectEntity.h"
#include "kernel/CaughtError.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"
#include "mapdoc/output/SheetPaper.h"
#include "outside/interpret/TInterpret.h"
#include "platform/qt/InputMapping.h"
#include "shell/ElementDrag.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TFormToolManager.h"
#include "shell/TMevraImage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

/// The system's printer-setup dialog on the program's printer, in front of the viewer it was asked from.
bool RunPrinterSetup(QWidget* viewer)
{
    // Without a printer the answer is false, the same as a cancelled dialog.
    TPrinter* printer = Printer();
    if (!printer)
        return false;
    // The dialog works directly on the program's QPrinter, so accepted settings are in it when
    // exec() returns.
    QPrintDialog dialog(&printer->GetQPrinter(), viewer);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TStandardImageForm::TStandardImageForm(TFormToolManager* manager) : m_manager(manager)
{
    setObjectName(QStringLiteral("StandardImageForm"));
    setWindowTitle(QStringLiteral("Zobrazovač"));
    SetTool(manager);
    // Held as a replaceable function; the print menu calls whatever is set here and takes an empty
    // one as a cancel.
    printerSetup = [this] { return RunPrinterSetup(this); };
    setAcceptDrops(true);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QWidget(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // Qt then does not clear the panel before painting, which avoids flicker. The image fills the
    // panel without margins.
    Panel2->setAttribute(Qt::WA_OpaquePaintEvent);
    clientLayout->addWidget(Panel2);
    auto* panelLayout = new QVBoxLayout(Panel2);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Image = new TMevraImage(Panel2);
    panelLayout->addWidget(Image);
    // The panel's resize events reach ImageResize through this filter.
    Panel2->installEventFilter(this);

    auto* readOut = new QWidget(this);
    readOut->setObjectName(QStringLiteral("ReadOutPanel"));
    auto* readOutLayout = new QHBoxLayout(readOut);
    readOutLayout->setContentsMargins(2, 0, 2, 0);
    auto addReadOut = [&](const char* caption, const char* name) {
        readOutLayout->addWidget(new QLabel(QString::fromUtf8(caption), readOut));
        auto* value = new QLabel(readOut);
        value->setObjectName(QString::fromLatin1(name));
        // The minimum width keeps the captions further right from shifting as the numbers gain or
        // lose digits.
        value->setMinimumWidth(90);
        readOutLayout->addWidget(value);
        return value;
    };
    l_x = addReadOut("x:", "l_x");
    l_y = addReadOut("y:", "l_y");
    l_M = addReadOut("M 1 :", "l_M");
    auto* status = new QStatusBar(this);
    status->addWidget(readOut);
    setStatusBar(status);

    BuildToolBar();
    BuildMenus();
    BindImage();
    // The form has to be able to hold the focus for keyPressEvent to be called.
    setFocusPolicy(Qt::StrongFocus);

    // Closing takes two requests. The first sets m_closeRequested, refuses and posts tm_QuitTask
    // to the manager; a later one finds the flag set and leaves canClose as it came.
    SetOnCloseQuery([this](bool& canClose) {
        if (m_closeRequested)
            return;
        // The window stays until the manager has stopped drawing and quits.
        m_closeRequested = true;
        canClose = false;
        if (TFormToolManager* tool = GetManager())
            kernel::NewElement<TMevraMessage>(tm_QuitTask, tool, tool, nullptr, false)->Post();
    });
}

// --- Building ---

void TStandardImageForm::BuildToolBar()
{
    ToolBar = new QToolBar(QStringLiteral("ToolBar"), this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    addToolBar(Qt::TopToolBarArea, ToolBar);
    b_QuickView = new QToolButton(ToolBar);
    b_QuickView->setObjectName(QStringLiteral("b_QuickView"));
    b_QuickView->setCheckable(true);
    b_QuickView->setToolTip(QStringLiteral("Rychlé, informativní zobrazení"));
    ToolBar->addWidget(b_QuickView);
    connect(b_QuickView, &QToolButton::clicked, this, [this] {
        if (TFormToolManager* tool = GetManager())
            shell::PostToSelf(*tool, shell::kQuickView);
    });
    Link = new QPushButton(QString::fromUtf8("Připojit"), ToolBar);
    Link->setObjectName(QStringLiteral("Link"));
    Link->setToolTip(QString::fromUtf8("Sem přetáhněte prvek ze stromu prvků: připojí se k zobrazeným"));
    // Qt delivers drag events only to widgets that accept drops. The filter then lets the form
    // handle them in place of the button.
    Link->setAcceptDrops(true);
    Link->installEventFilter(this);
    ToolBar->addWidget(Link);

    ToolBarPopup = new QMenu(this);
    ToolBarPopup->setObjectName(QStringLiteral("ToolBarPopup"));
    connect(ToolBarPopup->addAction(QStringLiteral("Nahoře")), &QAction::triggered, this,
            [this] { PlaceToolBar(Qt::TopToolBarArea); });
    connect(ToolBarPopup->addAction(QStringLiteral("Dole")), &QAction::triggered, this,
            [this] { PlaceToolBar(Qt::BottomToolBarArea); });
    connect(ToolBarPopup->addAction(QStringLiteral("Vlevo")), &QAction::triggered, this,
            [this] { PlaceToolBar(Qt::LeftToolBarArea); });
    connect(ToolBarPopup->addAction(QStringLiteral("Vpravo")), &QAction::triggered, this,
            [this] { PlaceToolBar(Qt::RightToolBarArea); });
    connect(ToolBarPopup->addAction(QStringLiteral("Plovoucí")), &QAction::triggered, this, [this] { FloatToolBar(); });
    ToolBarPopup->addSeparator();
    // These two only close the popup.
    ToolBarPopup->addAction(QStringLiteral("Nastavení"));
    ToolBarPopup->addAction(QStringLiteral("Storno"));
    // The custom policy makes the bar emit the signal below instead of letting the main window
    // show its own toolbar menu. The point comes in the bar's coordinates and must be mapped to
    // the screen.
    ToolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { ToolBarPopup->popup(ToolBar->mapToGlobal(point)); });
}

// Docks the bar at the given edge, whether it was docked or floating. A floating bar is a window
// of its own and has to become a plain child widget first. Changing window flags hides a widget,
// hence the show() at the end.
void TStandardImageForm::PlaceToolBar(Qt::ToolBarArea area)
{
    if (ToolBar->isWindow())
        ToolBar->setWindowFlags(Qt::Widget);
    addToolBar(area, ToolBar);
    ToolBar->setOrientation(area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea ? Qt::Vertical
                                                                                        : Qt::Horizontal);
    ToolBar->show();
}

void TStandardImageForm::FloatToolBar()
{
    if (ToolBar->isWindow())
        return;
    // Read while the bar is still docked, so that it floats where it stood. Once the bar is a
    // window, move() takes screen coordinates.
    const QPoint where = ToolBar->mapToGlobal(QPoint(0, 0));
    removeToolBar(ToolBar);
    ToolBar->setParent(this, Qt::Tool);
    ToolBar->move(where);
    // setParent() hides the widget, so it has to be shown again.
    ToolBar->show();
}

void TStandardImageForm::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);
    auto command = [this](QMenu* menu, const char* caption, std::function<void()> run) {
        QAction* item = menu->addAction(QString::fromUtf8(caption));
        connect(item, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return item;
    };
    // The code is captured by value because the returned function runs long after BuildMenus has
    // ended. The manager is looked up on the click, not when the menu is built.
    auto post = [this](int code) {
        return [this, code] {
            if (TFormToolManager* tool = GetManager())
                shell::PostToSelf(*tool, code);
        };
    };

    QMenu* file = MainMenu->addMenu(QStringLiteral("&Soubor"));
    command(file, "&Otevřít", post(shell::kOpenImage));
    command(file, "&Uložit pod názvem", post(shell::kSaveImage));

    QMenu* print = MainMenu->addMenu(QStringLiteral("&Tisk"));
    command(print, "&Tiskni", post(shell::kPrint));
    command(print, "&Nastavení", [this] {
        TFormToolManager* tool = GetManager();
        // The file the system's dialog offers for a print to PDF is named after the job: the sheet shown.
        if (TPrinter* printer = Printer(); printer && tool && !printer->GetPrinting())
        {
            // An interpreter's input names the sheet when there is one, else the manager's own
            // input does. The title has to be set before the dialog opens, and it is left alone
            // while a job is printing.
            const std::string title =
                mapdoc::PrintTitle(tool->GetInterpret() ? tool->GetInterpret()->GetInput() : tool->GetInput());
            printer->SetTitle(title);
            printer->GetQPrinter().setDocName(QString::fromStdString(title));
        }
        // The dialog runs its own event loop, in which this window can be destroyed. No member may
        // be used after that, so the pointer is tested before anything else.
        const QPointer<TStandardImageForm> self(this);
        const bool chosen = printerSetup && printerSetup();
        if (!self)
            return;
        // The viewer the setup was asked from stays in front, where its print is started; closing the dialog hands
        // the activation to whatever window the system chooses.
        raise();
        activateWindow();
        if (chosen && tool)
            tool->SetPrinterChanged(true);
    });
    print->addSeparator();
    QAction* asBitmap = print->addAction(QStringLiteral("Tisknout jako bitmapu"));
    asBitmap->setCheckable(true);

    QMenu* view = MainMenu->addMenu(QStringLiteral("&Zobrazení"));
    command(view, "&Přezobraz", [this] { BreakThenPost(tm_ReView); });
    command(view, "&Měřítko", [this] { BreakThenPost(shell::kSetScale); });
    command(view, "&Vše ve výřezu", [this] { BreakThenPost(shell::kViewAll); });
    // Zooming is posted as a key code, so the menu takes the same path as a key press in
    // keyPressEvent. Unlike the three commands above, it posts no break first.
    command(view, "Zvětšení      F5", [this] { PostKey(shell::kKeyF5, 0); });
    command(view, "Zmenšení    F6", [this] { PostKey(shell::kKeyF6, 0); });
    view->addSeparator();
    command(view, "&Struktura", [this] {
        if (TFormToolManager* tool = GetManager())
            kernel::NewElement<TMevraMessage>(tm_ExploreElement, tool, nullptr, tool, false)->Post();
    });
    QAction* explorer = view->addAction(QStringLiteral("Objekty z Exploreru"));
    connect(explorer, &QAction::triggered, this, [this, explorer] {
        // Qt toggles a checkable action before it emits triggered, so setting the mark each time
        // keeps a second click from clearing it. Installing the same filter again does not make it
        // run twice.
        explorer->setCheckable(true);
        explorer->setChecked(true);
        Image->setAcceptDrops(true);
        Image->installEventFilter(this);
    });

    Tools = MainMenu->addMenu(QStringLiteral("&Nástroje"));
    Tools->setObjectName(QStringLiteral("Tools"));
    QAction* model = MainMenu->addAction(QStringLiteral("&Model"));
    connect(model, &QAction::triggered, this, [this] {
        // The same message as for "Struktura", but about the manager's input instead of the
        // manager itself.
        if (TFormToolManager* tool = GetManager())
            kernel::NewElement<TMevraMessage>(tm_ExploreElement, tool, nullptr, tool->GetInput(), false)->Post();
    });
    QAction* cancel = MainMenu->addAction(QStringLiteral("&Storno"));
    connect(cancel, &QAction::triggered, this, [this] { PostKey(shell::kKeyEscape, 0); });

    ImagePopup = new QMenu(this);
    ImagePopup->setObjectName(QStringLiteral("ImagePopup"));
    command(ImagePopup, "Přezobraz", [this] { BreakThenPost(tm_ReView); });
    command(ImagePopup, "Měřítko", [this] { BreakThenPost(shell::kSetScale); });
    command(ImagePopup, "Vše ve výřezu", [this] { BreakThenPost(shell::kViewAll); });
    // The break is posted and pumped before the menu appears, so drawing can stop while the user
    // chooses. The items of this menu go through BreakThenPost and send a break of their own.
    connect(ImagePopup, &QMenu::aboutToShow, this, [this] {
        if (TFormToolManager* tool = GetManager())
        {
            shell::PostToSelf(*tool, tm_Break);
            kernel::PumpMessages();
        }
    });
}

QAction* TStandardImageForm::FindItem(const QString& caption) const
{
    // The null entry stands for the menu bar, which is searched first, then the two popups.
    // Submenus are searched one level deep. Captions must match exactly, ampersand included:
    // "&Měřítko" finds the item in the menu bar and "Měřítko" the one in ImagePopup. Without a
    // match the result is null.
    for (QMenu* menu : {static_cast<QMenu*>(nullptr), ImagePopup, ToolBarPopup})
    {
        const QList<QAction*> items = menu ? menu->actions() : MainMenu->actions();
        for (QAction* item : items)
        {
            if (item->text() == caption)
                return item;
            if (QMenu* inner = item->menu())
                for (QAction* innerItem : inner->actions())
                    if (innerItem->text() == caption)
                        return innerItem;
        }
    }
    return nullptr;
}

// --- Posting ---

void TStandardImageForm::PostMouse(int code, std::uint8_t button, std::uint8_t shift, std::int32_t x, std::int32_t y)
{
    // The last argument tells whether the window was already active. After the window has lost
    // activation, the next press and its release are both posted with 0, and the click after that
    // with 1.
    if (TFormToolManager* tool = GetManager())
        tool->PostMouseEvent(code, tool, button, shift, x, y, m_windowActive ? 1 : 0);
}

void TStandardImageForm::PostKey(std::uint16_t key, std::uint8_t shift)
{
    if (TFormToolManager* tool = GetManager())
        tool->PostKeyEvent(tm_KeyDown, tool, key, shift);
}

// Posts the code only after the pending messages, the break among them, have been pumped. After
// the pump only held and code are used, not the form, so the form may be gone by then.
void TStandardImageForm::BreakThenPost(int code)
{
    TFormToolManager* tool = GetManager();
    if (!tool)
        return;
    // Asked again after the pump, because handling the messages can end the manager; the plain
    // pointer would not show that.
    kernel::Ref<TFormToolManager> held(tool);
    shell::PostToSelf(*tool, tm_Break);
    kernel::PumpMessages();
    if (TFormToolManager* still = held.Get())
        shell::PostToSelf(*still, code);
}

void TStandardImageForm::BindImage()
{
    Image->onMouseDown = [this](std::uint8_t button, std::uint8_t shift, std::int32_t x, std::int32_t y) {
        PostMouse(tm_MouseDown, button, shift, x, y);
    };
    // Moves are posted with button 0, here as in mouseMoveEvent; only the shift state and the
    // position are passed on.
    Image->onMouseMove = [this](std::uint8_t, std::uint8_t shift, std::int32_t x, std::int32_t y) {
        PostMouse(tm_MouseMove, 0, shift, x, y);
    };
    Image->onMouseUp = [this](std::uint8_t button, std::uint8_t shift, std::int32_t x, std::int32_t y) {
        PostMouse(tm_MouseUp, button, shift, x, y);
        // Set after posting, so that the release of the click that activated the window still
        // counts as inactive.
        m_windowActive = true;
    };
    // Of the four drag messages only tm_DragOver carries a position; the others are posted with 0,
    // 0.
    Image->onStartDrag = [this] { PostMouse(tm_StartDrag, 0, 0, 0, 0); };
    Image->onDragOver = [this](std::int32_t x, std::int32_t y) { PostMouse(tm_DragOver, 0, 0, x, y); };
    Image->onDragDrop = [this](std::int32_t, std::int32_t) { PostMouse(tm_DragDrop, 0, 0, 0, 0); };
    Image->onEndDrag = [this](std::int32_t, std::int32_t) { PostMouse(tm_EndDrag, 0, 0, 0, 0); };
}

// --- Events ---

void TStandardImageForm::mousePressEvent(QMouseEvent* event)
{
    const platform_qt::MouseInput input = platform_qt::MouseInputOf(*event);
    PostMouse(tm_MouseDown, input.button, input.shift, input.x, input.y);
}

void TStandardImageForm::mouseMoveEvent(QMouseEvent* event)
{
    const platform_qt::MouseInput input = platform_qt::MouseInputOf(*event);
    PostMouse(tm_MouseMove, 0, input.shift, input.x, input.y);
}

void TStandardImageForm::mouseReleaseEvent(QMouseEvent* event)
{
    const platform_qt::MouseInput input = platform_qt::MouseInputOf(*event);
    PostMouse(tm_MouseUp, input.button, input.shift, input.x, input.y);
    m_windowActive = true;
}

void TStandardImageForm::keyPressEvent(QKeyEvent* event)
{
    const platform_qt::KeyInput input = platform_qt::KeyInputOf(*event);
    PostKey(input.key, input.shift);
}

void TStandardImageForm::changeEvent(QEvent* event)
{
    TMevraForm::changeEvent(event);
    // Only the loss of activation is recorded here. Gaining it leaves the flag alone until a mouse
    // button is released, which is how the activating click can be told from later ones.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_windowActive = false;
}

bool TStandardImageForm::ImageTakesDrops() const
{
    return Image->acceptDrops();
}

bool TStandardImageForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed, so the panel still lays out its image.
    if (watched == Panel2 && event->type() == QEvent::Resize)
        ImageResize();
    // Link takes drops at any time, the image only while its acceptDrops is on, which "Objekty z
    // Exploreru" sets.
    const bool dropTarget = watched == Link || (watched == Image && ImageTakesDrops());
    if (dropTarget && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove))
    {
        // Drag enter and drag move events both derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (shell::CarriesElement(drag->mimeData()))
        {
            drag->acceptProposedAction();
            return true;
        }
    }
    if (dropTarget && event->type() == QEvent::Drop)
    {
        auto* drop = static_cast<QDropEvent*>(event);
        if (shell::CarriesElement(drop->mimeData()))
        {
            DropElement(drop->mimeData());
            drop->acceptProposedAction();
            return true;
        }
    }
    return TMevraForm::eventFilter(watched, event);
}

// Qt offers a drag to the nearest parent that accepts drops when the widget under the pointer does
// not, so the form gets drags over its plain children. Data without an element goes to the base
// class.
void TStandardImageForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (shell::CarriesElement(event->mimeData()))
        event->acceptProposedAction();
    else
        TMevraForm::dragEnterEvent(event);
}

void TStandardImageForm::dropEvent(QDropEvent* event)
{
    if (!shell::CarriesElement(event->mimeData()))
    {
        TMevraForm::dropEvent(event);
        return;
    }
    DropElement(event->mimeData());
    event->acceptProposedAction();
}

// Shared by drops on the form, Link and the image. An input that is a TRectEntity takes the
// element in before the request is posted, so the request finds it there. For another kind of
// input only the request is sent; without a manager or an element nothing happens.
void TStandardImageForm::DropElement(const QMimeData* data)
{
    TFormToolManager* tool = GetManager();
    TElement* element = shell::DroppedElement(data);
    if (!tool || !element)
        return;
    if (auto* envelope = dynamic_cast<TRectEntity*>(tool->GetInput()))
        envelope->AddAndUpdateRect(element);
    shell::PostToSelf(*tool, tm_ReViewRequest, element);
}

// --- Size ---

void TStandardImageForm::ExitSizeMove()
{
    // The base call comes first because ImageResize posts nothing while GetInSizeMove() is true.
    // The remembered size is not updated during the drag, so the difference is still seen here.
    TMevraForm::ExitSizeMove();
    ImageResize();
}

// Fits the bitmap to the control and tells the manager once the size is settled. Dragging the
// border from 800 x 600 to 1000 x 700 resizes the bitmap on the way, but tm_Resize is posted only
// at the end, and then 1000 and 700 are remembered. A hidden window or an unchanged size is
// skipped.
void TStandardImageForm::ImageResize()
{
    // Runs inside Qt's event dispatch, which does not support exceptions passing through it, so
    // none may leave this method.
    try
    {
        if (!isVisible() || (Image->width() == m_imageWidth && Image->height() == m_imageHeight))
            return;
        Image->SizeBitmapToControl();
        TFormToolManager* tool = GetManager();
        if (GetInSizeMove() || !tool)
            return;
        shell::PostToSelf(*tool, tm_Resize);
        // Pumping can destroy this window, and the members written below would go with it.
        QPointer<TStandardImageForm> self(this);
        kernel::PumpMessages();
        if (!self)
            return;
        // Stored last: if a step above throws, the old size stays and the comparison at the top
        // still finds a difference.
        m_imageWidth = Image->width();
        m_imageHeight = Image->height();
    }
    catch (...)
    {
        // The next resize tries again; the protocol says why this one failed.
        kernel::ProtocolCaughtError("Velikost okna nelze převzít");
    }
}
