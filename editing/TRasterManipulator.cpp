/*
 * Lets the user add raster files to a named layer, select them by clicking, and recolour, delete
 * or shift them. Dropped files and folder loads fill the layer. In gs_Pointing a mouse release
 * gathers the rasters under the point and runs the dialog, whose result decides the next action;
 * in gs_Editing further clicks collect two points for a shift. The Input is the selected raster,
 * m_gathered and m_current the stack below the click, and m_step the shift progress. Feedback is
 * drawn in XOR mode, so it must be redrawn with unchanged state to erase it before that state
 * changes.
 */
#include "editing/TRasterManipulator.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "editing/TRasterDialog.h"
#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "outside/raster/ShiftedCopy.h"
#include "outside/raster/TRaster.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

constexpr kernel::PropInfo kRasterManipulatorProperties[] = {
    kernel::Property<&TRasterManipulator::GetAuxDevice, &TRasterManipulator::SetAuxDevice>("AuxDevice"),
    kernel::Property<&TRasterManipulator::GetRasterLayerName, &TRasterManipulator::SetRasterLayerName>(
        "RasterLayerName"),
    kernel::Property<&TRasterManipulator::GetDirectory, &TRasterManipulator::SetDirectory>("Directory"),
    kernel::WriteOnly<&TRasterManipulator::SetRastersForDevice>("RastersForDevice"),
    kernel::WriteOnly<&TRasterManipulator::SetRastersForDeviceDirectory>("RastersForDeviceDirectory"),
};

constexpr std::int32_t kOkResult = 1;
constexpr std::uint8_t kLeftButton = 0;
constexpr std::uint8_t kRightButton = 1;
constexpr graphics::Color kSelectionColor = 0xAAAAAA;

// Turns "maps/a.tif" into "TIF", and a name without an extension into an empty string. The lambda
// takes unsigned char because toupper is undefined for negative values.
std::string UpperExtension(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return extension;
}

// Expects upper case without the dot, as UpperExtension returns it. The match is exact, so "TIFF"
// is not accepted.
bool IsRasterExtension(const std::string& extension)
{
    for (const char* known : {"RAS", "RAK", "CIT", "TIF", "BMP", "JPG"})
        if (extension == known)
            return true;
    return false;
}

// Returns a separate list in layer order. Callers can therefore free rasters while looping over
// it, and SelectAt can take the last hit as the topmost.
std::vector<TRaster*> RastersOf(TEntity& layer)
{
    std::vector<TRaster*> rasters;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (auto* raster = dynamic_cast<TRaster*>(layer.Get(i)))
            rasters.push_back(raster);
    return rasters;
}

/// Grows the extents of the entities that hold `element`, and of those that hold them, by its extent: a map
/// layer that shows the raster layer was sized when the layer was still empty, and would otherwise keep the
/// rasters out of every view.
void GrowHolders(TElement& element, std::set<TElement*>& seen)
{
    // Each holder is grown before the climb goes on from it, so the ones above receive its new
    // extent. The seen set visits a holder once and ends the recursion if entities hold each other
    // in a circle. Owners that are not a TRectEntity are not climbed through.
    for (TEntity* owner : kernel::OwnersOf(element))
        if (auto* rect = dynamic_cast<TRectEntity*>(owner); rect && seen.insert(rect).second)
        {
            rect->UpdateRect(&element);
            GrowHolders(*rect, seen);
        }
}

void GrowHolders(TElement& element)
{
    // The starting element counts as seen, so a circle leading back to it stops there.
    std::set<TElement*> seen{&element};
    GrowHolders(element, seen);
}

bool SameFile(const std::string& a, const std::string& b)
{
    // equivalent also recognises links to one file but needs existing files. A shift target may
    // not exist yet, so the resolved paths are compared as a second test.
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRasterManipulator, TGraphicEditor, kRasterManipulatorProperties);

void TRasterManipulator::Create()
{
    TGraphicEditor::Create();
    SetState(gs_Pointing);
}

// Index 0 is for pointing, 1 and 2 ask for the two points of a shift, and 3 waits for the click
// that confirms it.
void TRasterManipulator::RegisterCursors()
{
    // In this order, so that the shift step is the cursor's index.
    SetNextCursorName("RAS");
    SetNextCursorName("POINTOLD1");
    SetNextCursorName("POINTOLD2");
    SetNextCursorName("OK");
}

void TRasterManipulator::Activate()
{
    TGraphicEditor::Activate();
    SetState(gs_Pointing);
}

