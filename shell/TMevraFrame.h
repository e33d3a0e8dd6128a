#pragma once

#include "kernel/Ref.h"
#include "shell/TControlTool.h"
#include "shell/TInterfaceTool.h"

#include <QFrame>
#include <QPointer>

#include <cstdint>

/**
 * The program's base frame: a reusable panel of controls that a frame tool hosts inside another window. Files
 * dropped on it (while AcceptDropFiles is set) go to its tool, one text message 77 per path with the tool as
 * sender and receiver, and each path is shown to the user; no closing empty message follows.
 */
class TMevra_Frame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int Color READ GetColor WRITE SetColor)

public:
    explicit TMevra_Frame(QWidget* parent = nullptr);

    // --- Virtual operations added by the frame, in order ---
    virtual void SetTool(TDeviceTool* tool);
    /// Stores the flag and accepts or refuses dropped files from now on.
    virtual void SetAcceptDropFiles(bool accept);

    TDeviceTool* GetTool() const { return m_tool.Get(); }
    bool GetAcceptDropFiles() const { return m_acceptDropFiles; }
    int GetColor() const;
    void SetColor(int color);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    kernel::Ref<TDeviceTool> m_tool;
    bool m_acceptDropFiles = false;
};

/**
 * An interface tool that hosts a frame inside another window. The frame is not the tool's: once moved into a
 * form or control its Qt parent owns it, and a frame that never got one is kept by the application until exit.
 * The published bounds read and write the frame's (0 or false, and no effect, without a frame).
 */
class TMevraFrame : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevraFrame)

    /// The interface tool's construction body, then CreateFrame.
    void Create() override;

    // --- Virtual slot added by the frame tool ---
    /// Creates a plain frame that nothing owns yet and keeps it; derived tools create and bind their own frame.
    virtual void CreateFrame();

    QWidget* GetFrame() const { return m_frame.data(); }
    void SetFrame(QWidget* frame) { m_frame = frame; }
    /// Moves the frame from its current owner into `owner`.
    void SetFrameOwner(QWidget* owner);
    /// Shows the frame inside `parent`; ignored without a parent.
    void SetFrameParent(QWidget* parent);

    // --- Published accessors ---
    TAlign GetAlign() const;
    void SetAlign(TAlign align);
    std::int32_t GetLeft() const;
    void SetLeft(std::int32_t left);
    std::int32_t GetTop() const;
    void SetTop(std::int32_t top);
    std::int32_t GetWidth() const;
    void SetWidth(std::int32_t width);
    std::int32_t GetHeight() const;
    void SetHeight(std::int32_t height);
    bool GetVisible() const;
    void SetVisible(bool visible);

private:
    QPointer<QWidget> m_frame;
};
