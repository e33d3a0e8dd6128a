/*
 * Runs the tablet as a tool: a strip with a menu, a settings dialog with a test, the capture of
 * identical points and the passing on of positions to the owners. Commands arrive as properties
 * set by name, from the strip or the dialog. In capture mode each pair starts with a mouse click
 * for the target and is completed by a tablet press for the source. Otherwise tablet positions go
 * through the affine transformation, move the cross hair and, on a button change, are posted to
 * the owners. The tablet, transformation and table are made on first use.
 */
#include "devices/tools/TTabletManagerFrame.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "devices/TTransformation.h"
#include "devices/TTransformationTable.h"
#include "devices/tools/TTablet.h"
#include "devices/tools/TTabletDialogs.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "kernel/UnsignedProperty.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/ControlWidgets.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

using F = TTabletManagerFrame;

// The strip and the settings dialog address commands by these texts, so a renamed property must be
// renamed there too. The Action_ entries can only be written: writing one runs the command, and
// the value written is ignored.
constexpr kernel::PropInfo kTabletManagerProperties[] = {
    kernel::Property<&F::GetConfigFile, &F::SetConfigFile>("ConfigFile"),
    kernel::Property<&F::GetMoveTolerance, &F::SetMoveTolerance>("MoveTolerance"),
    kernel::UnsignedProperty<&F::GetCharDelayTime, &F::SetCharDelayTime>("CharDelayTime"),
    kernel::UnsignedProperty<&F::GetExtraDelayTime, &F::SetExtraDelayTime>("ExtraDelayTime"),
    kernel::Property<&F::GetTransformationTableFile, &F::SetTransformationTableFile>("TransformationTableFile"),
    kernel::Property<&F::GetBActionsString, &F::SetBActionsString>("BActionsString"),
    kernel::Property<&F::GetTest, &F::SetTest>("Test"),
    kernel::WriteOnly<&F::SetAction_Run>("Action_Run"),
    kernel::WriteOnly<&F::SetAction_Transform>("Action_Transform"),
    kernel::WriteOnly<&F::SetAction_Settings>("Action_Settings"),
    kernel::WriteOnly<&F::SetAction_ShowTrafo>("Action_ShowTrafo"),
};

constexpr std::uint8_t kRightButton = 1;
constexpr std::uint8_t kLeftButton = 0;
/// Below this a delay is no setting but a slip; it becomes the default.
constexpr std::uint32_t kLeastDelay = 20;
constexpr std::uint32_t kDefaultDelay = 50;

// Text that is no whole number from 0 to 65535 gives 50: "abc" and "70000" both do. "10" is
// returned as 10 and is raised to 50 later by FixDelays. The upper limit lets callers narrow the
// result to 16 bits without loss.
std::uint32_t DelayFromText(const std::string& text)
{
    std::int64_t value = 0;
    if (!kernel::TryReadWholeNumber(text, 0, 65535, value))
        return kDefaultDelay;
    return static_cast<std::uint32_t>(value);
}

std::string PositionText(double value)
{
    return kernel::FloatToStr(value);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTabletManagerFrame, TMevraFrame, kTabletManagerProperties);

// --- The strip ---

TTabletManager_Frame::TTabletManager_Frame(QWidget* parent) : TMevra_Frame(parent)
{
    setObjectName("TabletManager_Frame");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_button = new QToolButton(this);
    m_button->setObjectName("ToolButton1");
    m_button->setText("     Tablet   ");
    m_button->setToolTip(QString::fromUtf8("Digitalizační tablet"));
    m_button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(m_button);
    m_run = menu->addAction(QString::fromUtf8("Zapnout"));
    m_run->setObjectName("a_Run");
    m_run->setCheckable(true);
    m_settings = menu->addAction(QString::fromUtf8("Nastavení"));
    m_settings->setObjectName("a_Settings");
    m_transform = menu->addAction(QString::fromUtf8("Transformace"));
    m_transform->setObjectName("a_Transform");
    m_showPoints = menu->addAction(QString::fromUtf8("Zobrazit body"));
    m_showPoints->setObjectName("a_ShowTrafo");
    m_button->setMenu(menu);
    // The button's main part triggers the same action as the menu's first item, so both take the
    // one path set up in SetTool.
    QObject::connect(m_button, &QToolButton::clicked, m_run, &QAction::trigger);
    layout->addWidget(m_button);
    m_status = new QFrame(this);
    m_status->setObjectName("p_Status");
    m_status->setFixedSize(12, 12);
    m_status->setFrameShape(QFrame::Panel);
    m_status->setAutoFillBackground(true);
    layout->addWidget(m_status);
    ShowRunning(false);
    m_transform->setEnabled(false);
    m_showPoints->setEnabled(false);
    // Black must come after ShowRunning, which has just painted the field red: black stands for a
    // tablet not switched yet, red for one switched off.
    SetBackgroundColor(m_status, graphics::clBlack);
}