void TRasterManipulator::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // A dropped file name is consumed here. A drop message that carries no text still goes on to
    // the base class.
    if (msg && msg->GetMessage() == tm_DropFile)
    {
        if (auto* text = dynamic_cast<TMevraTextMessage*>(msg))
        {
            handled = true;
            AddRasterFile(text->GetMessageText());
            return;
        }
    }
    TGraphicEditor::HandleMessage(msg, handled);
}

// The press is consumed without action; the work is done on release.
void TRasterManipulator::on_tm_MouseDown(TMevraMessage*&, bool& handled)
{
    handled = true;
}

// Looks the layer up by name on every call and keeps no pointer, so callers must expect null when
// the name is empty or not found.
TEntity* TRasterManipulator::RasterLayer()
{
    return m_rasterLayerName.empty() ? nullptr : FindLevel(m_rasterLayerName);
}

void TRasterManipulator::AddRasterFile(const std::string& fileName)
{
    SetError(0);
    if (fileName.empty())
    {
        // An empty name ends a series of drops: the counter restarts and the view is refreshed
        // once, while a single added file only posts tm_ModelChanged.
        m_added = 0;
        PostMsgToOwners(tm_ReViewRequest, nullptr, false);
        return;
    }
    TEntity* layer = RasterLayer();
    if (!layer)
    {
        PostTextMsg(tm_Protocol, "Raster Manipulator: Entity " + m_rasterLayerName + " not found!", nullptr);
        return;
    }
    // Rasters get their file name as element name, here and in the folder load, so a lookup by
    // name finds one that is already in the layer.
    if (layer->FindElementName(fileName))
    {
        PostTextMsg(tm_Protocol, "Raster: " + fileName + " just exists in model!", nullptr);
        return;
    }
    auto* raster = kernel::NewElement<TRaster>();
    try
    {
        raster->SetFileName(fileName);
        raster->SetName(fileName);
        raster->Activate();
    }
    catch (const std::exception&)
    {
        // The error set here sends the raster to the rejection branch below. It was reset at the
        // start, so an earlier failure does not count against this file.
        SetError(1);
    }
    // Status 0 and 1 both pass here, while the folder load accepts only 0. Without a georeference
    // the raster is refused in both places.
    if (GetError() == 0 && raster->GetStatus() <= 1 && raster->GetGeoreferenced())
    {
        if (auto* rect = dynamic_cast<TRectEntity*>(layer))
        {
            rect->AddAndUpdateRect(raster);
            GrowHolders(*rect);
        }
        else
            layer->AddElement(raster);
        ++m_added;
        PostMsg(tm_ModelChanged, nullptr, nullptr, false);
        return;
    }
    PostTextMsg(tm_Protocol,
                "Raster Manipulator: " + fileName + " is not valid raster! " +
                    (raster->GetErrorText().empty() ? std::string("rastr nemá souřadnice") : raster->GetErrorText()),
                nullptr);
    // The refused raster was not added to the layer, so it must be freed here.
    kernel::Free(raster);
}

void TRasterManipulator::SetRastersForDevice(bool load)
{
    // Writing true acts as a command to load from the current folder; writing false does nothing.
    if (load)
        LoadRastersFromDirectory();
}

void TRasterManipulator::SetRastersForDeviceDirectory(const std::string& directory)
{
    // The folder is stored before loading and stays stored even if it cannot be found.
    m_directory = directory;
    LoadRastersFromDirectory();
}

