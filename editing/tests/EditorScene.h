#pragma once

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "editing/EditingPackage.h"
#include "editing/TGraphicEditor.h"
#include "kernel/TOwnerEntity.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <QCryptographicHash>
#include <QImage>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace editing_tests {

using Points = std::vector<std::pair<double, double>>;

/// A new unowned chain of the class with the points as vertices, its extent fitted to them.
template <class Chain> Chain* NewChain(const Points& points)
{
    auto* chain = kernel::NewElement<Chain>();
    for (auto [x, y] : points)
        chain->AddXY(x, y);
    chain->RecalculateRect();
    return chain;
}

/// The vertices of a line, in order.
Points VerticesOf(const TPolyElement& line);

/// The hash of the bitmap's pixels, to tell whether a picture changed.
QByteArray PixelHash(const device::Bitmap& bitmap);

/// The window an editor lives in, reduced to what the editor sees of it: the owner that records what the editor
/// posts to it (cursors 78, refreshes 52, redraws 34 and 35).
class TRecordingWindow : public TRecordingMainTool
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingWindow)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    std::vector<std::int32_t> cursors;
    /// The Data of each redraw (34, 35) in arrival order.
    std::vector<const TElement*> redrawn;
};

/**
 * A select tool as the frame-based selectors are: a frame tool that takes the window's input while the editor
 * picks, and posts the pick (7) to its owners. It records the handlers that reached it.
 */
class TProbeSelector : public TFrameTool
{
public:
    QUORDA_ELEMENT_CLASS(TProbeSelector)

    void RegisterCursors() override { SetNextCursorName("Výběr"); }
    void Activate() override;
    void Deactivate() override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;

    /// Posts the pick of `element` (none: nothing picked) to the owners, as a selector does on a click.
    void Pick(TElement* element) { PostMsgToOwners(tm_SelectionDone, element); }

    std::vector<std::string> handlers;
    int activations = 0;
    /// What the click picks on mouse up.
    TElement* onClick = nullptr;
};

/**
 * An editor of polylines for the tests, built on the base as real editors are: its feedback is the edited line
 * drawn in XOR with the feedback pen, a new object is an empty polyline, and it counts the calls of the cycle.
 */
class TProbeEditor : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TProbeEditor)

    void Create() override;
    void RegisterCursors() override { SetNextCursorName("Editace"); }
    void DrawFeedback() override;
    void RedrawEditedElement() override { ++redraws; }
    void PrepareNewObject() override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*&, bool&) override { handlers.push_back("move"); }
    void on_tm_MouseUp(TMevraMessage*&, bool&) override { handlers.push_back("up"); }
    void on_tm_StartDrag(TMevraMessage*&, bool&) override { handlers.push_back("startdrag"); }
    void on_tm_DragOver(TMevraMessage*&, bool&) override { handlers.push_back("dragover"); }
    void on_tm_DragDrop(TMevraMessage*&, bool&) override { handlers.push_back("dragdrop"); }
    void on_tm_EndDrag(TMevraMessage*&, bool&) override { handlers.push_back("enddrag"); }

    /// The input handlers that reached the editor itself, in order ("down", "move", "up", "startdrag", ...).
    std::vector<std::string> handlers;
    int feedbacks = 0;
    int redraws = 0;
    int newObjects = 0;
    /// The model points of the mouse presses that reached the editor itself.
    std::vector<TDoubleCoord> presses;
};

/** A store tool as scripts configure one: it puts its input into a level (none: it only records the run). */
class TProbeStoreTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TProbeStoreTool)

    void DoIt() override;

    TEntity* level = nullptr;
    int runs = 0;
};

/**
 * An editor in a recording window, with a 60 × 40 pixel image device showing the model rectangle (0, 0)-(600, 400)
 * (10 m a pixel), a recording main tool and notifier, and a level of polylines held by the model.
 */
class EditorScene
{
public:
    EditorScene();
    ~EditorScene();
    EditorScene(const EditorScene&) = delete;
    EditorScene& operator=(const EditorScene&) = delete;

    /// A new polyline of the level.
    TPolyLineElement* AddLine(const Points& points);
    /// A selector made the editor's select tool.
    TProbeSelector* GiveSelector();
    /// Delivers an input event from the window to the editor at once; answers Handled.
    bool Mouse(int code, std::int32_t x, std::int32_t y, std::uint8_t button = 0);
    /// Delivers a mouse event of the window to any tool of it, then pumps what the tool posted.
    void MouseTo(TTool& tool, int code, std::int32_t x, std::int32_t y, std::uint8_t button = 0,
                 std::uint8_t shift = 0);
    /// Moves to a pixel, presses and releases there, as a click reaches a tool.
    void ClickTo(TTool& tool, std::int32_t x, std::int32_t y, std::uint8_t button = 0, std::uint8_t shift = 0);
    /// The model point shown at the pixel (px, py), so a line drawn through such points is hit at those pixels.
    std::pair<double, double> P(int px, int py) const;
    /// How many model changes reached the main tool.
    int ModelChanges();
    /// The hash of the image's pixels.
    QByteArray ImageHash() const;
    int Pump() { return mainTool.Pump(); }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TOwnerEntity> model = kernel::MakeElement<TOwnerEntity>();
    device::Bitmap bitmap{60, 40};
    TImageCanvasDevice* device = nullptr;
    TPolyLineCollection* level = nullptr;
    TRecordingWindow* window = nullptr;
    TProbeEditor* editor = nullptr;
};

} // namespace editing_tests