void TTabletManager_Frame::SetTool(TDeviceTool* tool)
{
    TMevra_Frame::SetTool(tool);
    const std::pair<QAction*, const char*> commands[] = {
        {m_run, "Action_Run"},
        {m_settings, "Action_Settings"},
        {m_transform, "Action_Transform"},
        {m_showPoints, "Action_ShowTrafo"},
    };
    for (const auto& [action, property] : commands)
    {
        // Earlier connections are cut first; otherwise a second SetTool would make one click run
        // its command twice.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        // A structured binding cannot be captured by a lambda in C++17, hence the named copy. It
        // points to a string literal, so it outlives the local array.
        const char* name = property;
        QObject::connect(action, &QAction::triggered, this, [this, name] {
            // The owner is looked up when the action is triggered, not when it is connected, so a
            // tool that has gone by then is simply skipped.
            if (TDeviceTool* owner = GetTool())
                owner->SetPropertyStringByName(name, "True");
        });
    }
}

void TTabletManager_Frame::ShowRunning(bool running)
{
    m_transform->setEnabled(running);
    m_showPoints->setEnabled(running);
    // The action is checkable and flips itself when clicked; this sets it to the state the manager
    // reports. setChecked does not raise triggered, so the command is not run again.
    m_run->setChecked(running);
    SetBackgroundColor(m_status, running ? devices::tools::drawing::clLime : devices::tools::drawing::clRed);
}

// --- The tool ---

void TTabletManagerFrame::Create()
{
    TMevraFrame::Create();
    m_moveTolerance = 1;
}

void TTabletManagerFrame::Destroy()
{
    delete m_settingsDialog.data();
    if (TTablet* tablet = m_tablet.Get())
    {
        // Both handlers hold a bare pointer to this manager, so they are removed before the base
        // class takes it apart.
        tablet->SetOnTabletEvent(nullptr);
        tablet->SetOnProcessError(nullptr);
    }
    TMevraFrame::Destroy();
}

void TTabletManagerFrame::CreateFrame()
{
    auto* frame = new TTabletManager_Frame();
    frame->SetTool(this);
    SetFrame(frame);
}

TTabletManager_Frame* TTabletManagerFrame::Strip() const
{
    // Null when there is no frame or it is of another type, so callers test the result.
    return dynamic_cast<TTabletManager_Frame*>(GetFrame());
}

void TTabletManagerFrame::RegisterCursors()
{
    SetNextCursorName("XHAIR");
}

std::string TTabletManagerFrame::ActionName(std::int32_t action)
{
    // Two of the codes also matter within this class: 1 takes the source point during capture, and
    // 4 hides the cross hair while working. What the owners do with a code is up to them.
    switch (action)
    {
    case 1:
        return "Sejmutí bodu";
    case 2:
        return "Zrušení bodu";
    case 3:
        return "Zrušení linie";
    case 4:
        return "Ukončení linie";
    default:
        return "-";
    }
}

std::int32_t TTabletManagerFrame::ButtonAction(std::int32_t button) const
{
    // A button outside 1 to 4 has action 0, which is also the code for no action.
    return button >= 1 && button <= 4 ? m_buttonActions[static_cast<std::size_t>(button - 1)] : 0;
}

void TTabletManagerFrame::SetButtonAction(std::int32_t button, std::int32_t action)
{
    if (button >= 1 && button <= 4)
        m_buttonActions[static_cast<std::size_t>(button - 1)] = action;
}

