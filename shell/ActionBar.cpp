/*
 * Keeps the buttons of a tool bar, the actions behind them and their pictures in step. After
 * Attach, new actions become children of the action list, get a button on the bar and become the
 * actual action, which the Actual getters and setters work on. An action finds its picture by
 * index in the image list, so pictures and actions can be added in either order. The window's
 * objects and the actual action are held by QPointer, which turns null when its object is
 * destroyed, so methods test them before use.
 */
#include "shell/ActionBar.h"

#include "kernel/CaughtError.h"
#include "kernel/PathHelpers.h"
#include "kernel/TElementModel.h"
#include "kernel/TStringListElement.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/ShortCutText.h"
#include "shell/ControlWidgets.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

/// The grey that stands for "no transparent colour found": the platform's 8421504.
constexpr QRgb kFallbackTransparent = qRgb(0x80, 0x80, 0x80);

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The image of a file at the list's size, masked with its transparent colour: the pixel at (0, 0), or grey
/// when the file cannot be read (the image is then empty, yet it keeps the indexes in step with the model).
QPixmap LoadMaskedImage(const std::string& path, int width, int height)
{
    QImage loaded(FromUtf8(path));
    // At least 1 by 1, since a QImage with a zero side is null and cannot be painted on.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    const QRgb transparent = loaded.isNull() ? kFallbackTransparent : loaded.pixel(0, 0);
    image.fill(transparent);
    if (!loaded.isNull())
    {
        if (loaded.width() == width && loaded.height() == height)
            image = loaded.convertToFormat(QImage::Format_RGB32);
        else
        {
            // The painter has to end before the image is read, hence its own block. Smoothing
            // stays off because it would blend colours along the edges of the transparent area,
            // and the blended pixels would escape the mask.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRect(0, 0, image.width(), image.height()), loaded);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // An unreadable file leaves nothing but the fill colour, so its picture is masked entirely.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskInColor)));
    return pixmap;
}

} // namespace

// --- The image list ---

QPixmap TImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? m_images[static_cast<std::size_t>(index)] : QPixmap();
}

// Uses the list's size at this moment. SetWidth and SetHeight do not rescale pictures already
// added, so the size has to be set first.
void TImageList::AddFile(const std::string& path)
{
    Add(LoadMaskedImage(kernel::GetAbsolutePath(path), m_width, m_height));
}

// --- Actions ---

void ActionBar::Attach(QObject* actionList, TImageList* images, TMevraToolBar* bar)
{
    m_actionList = actionList;
    m_images = images;
    m_bar = bar;
}

// Returns a copy of the pointers, so a caller such as Clear may delete actions while walking
// through it. Children of other types are skipped.
std::vector<TMevraAction*> ActionBar::Actions() const
{
    std::vector<TMevraAction*> actions;
    if (m_actionList)
        for (QObject* child : m_actionList->children())
            if (auto* action = dynamic_cast<TMevraAction*>(child))
                actions.push_back(action);
    return actions;
}

TToolAction* ActionBar::ActionOfTool(const TTool* tool) const
{
    // Without this test a null tool would match a tool action that has no tool.
    if (!tool)
        return nullptr;
    for (TMevraAction* action : Actions())
        if (auto* toolAction = dynamic_cast<TToolAction*>(action); toolAction && toolAction->GetTool() == tool)
            return toolAction;
    return nullptr;
}

void ActionBar::AddButton(TMevraAction* action)
{
    // Set before the bar is looked up, so the action becomes actual even when there is no bar to
    // show it.
    m_actual = action;
    TMevraToolBar* bar = m_bar.data();
    if (!bar)
        return;
    bar->addAction(action);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
    {
        button->setAutoRaise(bar->GetFlat());
        if (dynamic_cast<TToolAction*>(action))
        {
            button->setCursor(Qt::PointingHandCursor);
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            // The handler does not keep the action alive; the guard turns null once the action is
            // deleted. With the button as context, the connection ends with the button.
            QPointer<TMevraAction> guarded(action);
            QObject::connect(button, &QWidget::customContextMenuRequested, button, [guarded] {
                if (guarded)
                    platform::Notify().ShowInformation("Hint: " + guarded->GetHint());
            });
        }
    }
}

TToolAction* ActionBar::NewToolAction(std::function<void(TToolAction*)> onExecute)
{
    if (!m_actionList)
        return nullptr;
    auto* action = new TToolAction(m_actionList);
    QPointer<TToolAction> guarded(action);
    // The wrapper passes the action to the callback, as the handler itself gets no argument. An
    // empty callback is skipped, because calling it would throw.
    action->SetOnExecute([guarded, onExecute = std::move(onExecute)] {
        if (guarded && onExecute)
            onExecute(guarded.data());
    });
    AddButton(action);
    return action;
}

void ActionBar::NewScriptAction()
{
    if (m_actionList)
        AddButton(new TScriptAction(m_actionList));
}

void ActionBar::FindActionName(const std::string& name)
{
    // Reset first, so a failed search leaves no actual action and later setters do not change the
    // previous one.
    m_actual = nullptr;
    for (TMevraAction* action : Actions())
        if (action->objectName().compare(FromUtf8(name), Qt::CaseInsensitive) == 0)
        {
            m_actual = action;
            return;
        }
}