void TRasterManipulator::LoadRastersFromDirectory()
{
    TEntity* layer = RasterLayer();
    if (!layer)
        return;
    // Takes the colour shown on the dialog's page of all rasters, so a colour picked just before
    // pressing the load button applies to the new rasters.
    auto* dialog = dynamic_cast<TRasterDialog*>(GetDialog());
    const std::int32_t colour = dialog ? dialog->GetAllColor() : 0;
    // A relative folder (as the shipped root names its rasters) lies under the root.
    const std::string folder = m_directory.empty() ? std::string() : kernel::GetAbsolutePath(m_directory);
    std::error_code error;
    // Tested before the layer is emptied, so a wrong folder leaves the present rasters in place.
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
    {
        platform::Notify().ShowWarning("Adresář rastrů nelze najít");
        return;
    }
    // The load replaces the layer's whole content, including elements that are not rasters.
    layer->FreeAll();
    TDoubleRect shown{};
    const bool hasView = GetDevice() && GetDevice()->GetProjection();
    if (hasView)
        shown = GetDevice()->GetProjection()->GetModelView();
    // The entries are collected first so that the progress range is known. It counts all of them:
    // ten entries with three rasters among them still run from 1 to 10.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    // Directory order differs between file systems; the layer's order decides which raster lies on top.
    std::sort(files.begin(), files.end());
    StartProgress("Rastry z " + folder, 0, static_cast<std::int32_t>(files.size()));
    std::int32_t position = 0;
    for (const std::filesystem::path& path : files)
    {
        // Advanced before the entry is tested, so skipped entries move the progress as well.
        SetProgress(++position);
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        SetProgressText(path.filename().string());
        kernel::PumpMessages();
        if (!IsRasterExtension(UpperExtension(path.string())))
            continue;
        auto* raster = kernel::NewElement<TRaster>();
        bool keep = true;
        try
        {
            raster->SetColor(colour);
            raster->SetFileName(path.string());
            raster->SetName(path.string());
            raster->Activate();
            // Checked after Activate, and an exception on the way counts as a refusal too.
            keep = raster->GetStatus() == 0 && raster->GetGeoreferenced();
        }
        catch (const std::exception&)
        {
            keep = false;
        }
        if (!keep)
        {
            kernel::Free(raster);
            continue;
        }
        // Added without growing the layer's extent, which is updated once after the loop. A raster
        // outside the current view is then deactivated but stays in the layer; without a view, all
        // loaded rasters stay active.
        layer->AddElement(raster);
        if (hasView && !raster->IsOverRegionEx(shown.MinX, shown.MinY, shown.MaxX, shown.MaxY))
            raster->Deactivate();
    }
    EndProgress();
    if (auto* rect = dynamic_cast<TRectEntity*>(layer))
    {
        rect->Update();
        GrowHolders(*rect);
    }
    PostMsgToOwners(tm_ReViewRequest, nullptr, false);
}

void TRasterManipulator::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    if (GetState() == gs_Editing)
    {
        // Erases the marks with the old step and points. The call after the branches draws again
        // for the new ones, so changes to the step, the points or the state belong between the
        // two.
        DrawFeedback();
        // The right button cancels at any step, and the raster stays selected.
        if (mouse->GetButton() == kRightButton)
        {
            SetStep(0);
            SetState(gs_Pointing);
        }
        else if (m_step == 1)
        {
            m_x1 = point.X;
            m_y1 = point.Y;
            SetStep(2);
        }
        else if (m_step == 2)
        {
            m_x2 = point.X;
            m_y2 = point.Y;
            SetStep(3);
        }
        else if (m_step == 3)
        {
            // The third click only confirms; its position is not used.
            ShiftRaster();
            SetStep(0);
            SetState(gs_Pointing);
        }
        DrawFeedback();
        RefreshImage();
        return;
    }
    // Only the left button gathers rasters. Another button clears the selection, so the dialog
    // opens with the page of all rasters alone.
    SelectAt(point, mouse->GetButton() == kLeftButton);
    RunDialog();
}

// Collects the valid rasters whose extent contains the point, edges included. With three hits
// m_current starts at 2, and the dialog's next button leads down to 1 and 0.
void TRasterManipulator::SelectAt(const TDoubleCoord& point, bool gather)
{
    SetInput(nullptr);
    m_gathered.clear();
    m_current = 0;
    TEntity* layer = RasterLayer();
    if (!layer || !gather)
        return;
    for (TRaster* raster : RastersOf(*layer))
        if (raster->GetIsValid() && point.X >= raster->GetMinX() && point.X <= raster->GetMaxX() &&
            point.Y >= raster->GetMinY() && point.Y <= raster->GetMaxY())
            m_gathered.emplace_back(raster);
    if (m_gathered.empty())
        return;
    // The later raster is drawn over the earlier ones: the upper one is the last.
    m_current = m_gathered.size() - 1;
    SetInput(m_gathered[m_current].Get());
    DrawFeedback();
    RefreshImage();
}