std::string TTabletManagerFrame::GetBActionsString() const
{
    std::string text;
    // One digit for each button, in button order: actions 1, 2, 3, 4 give "1234".
    // SetBActionsString reads one character for each button, so a code above 9 would not survive
    // the round trip.
    for (std::int32_t action : m_buttonActions)
        text += std::to_string(action);
    return text;
}

void TTabletManagerFrame::SetBActionsString(const std::string& codes)
{
    // Fewer than four characters give the default, button n doing action n. Otherwise each
    // character stands for one button and a non-digit counts as 0: "40x1" gives 4, 0, 0, 1.
    // Characters after the fourth are ignored.
    for (std::size_t i = 0; i < m_buttonActions.size(); ++i)
    {
        if (codes.size() < 4)
            m_buttonActions[i] = static_cast<std::int32_t>(i + 1);
        else
            m_buttonActions[i] = codes[i] >= '0' && codes[i] <= '9' ? codes[i] - '0' : 0;
    }
}

// --- Children made on first use ---

TTablet* TTabletManagerFrame::Tablet()
{
    if (!m_tablet)
    {
        auto* tablet = kernel::NewElement<TTablet>();
        m_tablet = tablet;
        AddElement(tablet);
        // The tablet is a child of this manager, but the handler still has to be cleared in
        // Destroy because it captures this.
        tablet->SetOnTabletEvent(
            [this](std::int32_t button, bool changed, double x, double y) { TabletEvent(button, changed, x, y); });
    }
    return m_tablet.Get();
}

TTransformation_Afinni2D* TTabletManagerFrame::Transformation()
{
    if (!m_transformation)
    {
        auto* transformation = kernel::NewElement<TTransformation_Afinni2D>();
        m_transformation = transformation;
        AddElement(transformation);
    }
    return m_transformation.Get();
}

TTransformationTable* TTabletManagerFrame::Table()
{
    // Ensures a table exists, making an empty one without looking at the file; reading the saved
    // points is left to LoadTable. After the table has been set to null for a new capture, the
    // next call here starts the fresh one.
    TTransformation_Afinni2D* transformation = Transformation();
    if (!transformation->GetTransformationTable())
        transformation->SetTransformationTable(kernel::NewElement<TTransformationTable>());
    return transformation->GetTransformationTable();
}

std::string TTabletManagerFrame::TableFile()
{
    return kernel::WinDirStr() + "/TrTable.ott";
}

void TTabletManagerFrame::LoadTable()
{
    const std::string file = TableFile();
    TTransformationTable* loaded = nullptr;
    // With an error code, exists reports trouble as false instead of throwing, and the file then
    // counts as missing.
    std::error_code error;
    if (std::filesystem::exists(file, error))
    {
        try
        {
            auto loader = kernel::MakeElement<TLoad>();
            loader->SetFileName(file);
            loader->DoIt();
            TElement* root = loader->GetOutput();
            loaded = dynamic_cast<TTransformationTable*>(root);
            // A file may load well and yet hold some other element; that element is freed here, as
            // nothing else will take it.
            if (root && !loaded)
                kernel::Free(root);
        }
        catch (const std::exception&)
        {
            // A failed load is handled like a file of the wrong kind: a protocol message and an
            // empty table.
            loaded = nullptr;
        }
        if (!loaded)
            PostTextMsg(tm_Protocol, "Tabulka identických bodů nebyla načtena: " + file);
    }
    // Replaces the current table in each case, so unsaved points are lost. A missing file leads to
    // an empty table with no message.
    Transformation()->SetTransformationTable(loaded ? loaded : kernel::NewElement<TTransformationTable>());
}

void TTabletManagerFrame::SaveTable()
{
    const std::string file = TableFile();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(Table());
    saver->SetFileName(file);
    saver->DoIt();
}

// --- Commands ---

void TTabletManagerFrame::FixDelays()
{
    // 0 and 19 become 50, while 20 stays. Run and Settings both call this before they use the
    // delays.
    if (m_charDelayTime < kLeastDelay)
        m_charDelayTime = kDefaultDelay;
    if (m_extraDelayTime < kLeastDelay)
        m_extraDelayTime = kDefaultDelay;
}