void ActionBar::Clear()
{
    if (TMevraToolBar* bar = m_bar.data())
    {
        const bool captions = bar->GetShowCaptions();
        bar->SetShowCaptions(false);
        bar->clear();
        // Deletes direct children that are exactly QWidget; subclasses such as QToolButton have
        // their own meta object and are left alone.
        for (QWidget* gap : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (gap->metaObject() == &QWidget::staticMetaObject)
                delete gap;
        bar->SetShowCaptions(captions);
    }
    for (TMevraAction* action : Actions())
        delete action;
    if (m_images)
        m_images->Clear();
    // Deleting the listed actions clears the guarded pointer only if it named one of them, and
    // SetActual accepts others too.
    m_actual = nullptr;
}

// --- Images ---

void ActionBar::NewImage(const std::string& path)
{
    if (!m_images)
        return;
    m_images->AddFile(path);
    RefreshIcons();
}

void ActionBar::NewModelImages(TToolModel* model)
{
    if (!model || model->GetNoImages())
        return;
    TStringListElement* images = model->GetImages();
    for (int i = 0; i < images->Count(); ++i)
    {
        // Caught per picture, so one failure does not keep the following ones from being tried.
        try
        {
            NewImage(images->GetString(i));
        }
        catch (...)
        {
            // A picture that cannot be read leaves its button plain; the protocol names it.
            kernel::ProtocolCaughtError("Obrázek tlačítka " + images->GetString(i) + " nelze načíst");
        }
    }
}

void ActionBar::RefreshIcons()
{
    if (!m_images)
        return;
    for (TMevraAction* action : Actions())
    {
        // Every index is looked up anew; an action without a picture gets an empty icon, which
        // also removes one left from before.
        const QPixmap image = m_images->Image(action->GetImageIndex());
        action->setIcon(image.isNull() ? QIcon() : QIcon(image));
    }
}

// --- The bar's settings ---

bool ActionBar::GetFlat() const
{
    return m_bar && m_bar->GetFlat();
}

void ActionBar::SetFlat(bool flat)
{
    if (m_bar)
        m_bar->SetFlat(flat);
}

std::int32_t ActionBar::GetButtonHeight() const
{
    return m_bar ? m_bar->GetButtonHeight() : 0;
}

void ActionBar::SetButtonHeight(std::int32_t height)
{
    if (m_bar)
        m_bar->SetButtonHeight(height);
}

std::int32_t ActionBar::GetButtonWidth() const
{
    return m_bar ? m_bar->GetButtonWidth() : 0;
}

void ActionBar::SetButtonWidth(std::int32_t width)
{
    if (m_bar)
        m_bar->SetButtonWidth(width);
}

bool ActionBar::GetShowCaptions() const
{
    return m_bar && m_bar->GetShowCaptions();
}

void ActionBar::SetShowCaptions(bool show)
{
    if (m_bar)
        m_bar->SetShowCaptions(show);
}

std::int32_t ActionBar::GetImageHeight() const
{
    return m_images ? m_images->GetHeight() : 0;
}

void ActionBar::SetImageHeight(std::int32_t height)
{
    // A size of zero or less is ignored and the old one stays.
    if (m_images && height > 0)
        m_images->SetHeight(height);
}

std::int32_t ActionBar::GetImageWidth() const
{
    return m_images ? m_images->GetWidth() : 0;
}

void ActionBar::SetImageWidth(std::int32_t width)
{
    if (m_images && width > 0)
        m_images->SetWidth(width);
}

// --- The actual action ---

bool ActionBar::GetActualVisible() const
{
    return m_actual && m_actual->isVisible();
}

void ActionBar::SetActualVisible(bool visible)
{
    if (m_actual)
        m_actual->setVisible(visible);
}

std::string ActionBar::GetActualScript() const
{
    // The cast gives null both when nothing is actual and when the actual action is of another
    // kind, so both cases read as empty text.
    auto* action = dynamic_cast<TScriptAction*>(m_actual.data());
    return action ? action->GetScript() : std::string();
}

void ActionBar::SetActualScript(const std::string& script)
{
    if (auto* action = dynamic_cast<TScriptAction*>(m_actual.data()))
        action->SetScript(script);
}

TTool* ActionBar::GetActualTool() const
{
    auto* action = dynamic_cast<TToolAction*>(m_actual.data());
    return action ? action->GetTool() : nullptr;
}

void ActionBar::SetActualTool(TTool* tool)
{
    if (auto* action = dynamic_cast<TToolAction*>(m_actual.data()))
        action->SetTool(tool);
}

std::int32_t ActionBar::GetActualImageIndex() const
{
    return m_actual ? m_actual->GetImageIndex() : -1;
}

void ActionBar::SetActualImageIndex(std::int32_t index)
{
    if (!m_actual)
        return;
    // The index is kept even if no picture has it yet; RefreshIcons supplies the icon once the
    // picture is added.
    m_actual->SetImageIndex(index);
    const QPixmap image = m_images ? m_images->Image(index) : QPixmap();
    m_actual->setIcon(image.isNull() ? QIcon() : QIcon(image));
}

std::string ActionBar::GetActualCaption() const
{
    return m_actual ? m_actual->objectName().toStdString() : std::string();
}

// Writes the displayed text, while GetActualCaption reads the object name, so the two need not
// agree.
void ActionBar::SetActualCaption(const std::string& caption)
{
    if (m_actual)
        m_actual->setText(FromUtf8(caption));
}

std::string ActionBar::GetActualHint() const
{
    return m_actual ? m_actual->GetHint() : std::string();
}

void ActionBar::SetActualHint(const std::string& hint)
{
    if (m_actual)
        m_actual->SetHint(hint);
}

std::string ActionBar::GetActualShortCut() const
{
    return m_actual ? platform::ShortCutToText(m_actual->GetShortCut()) : std::string();
}

void ActionBar::SetActualShortCut(const std::string& shortCut)
{
    if (m_actual)
        m_actual->SetShortCut(platform::TextToShortCut(shortCut));
}