void TRasterManipulator::RunDialog()
{
    auto* dialog = dynamic_cast<TRasterDialog*>(GetDialog());
    if (!dialog)
        return;
    TEntity* layer = RasterLayer();
    // Repeats while the user steps to the next raster below. The dialog's properties are set again
    // on each pass because the selection has changed.
    for (;;)
    {
        dialog->SetDirectory(m_directory);
        dialog->SetNext(GetInput() && m_current > 0);
        dialog->SetInput(GetInput());
        dialog->SetOutput(layer);
        dialog->DoIt();
        // Index 0 is the lowest raster, so the loop must end there before the decrement.
        if (dialog->GetResult() != rdr_NextRaster || m_current == 0)
            break;
        // Erases the mark of the old selection while it is still the Input; the second call marks
        // the new one.
        DrawFeedback();
        --m_current;
        SetInput(m_gathered[m_current].Get());
        DrawFeedback();
        RefreshImage();
    }
    // Taken over for every result, including a cancelled dialog, and before the switch because
    // loading a folder reads m_directory.
    m_directory = dialog->GetDirectory();
    // The dialog clears its Input when its page of all rasters was confirmed or chosen for
    // deletion, so null means the whole layer here. The new colours are already set by then, and
    // OK only needs a redraw.
    TElement* shown = dialog->GetInput();
    switch (dialog->GetResult())
    {
    case kOkResult:
        if (shown)
            PostMsgToOwners(tm_ReViewByElement, shown, false);
        else
            PostMsgToOwners(tm_ReView, nullptr, false);
        PostMsg(tm_ModelChanged, nullptr, nullptr, false);
        break;
    case rdr_Delete:
        DeleteRasters(layer, shown);
        break;
    case rdr_LoadFolder:
        // The selection is dropped first, because loading frees the raster it refers to.
        SetInput(nullptr);
        LoadRastersFromDirectory();
        break;
    case rdr_Shift:
        if (GetInput())
        {
            SetStep(1);
            SetState(gs_Editing);
        }
        break;
    default:
        break;
    }
}

void TRasterManipulator::DeleteRasters(TEntity* layer, TElement* shown)
{
    if (!layer)
        return;
    // Erases the selection mark while the Input still names the raster. The references are then
    // cleared before anything is freed.
    DrawFeedback();
    SetInput(nullptr);
    m_gathered.clear();
    if (!shown)
    {
        for (TRaster* raster : RastersOf(*layer))
            layer->FreeElement(raster);
        PostMsgToOwners(tm_ReView, nullptr, false);
    }
    else
    {
        // The raster is freed before the redraw message goes out, so a rectangle with its former
        // extent travels in its place.
        auto* former = kernel::NewElement<TRectEntity>();
        if (auto* rect = dynamic_cast<TRectEntity*>(shown))
            former->SetByDoubleRect(TDoubleRect{rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY()});
        layer->FreeElement(shown);
        PostMsgToOwners(tm_ReViewByElement, former, true);
    }
    PostMsg(tm_ModelChanged, nullptr, nullptr, false);
}

// Sets step and cursor together, because the step number is also the cursor index.
void TRasterManipulator::SetStep(std::int32_t step)
{
    m_step = step;
    SetCursor(step);
}

// Alternates between two prefixes, so the copy gets a different name from its source and repeated
// shifts reuse two files. "maps/a.tif" becomes "maps/shcit_a.tif", then "maps/shcit1_a.tif", then
// "maps/shcit_a.tif" again. A bilevel raster also changes its extension, so "a.tif" becomes
// "shcit_a.cit".
std::string TRasterManipulator::ShiftedFileName(const std::string& fileName, bool bilevel)
{
    std::filesystem::path path(fileName);
    if (bilevel)
        path.replace_extension(".cit");
    std::string name = path.filename().string();
    if (name.rfind("shcit1_", 0) == 0)
        name = "shcit_" + name.substr(7);
    else if (name.rfind("shcit_", 0) == 0)
        name = "shcit1_" + name.substr(6);
    else
        name = "shcit_" + name;
    return (path.parent_path() / name).string();
}

void TRasterManipulator::ShiftRaster()
{
    auto* raster = dynamic_cast<TRaster*>(GetInput());
    if (!raster)
        return;
    const std::string target = ShiftedFileName(raster->GetFileName(), raster->GetRasterType() == ::raster::rtBilevel);
    if (TEntity* layer = RasterLayer())
        for (TRaster* other : RastersOf(*layer))
            if (other != raster && SameFile(other->GetFileName(), target))
            {
                // Overwriting it would move a background someone else still shows.
                platform::Notify().ShowError("Chyba posunu rastru!");
                return;
            }
    // Holds the old extent and is later grown by the new one, so the redraw covers both places. An
    // X range of 0 to 100 shifted by 30 gives 0 to 130.
    auto* rect = kernel::NewElement<TRectEntity>();
    rect->SetByDoubleRect(TDoubleRect{raster->GetMinX(), raster->GetMinY(), raster->GetMaxX(), raster->GetMaxY()});
    raster->Deactivate();
    kernel::PumpMessages();
    std::string error;
    // The shift is the second point minus the first: from (100, 200) to (130, 180) it is 30 and
    // -20. The source file is left as it is, and the raster switches to the copy only on success.
    if (!raster::WriteShiftedCopy(raster->GetFileName(), target, m_x2 - m_x1, m_y2 - m_y1, error))
    {
        kernel::Free(rect);
        platform::Notify().ShowError("Chyba posunu rastru!");
        return;
    }
    raster->SetFileName(target);
    raster->Activate();
    rect->UpdateRect(raster);
    if (auto* layer = dynamic_cast<TRectEntity*>(RasterLayer()))
    {
        layer->UpdateRect(raster);
        GrowHolders(*layer);
    }
    PostMsg(tm_ModelChanged, nullptr, nullptr, false);
    PostMsgToOwners(tm_ReViewByElement, rect, true);
}