void TTabletManagerFrame::SetAction_Run(bool)
{
    // Works as a switch whatever the argument is. The delays, file name and tolerance are handed
    // over before SetActive, because the tablet reads its configuration and opens the port there.
    FixDelays();
    TTablet* tablet = Tablet();
    tablet->SetRTOCharDelayTime(m_charDelayTime);
    tablet->SetRTOExtraDelayTime(m_extraDelayTime);
    tablet->SetConfigFile(m_configFile);
    tablet->SetMoveTolerance(m_moveTolerance);
    // The saved table is read only when there is none yet, so switching on again does not
    // overwrite points captured since.
    if (!Transformation()->GetTransformationTable())
        LoadTable();
    // The wanted state is worked out before SetActive changes the state it is derived from.
    const bool switchOn = !tablet->GetActive();
    tablet->SetActive(switchOn);
    if (TTabletManager_Frame* strip = Strip())
        strip->ShowRunning(switchOn);
    m_crossHair.Toggle(GetDevice(), *this);
}

void TTabletManagerFrame::SetAction_ShowTrafo(bool)
{
    ShowPoints();
}

void TTabletManagerFrame::ReportPortError(std::uint32_t place, std::uint32_t code, const std::string& text)
{
    // Messages have a place to go only while the settings dialog is open.
    if (!m_settingsDialog)
        return;
    // Two numbers of up to ten digits make at most 36 characters, so 64 are enough. The message
    // text has no known length and is appended outside the buffer.
    char line[64];
    std::snprintf(line, sizeof line, "Code %u at %u Text: ", code, place);
    m_settingsDialog->AddPortMessage(line + text);
}

void TTabletManagerFrame::SetAction_Settings(bool)
{
    // The dialog can be open once; a further command while it runs is ignored.
    if (m_settingsDialog)
        return;
    FixDelays();
    // Kept so that leaving the dialog with anything but OK brings these four settings back.
    const std::string configFile = m_configFile;
    const std::int32_t tolerance = m_moveTolerance;
    const std::uint32_t charDelay = m_charDelayTime;
    const std::uint16_t extraDelay = m_extraDelayTime;
    TTablet* tablet = Tablet();
    // A test can switch the tablet on or off, so its state is noted here and restored at the end.
    const bool wasActive = tablet->GetActive();

    auto* dialog = new TTabletDialog_Form();
    m_settingsDialog = dialog;
    dialog->SetTool(this);
    dialog->SetConfigFile(m_configFile);
    dialog->SetMoveTolerance(m_moveTolerance);
    for (int button = 1; button <= 4; ++button)
        dialog->SetButtonAction(button, ButtonAction(button));
    dialog->SetDelays(m_charDelayTime, m_extraDelayTime);
    tablet->SetOnProcessError([this](TSerialPort*, std::uint32_t place, std::uint32_t code, const std::string& text) {
        ReportPortError(place, code, text);
    });

    // The manager may be freed while the modal dialog runs. After that no member may be touched,
    // so the check comes directly after ShowModal.
    kernel::Alive self(this);
    const int result = dialog->ShowModal();
    if (!self)
        return;
    tablet->SetOnProcessError(nullptr);
    m_test = false;
    // The result alone is not enough: if the dialog was destroyed while it ran, m_settingsDialog
    // is null and the fields can no longer be read.
    if (m_settingsDialog && result == 1)
    {
        m_configFile = dialog->ConfigFile();
        // An empty file name keeps the earlier tolerance; the actions and delays are taken over in
        // either case.
        if (!m_configFile.empty())
            m_moveTolerance = dialog->MoveTolerance();
        for (int button = 1; button <= 4; ++button)
            SetButtonAction(button, dialog->ButtonAction(button));
        m_charDelayTime = DelayFromText(dialog->CharDelayText());
        m_extraDelayTime = static_cast<std::uint16_t>(DelayFromText(dialog->ExtraDelayText()));
    }
    else
    {
        m_configFile = configFile;
        m_moveTolerance = tolerance;
        m_charDelayTime = charDelay;
        m_extraDelayTime = extraDelay;
    }
    delete m_settingsDialog.data();
    m_settingsDialog = nullptr;
    // Reached with a difference only when a test has switched the tablet. It then gets the
    // settings just decided on and goes back to its earlier state.
    if (tablet->GetActive() != wasActive)
    {
        tablet->SetConfigFile(m_configFile);
        tablet->SetMoveTolerance(m_moveTolerance);
        tablet->SetActive(wasActive);
    }
}

