#pragma once

#include "kernel/TTool.h"
#include "shell/ControlWidgets.h"
#include "shell/TMevraAction.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TToolModel;

/** The images of a tool bar's buttons: every image has the list's size; an index names an image. */
class TImageList : public QObject
{
public:
    explicit TImageList(QObject* parent) : QObject(parent) {}

    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    int GetHeight() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    int Count() const { return static_cast<int>(m_images.size()); }
    /// The image at `index`; a null pixmap outside the list.
    QPixmap Image(int index) const;
    void Add(const QPixmap& image) { m_images.push_back(image); }
    /// Adds the picture of a file (its path taken from the program's folder) at the list's size, masked with
    /// the colour of its top-left pixel; a file that cannot be read still adds an empty picture masked with
    /// grey, so the following indexes keep their places.
    void AddFile(const std::string& path);
    void Clear() { m_images.clear(); }

private:
    int m_width = 16;
    int m_height = 16;
    std::vector<QPixmap> m_images;
};

/**
 * The buttons of one tool bar as actions (tool actions and script actions) with their pictures, and the action
 * that scripts address through the Actual* properties: the one made last or found by name. The action list, the
 * image list and the bar belong to a window; without them every command does nothing, reads give empty text,
 * −1 or false.
 */
class ActionBar
{
public:
    void Attach(QObject* actionList, TImageList* images, TMevraToolBar* bar);
    void SetBar(TMevraToolBar* bar) { m_bar = bar; }

    QObject* GetActionList() const { return m_actionList.data(); }
    TImageList* GetImageList() const { return m_images.data(); }
    TMevraToolBar* GetBar() const { return m_bar.data(); }

    /// The actions of the list in creation order.
    std::vector<TMevraAction*> Actions() const;
    /// The tool action of `tool`; null when none.
    TToolAction* ActionOfTool(const TTool* tool) const;
    TMevraAction* GetActual() const { return m_actual.data(); }
    void SetActual(TMevraAction* action) { m_actual = action; }

    /// A tool action with a check-style button, made actual; `onExecute` gets it when it is executed.
    TToolAction* NewToolAction(std::function<void(TToolAction*)> onExecute);
    /// A script action with a button, made actual.
    void NewScriptAction();
    /// The first action named so (without regard to case) becomes actual; none when there is none.
    void FindActionName(const std::string& name);
    /// Adds a picture (TImageList::AddFile) and gives the actions the pictures their indexes name.
    void NewImage(const std::string& path);
    /// NewImage for each picture file a tool model lists (each entry's value), unless it lists none; a
    /// picture that cannot be added leaves its button plain.
    void NewModelImages(TToolModel* model);
    /// Removes every button, action and picture; no action is actual.
    void Clear();

    // --- The bar and the image list ---
    bool GetFlat() const;
    void SetFlat(bool flat);
    std::int32_t GetButtonHeight() const;
    void SetButtonHeight(std::int32_t height);
    std::int32_t GetButtonWidth() const;
    void SetButtonWidth(std::int32_t width);
    bool GetShowCaptions() const;
    void SetShowCaptions(bool show);
    std::int32_t GetImageHeight() const;
    void SetImageHeight(std::int32_t height);
    std::int32_t GetImageWidth() const;
    void SetImageWidth(std::int32_t width);

    // --- The actual action ---
    bool GetActualVisible() const;
    void SetActualVisible(bool visible);
    std::string GetActualScript() const;
    void SetActualScript(const std::string& script);
    TTool* GetActualTool() const;
    void SetActualTool(TTool* tool);
    std::int32_t GetActualImageIndex() const;
    void SetActualImageIndex(std::int32_t index);
    /// The action's name, not its caption: scripts find actions by it.
    std::string GetActualCaption() const;
    void SetActualCaption(const std::string& caption);
    std::string GetActualHint() const;
    void SetActualHint(const std::string& hint);
    std::string GetActualShortCut() const;
    void SetActualShortCut(const std::string& shortCut);

private:
    /// Adds a button for a new action and makes the action actual.
    void AddButton(TMevraAction* action);
    /// Gives every action the image its index names (images may arrive after the actions).
    void RefreshIcons();

    QPointer<QObject> m_actionList;
    QPointer<TImageList> m_images;
    QPointer<TMevraToolBar> m_bar;
    QPointer<TMevraAction> m_actual;
};
