/*
 * Builds the window, model, level and editor that editor tests work on, and probes that log what
 * reaches them. Mouse events are made here and passed straight to a tool's HandleMessage; the
 * probes note handler names, pressed points and call counts, which tests read back together with
 * the main tool's message codes and a hash of the bitmap.
 */
#include "EditorScene.h"

#include "editing/ViewMapping.h"

#include "kernel/MessageDispatch.h"

namespace editing_tests {

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingWindow, TRecordingMainTool);
QUORDA_DEFINE_ELEMENT_CLASS(TProbeSelector, TFrameTool);
QUORDA_DEFINE_ELEMENT_CLASS(TProbeEditor, TGraphicEditor);
QUORDA_DEFINE_ELEMENT_CLASS(TProbeStoreTool, TTool);

// --- The window ---

void TRecordingWindow::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // Recorded before the base class runs, because msg is passed by reference and the base may
    // change it.
    if (auto* cursor = dynamic_cast<TMevraCursorEvent*>(msg))
        cursors.push_back(cursor->GetCursor());
    if (msg && (msg->GetMessage() == tm_ReView || msg->GetMessage() == tm_ReViewByElement))
        redrawn.push_back(msg->GetData());
    TRecordingMainTool::HandleMessage(msg, handled);
}

// --- The selector ---

void TProbeSelector::Activate()
{
    ++activations;
    TFrameTool::Activate();
}

void TProbeSelector::Deactivate()
{
    handlers.push_back("deactivate");
    TFrameTool::Deactivate();
}

void TProbeSelector::on_tm_MouseDown(TMevraMessage*&, bool& handled)
{
    // The base handler is not called; the press is logged and marked as handled.
    handlers.push_back("down");
    handled = true;
}

void TProbeSelector::on_tm_MouseUp(TMevraMessage*&, bool& handled)
{
    handlers.push_back("up");
    handled = true;
    // The pick happens on release, with whatever the test put into onClick.
    Pick(onClick);
}

// --- The editor ---

void TProbeEditor::Create()
{
    TGraphicEditor::Create();
    // Set after the base Create, so that it cannot overwrite them.
    SetColor(0x0000FF);
    SetState(gs_Editing);
}

void TProbeEditor::DrawFeedback()
{
    // Counts calls, including those that draw nothing because the line has fewer than two
    // vertices.
    ++feedbacks;
    auto* line = dynamic_cast<TPolyLineElement*>(GetEdited());
    // In Xor mode, drawing the same line a second time restores the pixels beneath it.
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 3);
    if (!line || !device || line->GetCoordsCount() < 2)
        return;
    device->Polyline(line);
    RefreshImage();
}

void TProbeEditor::PrepareNewObject()
{
    ++newObjects;
    SetEdited(kernel::NewElement<TPolyLineElement>());
}

void TProbeEditor::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    handlers.push_back("down");
    if (auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg))
        presses.push_back(ModelPointOf(*mouse));
    handled = true;
}

// --- The store tool ---

void TProbeStoreTool::DoIt()
{
    // Counted even when there is no level or input and nothing gets stored.
    ++runs;
    if (level && GetInput())
        level->AddElement(GetInput());
}

// --- The scene ---

EditorScene::EditorScene()
{
    Editing_Initialize();
    device = kernel::NewElement<TImageCanvasDevice>();
    model->AddElement(device);
    // The bitmap is a member of the scene and the device just points to it, so the destructor
    // detaches it.
    device->SetBitmap(&bitmap);
    device->GetProjection()->SetModelView(TDoubleRect{0, 0, 600, 400});
    level = kernel::NewElement<TPolyLineCollection>();
    level->SetName("LINIE");
    model->AddElement(level);
    window = kernel::NewElement<TRecordingWindow>();
    editor = kernel::NewElement<TProbeEditor>();
    window->AddTool(editor);
    editor->SetDevice(device);
}

EditorScene::~EditorScene()
{
    // The order matters: pending messages go first while the window exists, then the window, and
    // the model last, because the device it holds is still needed to detach the bitmap.
    mainTool.Pump();
    kernel::Free(window);
    device->SetBitmap(nullptr);
    model.reset();
}

TPolyLineElement* EditorScene::AddLine(const Points& points)
{
    TPolyLineElement* line = NewChain<TPolyLineElement>(points);
    level->AddAndUpdateRect(line);
    return line;
}

TProbeSelector* EditorScene::GiveSelector()
{
    auto* selector = kernel::NewElement<TProbeSelector>();
    editor->SetSelectTool(selector);
    return selector;
}

bool EditorScene::Mouse(int code, std::int32_t x, std::int32_t y, std::uint8_t button)
{
    // Goes to the editor without pumping, so messages it posts stay queued; MouseTo pumps.
    TMevraMessage* msg = kernel::NewElement<TMevraMouseEvent>(code, window, editor, 0, button, x, y, 1);
    bool handled = false;
    editor->HandleMessage(msg, handled);
    kernel::Free(msg);
    return handled;
}

void EditorScene::MouseTo(TTool& tool, int code, std::int32_t x, std::int32_t y, std::uint8_t button,
                          std::uint8_t shift)
{
    TMevraMessage* msg = kernel::NewElement<TMevraMouseEvent>(code, window, &tool, shift, button, x, y, 1);
    bool handled = false;
    tool.HandleMessage(msg, handled);
    kernel::Free(msg);
    Pump();
}

void EditorScene::ClickTo(TTool& tool, std::int32_t x, std::int32_t y, std::uint8_t button, std::uint8_t shift)
{
    // Each step pumps before the next, so the press meets the effects of the move.
    MouseTo(tool, tm_MouseMove, x, y, 0, shift);
    MouseTo(tool, tm_MouseDown, x, y, button, shift);
    MouseTo(tool, tm_MouseUp, x, y, button, shift);
}

std::pair<double, double> EditorScene::P(int px, int py) const
{
    const TDoubleCoord point = editing::ModelPointOfPixel(device, px, py);
    return {point.X, point.Y};
}

int EditorScene::ModelChanges()
{
    int count = 0;
    for (int code : mainTool->Codes())
        count += code == tm_ModelChanged;
    return count;
}

Points VerticesOf(const TPolyElement& line)
{
    Points points;
    for (int i = 0; i < line.GetCoordsCount(); ++i)
        points.emplace_back(line.GetX(i), line.GetY(i));
    return points;
}

QByteArray EditorScene::ImageHash() const
{
    return PixelHash(bitmap);
}

QByteArray PixelHash(const device::Bitmap& bitmap)
{
    // The hash covers the raw bytes with any row padding but not the dimensions, so compare
    // bitmaps of equal size and format.
    const QImage& image = bitmap.GetImage();
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()),
        QCryptographicHash::Sha256);
}

} // namespace editing_tests