void TTabletManagerFrame::SetTest(bool test)
{
    TTablet* tablet = Tablet();
    TTabletDialog_Form* dialog = m_settingsDialog.data();
    // False ends the test and closes the port; True does the same when no settings dialog is open
    // to show the results.
    if (!test || !dialog)
    {
        m_test = false;
        tablet->SetActive(false);
        return;
    }
    // Set before the port opens, so that the first position already goes to the dialog and not
    // into the drawing.
    m_test = true;
    dialog->ClearPortMessages();
    dialog->SetStatusText("Zatím nic...");
    // The port is closed first because SetActive(true) below is what reads the file and applies
    // the line settings.
    tablet->SetActive(false);
    dialog->ShowPosition("-", "-", "-");
    tablet->SetConfigFile(dialog->ConfigFile());
    tablet->SetMoveTolerance(dialog->MoveTolerance());
    tablet->SetRTOCharDelayTime(DelayFromText(dialog->CharDelayText()));
    tablet->SetRTOExtraDelayTime(static_cast<std::uint16_t>(DelayFromText(dialog->ExtraDelayText())));
    // The values are read back from the tablet, so the dialog shows what it really uses: a
    // tolerance of -3 appears as 1.
    dialog->SetConfigFile(tablet->GetConfigFile());
    dialog->SetMoveTolerance(tablet->GetMoveTolerance());
    dialog->SetDelays(tablet->GetRTOCharDelayTime(), tablet->GetRTOExtraDelayTime());
    dialog->ClearPortMessages();
    tablet->SetActive(true);
    // Built after SetActive because the port name comes from the configuration read there, and
    // GetActive then tells whether the port opened.
    dialog->SetStatusText(tablet->GetCommPort() +
                          (tablet->GetActive() ? ": Tablet zřejmě funguje" : ": Tablet evidentně stávkuje"));
}

void TTabletManagerFrame::SetAction_Transform(bool)
{
    TTransformation_Afinni2D* transformation = Transformation();
    TTransformationTable* table = Table();
    transformation->SetTransformationTable(table);
    // The residuals are worked out before the dialog lists them, since its lines show the values
    // stored in the points.
    transformation->EvaluateResiduals();

    TTransformationTableDialog_Form dialog;
    dialog.setWindowTitle(QStringLiteral("Identické body tabletu"));
    dialog.SetTool(this);
    // Runs each time a point is switched. The residuals belong to the new fit, so Solve must come
    // first.
    dialog.Show(table, [transformation] {
        transformation->Solve();
        transformation->EvaluateResiduals();
    });
    // The guard covers the modal run; if the manager is freed meanwhile, none of the branches
    // below may run.
    kernel::Alive self(this);
    const int result = dialog.ShowModal();
    if (!self)
        return;
    switch (result)
    {
    case TTransformationTableDialog_Form::kNew:
        // Lets go of the old points; the first Table call of the new capture makes an empty table,
        // so numbering starts at 1 again.
        transformation->SetTransformationTable(nullptr);
        StartCapture();
        break;
    case TTransformationTableDialog_Form::kMorePoints:
        // The table stays as it is, and new points are added after the present ones.
        StartCapture();
        break;
    case TTransformationTableDialog_Form::kUse:
        EndCapture();
        SaveTable();
        break;
    default:
        // Leaving without a choice reads the file again, which undoes captured points and switched
        // check marks since the last save.
        EndCapture();
        LoadTable();
        break;
    }
}