// Drawing the same thing twice in XOR mode restores the picture, so this method both shows and
// removes the feedback. It does nothing without a selected raster or a device.
void TRasterManipulator::DrawFeedback()
{
    auto* raster = dynamic_cast<TRaster*>(GetInput());
    if (!raster || !GetDevice())
        return;
    if (GetState() == gs_Editing)
    {
        DrawShiftMarks();
        return;
    }
    // XOR with colour 0 would leave the pixels unchanged and the mark invisible.
    if (GetColor() == 0)
        SetColor(kSelectionColor);
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 3);
    if (!device)
        return;
    device->SetBrush(graphics::Brush{GetColor(), graphics::BrushStyle::bsBDiagonal});
    device->Rectangle(raster->GetMinX(), raster->GetMinY(), raster->GetMaxX(), raster->GetMaxY());
}

// Draws nothing at step 1, the first point at step 2, and both points with a dotted line between
// them at step 3.
void TRasterManipulator::DrawShiftMarks()
{
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 1);
    if (!device)
        return;
    device->SetBrush(graphics::Brush{GetColor(), graphics::BrushStyle::bsSolid});
    // Sizes are converted from pixels, so the marks keep their size on screen at any zoom.
    const double r = PixelsToModel(10);
    const double pixel = PixelsToModel(1);
    auto cross = [&](double x, double y) {
        device->MoveTo(x, y - r);
        device->LineTo(x, y + r);
        device->MoveTo(x - r, y);
        device->LineTo(x + r, y);
        device->Rectangle(x - r, y - r, x + r, y + r);
    };
    // A Roman numeral of one or two strokes 20 pixels high with serifs, centred on (x, y).
    auto numeral = [&](double x, double y, int strokes) {
        const double serif = (strokes == 1 ? 5 : 8) * pixel;
        for (int i = 0; i < strokes; ++i)
        {
            // A single stroke stands at x and two stand 3 pixels to either side. Each is drawn as
            // three lines one pixel apart, so the pair covers -4 to -2 and 2 to 4 and does not
            // overlap, which would cancel out in XOR mode.
            const double sx = strokes == 1 ? x : x + (i == 0 ? -3 : 3) * pixel;
            for (int w = -1; w <= 1; ++w)
            {
                device->MoveTo(sx + w * pixel, y - 10 * pixel);
                device->LineTo(sx + w * pixel, y + 10 * pixel);
            }
        }
        device->MoveTo(x - serif, y + 12 * pixel);
        device->LineTo(x + serif, y + 12 * pixel);
        device->MoveTo(x - serif, y - 12 * pixel);
        device->LineTo(x + serif, y - 12 * pixel);
    };
    if (m_step >= 2)
        cross(m_x1, m_y1);
    if (m_step >= 3)
        cross(m_x2, m_y2);
    const double big = PixelsToModel(25);
    device->SetPen(graphics::Pen{GetColor(), 0, graphics::PenStyle::psSolid, graphics::PenMode::pmXor});
    // With just one point there is no direction yet, so the numeral goes 25 pixels off along both
    // axes.
    if (m_step == 2)
        numeral(m_x1 + big, m_y1 + big, 1);
    if (m_step == 3)
    {
        device->SetPen(graphics::Pen{GetColor(), 0, graphics::PenStyle::psDot, graphics::PenMode::pmXor});
        device->MoveTo(m_x1, m_y1);
        device->LineTo(m_x2, m_y2);
        // Back to a solid pen, so that the numerals are not dotted.
        device->SetPen(graphics::Pen{GetColor(), 0, graphics::PenStyle::psSolid, graphics::PenMode::pmXor});
        // The unit vector places the numerals beyond the ends of the line. From (0, 0) to (30, 40)
        // the length is 50 and the direction (0.6, 0.8), so they lie 15 and 20 pixels outside the
        // points. Two equal points would divide by zero and use the X direction instead.
        const double length = std::hypot(m_x2 - m_x1, m_y2 - m_y1);
        const double ux = length > 0 ? (m_x2 - m_x1) / length : 1.0;
        const double uy = length > 0 ? (m_y2 - m_y1) / length : 0.0;
        numeral(m_x1 - ux * big, m_y1 - uy * big, 1);
        numeral(m_x2 + ux * big, m_y2 + uy * big, 2);
    }
}
