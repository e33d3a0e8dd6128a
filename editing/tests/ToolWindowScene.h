#pragma once

#include "EditorScene.h"

#include "testsupport/qt/ScopedQtApplication.h"

#include <cstdint>

namespace editing_tests {

/**
 * An editor of class Editor in a recording window, over an image device of `width` × `height` pixels that shows
 * the model rectangle `view`, with a recording main tool and notifier, and a dialog of class Dialog on demand.
 * Mouse events reach the editor as the window delivers them, and what it posts is pumped after each. The scene
 * builds no level: the editor's level is the caller's to make and name.
 */
template <class Editor, class Dialog> class ToolWindowScene
{
public:
    ToolWindowScene(std::int32_t width, std::int32_t height, const TDoubleRect& view) : bitmap(width, height)
    {
        Editing_Initialize();
        device = kernel::NewElement<TImageCanvasDevice>();
        model->AddElement(device);
        device->SetBitmap(&bitmap);
        device->GetProjection()->SetModelView(view);
        window = kernel::NewElement<TRecordingWindow>();
        editor = kernel::NewElement<Editor>();
        window->AddTool(editor);
        editor->SetDevice(device);
    }

    ~ToolWindowScene()
    {
        mainTool.Pump();
        kernel::Free(window);
        device->SetBitmap(nullptr);
        model.reset();
    }

    ToolWindowScene(const ToolWindowScene&) = delete;
    ToolWindowScene& operator=(const ToolWindowScene&) = delete;

    Dialog* GiveDialog()
    {
        dialog = kernel::NewElement<Dialog>();
        editor->SetDialog(dialog);
        return dialog;
    }

    /// Delivers a mouse event of the window to the editor, then pumps what it posted; answers Handled.
    bool Mouse(int code, std::int32_t x, std::int32_t y, std::uint8_t shift = 0, std::uint8_t button = 0)
    {
        TMevraMessage* msg = kernel::NewElement<TMevraMouseEvent>(code, window, editor, shift, button, x, y, 1);
        bool handled = false;
        editor->HandleMessage(msg, handled);
        kernel::Free(msg);
        mainTool.Pump();
        return handled;
    }

    /// Points at a pixel, presses and releases there.
    void Click(int x, int y, std::uint8_t shift = 0, std::uint8_t button = 0)
    {
        Mouse(tm_MouseMove, x, y);
        Mouse(tm_MouseDown, x, y, shift, button);
        Mouse(tm_MouseUp, x, y, shift, button);
    }

    /// Points at a pixel, presses and drags to another, as the window's drag reaches the editor.
    void Drag(int x0, int y0, int x1, int y1)
    {
        Mouse(tm_MouseMove, x0, y0);
        Mouse(tm_MouseDown, x0, y0);
        Mouse(tm_StartDrag, x0, y0);
        Mouse(tm_DragOver, (x0 + x1) / 2, (y0 + y1) / 2);
        Mouse(tm_DragOver, x1, y1);
        Mouse(tm_DragDrop, x1, y1);
        Mouse(tm_EndDrag, x1, y1);
    }

    /// What pointing at the pixel finds.
    TElement* Pointed(int x, int y)
    {
        Mouse(tm_MouseMove, x, y);
        return editor->GetInput();
    }

    /// How many model changes reached the main tool.
    int ModelChanges()
    {
        int count = 0;
        for (int code : mainTool->Codes())
            count += code == tm_ModelChanged;
        return count;
    }

    /// The hash of the image's pixels.
    QByteArray ImageHash() const { return PixelHash(bitmap); }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TOwnerEntity> model = kernel::MakeElement<TOwnerEntity>();
    device::Bitmap bitmap;
    TImageCanvasDevice* device = nullptr;
    TRecordingWindow* window = nullptr;
    Editor* editor = nullptr;
    Dialog* dialog = nullptr;
};

} // namespace editing_tests