void TTabletManagerFrame::StartCapture()
{
    // Capture alternates between two steps and starts with the target; the mode stays on until
    // EndCapture. The owners are asked to select this tool, since the targets come from its mouse
    // messages.
    m_captureMode = true;
    m_captureStep = kTargetByMouse;
    PostCaptureStatus();
    PostMsgToOwners(tm_SelectTool, this);
}

void TTabletManagerFrame::EndCapture()
{
    m_captureMode = false;
    m_captureStep = kNoStep;
    // Null withdraws the selection that StartCapture asked for.
    PostMsgToOwners(tm_SelectTool, nullptr);
}

// --- Window messages ---

void TTabletManagerFrame::PostCaptureStatus()
{
    switch (m_captureStep)
    {
    case kTargetByMouse:
        PostTextMsgToOwners(tm_StatusText, "Sejměte cílový bod myší ...");
        break;
    case kSourceByTablet:
        PostTextMsgToOwners(tm_StatusText, "Sejměte zdrojový bod tabletem ...");
        break;
    default:
        // Outside a capture step a blank text replaces the last prompt.
        PostTextMsgToOwners(tm_StatusText, " ");
        break;
    }
}

void TTabletManagerFrame::Activate()
{
    TMevraFrame::Activate();
    PostCaptureStatus();
}

void TTabletManagerFrame::FlashEnd()
{
    TMevraFrame::FlashEnd();
    SetCursorIndex(0);
    // Posted again so that the prompt for the pending step shows after a temporary tool has ended.
    PostCaptureStatus();
}

void TTabletManagerFrame::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    TMevraFrame::on_tm_ReView(msg, handled);
    // The base class handles the new view first; then the remembered cross hair is dropped, and in
    // capture mode the points are drawn again on top.
    m_crossHair.Forget();
    if (m_captureMode)
        ShowPoints();
}

bool TTabletManagerFrame::PagePoint(double x, double y, std::int32_t& px, std::int32_t& py) const
{
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    // Without a device or a projection the outputs stay untouched, so callers must test the result
    // before using them.
    if (!projection)
        return false;
    px = projection->GetPageX(x);
    py = projection->GetPageY(y);
    return true;
}

void TTabletManagerFrame::ShowPoints()
{
    TDevice* device = GetDevice();
    // Reads the member rather than calling Transformation or Table, so that showing points does
    // not create an empty transformation or table.
    if (!device || !m_transformation || !m_transformation->GetTransformationTable())
        return;
    TTransformationTable* table = m_transformation->GetTransformationTable();
    for (int i = 0; i < table->ElementsCount(); ++i)
    {
        const TIDBod* point = table->Point(i);
        std::int32_t px = 0;
        std::int32_t py = 0;
        // cX and cY hold the target in model units, as stored by the mouse click. The tablet's own
        // coordinates, zX and zY, are not used for drawing.
        if (!point || !PagePoint(static_cast<double>(point->GetcX()), static_cast<double>(point->GetcY()), px, py))
            continue;
        devices::tools::drawing::PointCross(*device, px, py);
        devices::tools::drawing::PointLabel(*device, px, py, point->GetName());
    }
    kernel::PumpMessages();
}

void TTabletManagerFrame::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || !m_captureMode || GetFlashTool())
        return;
    // During capture a click counts as handled even when it has no effect, for example a left
    // click while the tablet point is awaited.
    handled = true;
    if (mouse->GetButton() == kRightButton)
    {
        // In this step the last point has a target but no source yet. It is removed so that no
        // half pair reaches the fit; in the target step the pairs are complete and nothing is
        // removed.
        if (m_captureStep == kSourceByTablet)
        {
            TTransformationTable* table = Table();
            if (table->ElementsCount() > 0)
                table->FreeElementIndex(table->ElementsCount() - 1);
            m_captureStep = kTargetByMouse;
        }
        // Opens the point table, from which the capture is continued, started afresh or ended. The
        // return follows at once because the manager may be gone after the modal run.
        SetAction_Transform(true);
        return;
    }
    if (mouse->GetButton() != kLeftButton || m_captureStep != kTargetByMouse)
        return;
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    if (!projection)
        return;
    // Kept for CapturedSource, which puts the label at this place once the tablet has given the
    // second half.
    m_crossHair.SetPosition(mouse->GetX(), mouse->GetY());
    TTransformationTable* table = Table();
    auto* point = kernel::NewElement<TIDBod>();
    // Numbers follow the table's length: with three points present the new one gets 4.
    point->SetCislo(table->ElementsCount() + 1);
    point->SetcX(projection->GetModelX(mouse->GetX()));
    point->SetcY(projection->GetModelY(mouse->GetY()));
    // The point joins the table before its source is known; CapturedSource relies on finding it in
    // the last place.
    table->AddElement(point);
    m_captureStep = kSourceByTablet;
    PostCaptureStatus();
    devices::tools::drawing::PointCross(*device, mouse->GetX(), mouse->GetY());
    kernel::PumpMessages();
}

// --- Tablet positions ---

void TTabletManagerFrame::TabletEvent(std::int32_t button, bool buttonChanged, double x, double y)
{
    // The test comes before capture and capture before normal work, so a position is used for one
    // purpose only. Positions shown in the test dialog neither add points nor reach the owners.
    if (m_test && m_settingsDialog)
    {
        m_settingsDialog->ShowPosition(PositionText(x), PositionText(y), std::to_string(button));
        return;
    }
    if (m_captureMode)
    {
        // Requires a change of button so that holding it down does not take further points, and
        // the action 1, so that the other buttons do nothing here.
        if (m_captureStep == kSourceByTablet && buttonChanged && ButtonAction(button) == 1)
            CapturedSource(x, y);
        return;
    }
    Working(button, buttonChanged, x, y);
}

void TTabletManagerFrame::CapturedSource(double x, double y)
{
    TTransformationTable* table = Table();
    if (table->ElementsCount() == 0)
        return;
    // The last point is the one the mouse click has just added, still waiting for its tablet
    // coordinates.
    TIDBod* point = table->Point(table->ElementsCount() - 1);
    if (!point)
        return;
    platform::Notify().Beep();
    point->SetzX(x);
    point->SetzY(y);
    // The pair is complete, so the next step is a mouse click for the next target; the loop goes
    // on until the right button ends it.
    m_captureStep = kTargetByMouse;
    PostCaptureStatus();
    if (TDevice* device = GetDevice())
        devices::tools::drawing::PointLabel(*device, m_crossHair.X(), m_crossHair.Y(), point->GetName());
}

void TTabletManagerFrame::Working(std::int32_t button, bool buttonChanged, double x, double y)
{
    TTransformation_Afinni2D* transformation = m_transformation.Get();
    // With no transformation, no table or a reported error there is no map position to give, so
    // the tablet position is dropped without a message.
    if (!transformation || transformation->GetError() > 0 || !transformation->GetTransformationTable())
        return;
    m_lastX = x;
    m_lastY = y;
    long double mapX = 0;
    long double mapY = 0;
    // The first two arguments receive the map position, the last two are the tablet's.
    transformation->Transform2D(mapX, mapY, x, y);
    if (buttonChanged && button >= 1 && button <= 4)
    {
        const std::int32_t action = ButtonAction(button);
        // Toggle switches the cross hair either way, so it is called only while the cross hair is
        // drawn; otherwise ending a line would make it appear.
        if (action == 4 && m_crossHair.Drawn())
            m_crossHair.Toggle(GetDevice(), *this);
        platform::Notify().Beep();
        // Each owner gets the action code with the map position, not the tablet's. A button
        // without an action is posted too, with code 0.
        for (TEntity* owner : kernel::OwnersOf(*this))
            PostExternalDeviceEvent(tm_ExternalDevice, owner, action, static_cast<double>(mapX),
                                    static_cast<double>(mapY));
    }
    std::int32_t px = 0;
    std::int32_t py = 0;
    // The page position is needed just for the cross hair, so a missing projection does not stop
    // the events posted above.
    if (!PagePoint(static_cast<double>(mapX), static_cast<double>(mapY), px, py))
        return;
    // Different tablet positions can fall on the same page point; the cross hair is then left
    // alone.
    if (px != m_crossHair.X() || py != m_crossHair.Y())
        m_crossHair.MoveTo(GetDevice(), *this, px, py);
}
