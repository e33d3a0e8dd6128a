#include "shell/TExtendedToolGroup.h"

#include "kernel/PathHelpers.h"
#include "kernel/TElementModel.h"
#include "kernel/TStringListElement.h"
#include "outside/toolbars/TMenuBar.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/ShortCutText.h"
#include "shell/ControlWidgets.h"
#include "shell/TExtendedFormTool.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TMevraAction.h"
#include "shell/TMevraFrame.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr kernel::PropInfo kExtendedToolGroupProperties[] = {
    kernel::Property<&TExtendedToolGroup::GetFlat, &TExtendedToolGroup::SetFlat>("Flat"),
    kernel::Property<&TExtendedToolGroup::GetButtonHeight, &TExtendedToolGroup::SetButtonHeight>("ButtonHeight"),
    kernel::Property<&TExtendedToolGroup::GetButtonWidth, &TExtendedToolGroup::SetButtonWidth>("ButtonWidth"),
    kernel::Property<&TExtendedToolGroup::GetWrapable, &TExtendedToolGroup::SetWrapable>("Wrapable"),
    kernel::Property<&TExtendedToolGroup::GetShowCaptions, &TExtendedToolGroup::SetShowCaptions>("ShowCaptions"),
    kernel::Property<&TExtendedToolGroup::GetImageHeight, &TExtendedToolGroup::SetImageHeight>("ImageHeight"),
    kernel::Property<&TExtendedToolGroup::GetImageWidth, &TExtendedToolGroup::SetImageWidth>("ImageWidth"),
    kernel::WriteOnly<&TExtendedToolGroup::SetNewImage>("NewImage"),
    kernel::WriteOnly<&TExtendedToolGroup::SetNewScriptAction>("NewScriptAction"),
    kernel::WriteOnly<&TExtendedToolGroup::SetNewToolAction>("NewToolAction"),
    kernel::WriteOnly<&TExtendedToolGroup::SetNewSeparator>("NewSeparator"),
    kernel::WriteOnly<&TExtendedToolGroup::SetFindActionName>("FindActionName"),
    kernel::Property<&TExtendedToolGroup::GetActualVisible, &TExtendedToolGroup::SetActualVisible>("ActualVisible"),
    kernel::Property<&TExtendedToolGroup::GetActualScript, &TExtendedToolGroup::SetActualScript>("ActualScript"),
    kernel::Property<&TExtendedToolGroup::GetActualTool, &TExtendedToolGroup::SetActualTool>("ActualTool"),
    kernel::Property<&TExtendedToolGroup::GetActualImageIndex, &TExtendedToolGroup::SetActualImageIndex>(
        "ActualImageIndex"),
    kernel::Property<&TExtendedToolGroup::GetActualCaption, &TExtendedToolGroup::SetActualCaption>("ActualCaption"),
    kernel::Property<&TExtendedToolGroup::GetActualHint, &TExtendedToolGroup::SetActualHint>("ActualHint"),
    kernel::Property<&TExtendedToolGroup::GetActualShortCut, &TExtendedToolGroup::SetActualShortCut>("ActualShortCut"),
    kernel::Property<&TExtendedToolGroup::GetAutoDock, &TExtendedToolGroup::SetAutoDock>("AutoDock"),
};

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
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    const QRgb transparent = loaded.isNull() ? kFallbackTransparent : loaded.pixel(0, 0);
    image.fill(transparent);
    if (!loaded.isNull())
    {
        if (loaded.width() == width && loaded.height() == height)
            image = loaded.convertToFormat(QImage::Format_RGB32);
        else
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRect(0, 0, image.width(), image.height()), loaded);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskInColor)));
    return pixmap;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExtendedToolGroup, TControlTool, kExtendedToolGroupProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMenuGroup, TExtendedToolGroup);

QPixmap TImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? m_images[static_cast<std::size_t>(index)] : QPixmap();
}

// --- The form and the bar ---

void TExtendedToolGroup::Create()
{
    TControlTool::Create();
    SetActiveToolIndex(-1);
}

void TExtendedToolGroup::SetForm(TExtendedMevra_Form* form)
{
    m_form = form;
    if (!form)
        return;
    const QString name = FromUtf8(GetName());
    auto* actions = new QObject(form);
    actions->setObjectName("al_" + name);
    m_actionList = actions;
    auto* images = new TImageList(form);
    images->setObjectName("img_" + name);
    m_imageList = images;
    auto* bar = new TMevraToolBar(form);
    bar->setObjectName("tb_" + name);
    bar->setWindowTitle(name);
    bar->setCursor(Qt::SizeAllCursor);
    bar->setContentsMargins(2, 0, 0, 0);
    bar->SetShowCaptions(false);
    SetControl(bar);
    form->PutIntoBar(bar, 1);
    m_alignment = 1;
}

TMevraToolBar* TExtendedToolGroup::GetToolBar() const
{
    return dynamic_cast<TMevraToolBar*>(GetControl());
}

std::int32_t TExtendedToolGroup::GetLeft()
{
    return TControlTool::GetLeft();
}

std::int32_t TExtendedToolGroup::GetTop()
{
    return TControlTool::GetTop();
}

void TExtendedToolGroup::SetAlign(TAlign align)
{
    if (static_cast<std::uint8_t>(align) == m_alignment)
        return;
    auto* bar = dynamic_cast<QToolBar*>(GetControl());
    if (m_form && bar && align >= alTop && align <= alRight)
        m_form->PutIntoBar(bar, align);
    if (bar && bar->parentWidget() != m_form)
        TControlTool::SetAlign(align);
    else if (bar)
        bar->setOrientation(align == alLeft || align == alRight ? Qt::Vertical : Qt::Horizontal);
    m_alignment = static_cast<std::uint8_t>(align);
}

void TExtendedToolGroup::AddTool(TTool* tool)
{
    TTechnology::AddTool(tool);
    auto* control = dynamic_cast<TControlTool*>(tool);
    if (TMevraToolBar* bar = GetToolBar(); bar && control && control->GetControl())
        bar->addWidget(control->GetControl());
}

void TExtendedToolGroup::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    handled = false;
    OwnersHandleMessage(msg, handled);
}

// --- Actions ---

std::vector<TMevraAction*> TExtendedToolGroup::Actions() const
{
    std::vector<TMevraAction*> actions;
    if (m_actionList)
        for (QObject* child : m_actionList->children())
            if (auto* action = dynamic_cast<TMevraAction*>(child))
                actions.push_back(action);
    return actions;
}

TToolAction* TExtendedToolGroup::ActionOfTool(const TTool* tool) const
{
    if (!tool)
        return nullptr;
    for (TMevraAction* action : Actions())
        if (auto* toolAction = dynamic_cast<TToolAction*>(action); toolAction && toolAction->GetTool() == tool)
            return toolAction;
    return nullptr;
}

void TExtendedToolGroup::AddActionButton(TMevraAction* action)
{
    m_actualAction = action;
    TMevraToolBar* bar = GetToolBar();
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
            QPointer<TMevraAction> guarded(action);
            QObject::connect(button, &QWidget::customContextMenuRequested, button, [guarded] {
                if (guarded)
                    platform::Notify().ShowInformation("Hint: " + guarded->GetHint());
            });
        }
    }
}

void TExtendedToolGroup::SetNewToolAction(bool)
{
    if (!m_actionList)
        return;
    auto* action = new TToolAction(m_actionList);
    // Executing posts the selection of the action's tool to the group's owners (the window).
    kernel::Ref<TExtendedToolGroup> self(this);
    QPointer<TToolAction> guarded(action);
    action->SetOnExecute([self, guarded] {
        TExtendedToolGroup* group = self.Get();
        if (group && guarded)
            group->PostMsgToOwners(tm_SelectTool, guarded->GetTool());
    });
    AddActionButton(action);
}

void TExtendedToolGroup::SetNewScriptAction(bool)
{
    if (m_actionList)
        AddActionButton(new TScriptAction(m_actionList));
}

void TExtendedToolGroup::SetNewSeparator(const std::string& text)
{
    TMevraToolBar* bar = GetToolBar();
    if (!bar)
        return;
    if (text == "|")
    {
        bar->addSeparator()->setObjectName(QStringLiteral("divider"));
        return;
    }
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(10);
    bar->addWidget(gap)->setObjectName(QStringLiteral("separator"));
}

void TExtendedToolGroup::SetFindActionName(const std::string& name)
{
    m_actualAction = nullptr;
    for (TMevraAction* action : Actions())
        if (action->objectName().compare(FromUtf8(name), Qt::CaseInsensitive) == 0)
        {
            m_actualAction = action;
            return;
        }
}

// --- Images ---

void TExtendedToolGroup::SetNewImage(const std::string& path)
{
    if (!m_imageList)
        return;
    m_imageList->Add(LoadMaskedImage(kernel::GetAbsolutePath(path), m_imageList->GetWidth(), m_imageList->GetHeight()));
    RefreshIcons();
}

void TExtendedToolGroup::RefreshIcons()
{
    if (!m_imageList)
        return;
    for (TMevraAction* action : Actions())
    {
        const QPixmap image = m_imageList->Image(action->GetImageIndex());
        action->setIcon(image.isNull() ? QIcon() : QIcon(image));
    }
}

void TExtendedToolGroup::AddModelImages(TToolModel* model)
{
    if (!model || model->GetNoImages())
        return;
    TStringListElement* images = model->GetImages();
    for (int i = 0; i < images->Count(); ++i)
    {
        try
        {
            SetNewImage(images->GetNameAtIndex(i));
        }
        catch (...)
        {
            // A picture that cannot be read leaves its button plain.
        }
    }
}

// --- Building from technologies and models ---

void TExtendedToolGroup::FillFromTechnology(TTechnology* technology)
{
    if (!technology || technology->GetNoTools() || !technology->GetSelfModel())
        return;
    AddModelImages(technology->GetSelfModel());
    // Adding a tool here does not take it out of the technology: walk a copy of the list.
    std::vector<TTool*> tools;
    for (int i = 0; i < technology->ToolsCount(); ++i)
        if (TTool* tool = technology->GetTool(i))
            tools.push_back(tool);
    for (TTool* tool : tools)
        AddToolAction(tool);
}

void TExtendedToolGroup::AddToolAction(TTool* tool)
{
    if (!tool)
        return;
    AddTool(tool);
    TToolModel* model = tool->GetSelfModel();
    if (!model)
        return;
    SetNewToolAction(true);
    SetActualTool(tool);
    SetActualCaption(model->GetName());
    SetActualHint(model->GetComment());
    SetActualImageIndex(model->GetImageIndex());
    SetActualShortCut(model->GetShortCut());
}

void TExtendedToolGroup::CreateSelfByModel()
{
    TToolModel* model = GetSelfModel();
    if (!model)
        return;
    TControlTool::CreateSelfByModel();
    AddModelImages(model);
}

TTool* TExtendedToolGroup::CreateToolByModel(TToolModel* model)
{
    if (!model)
        return nullptr;
    const std::string name = model->GetName();
    if (name == "." || name == "|")
    {
        SetNewSeparator(name);
        return nullptr;
    }
    TTool* tool = TControlTool::CreateToolByModel(model);
    if (!tool || dynamic_cast<TControlTool*>(tool))
        return tool;
    if (auto* frame = dynamic_cast<TMevraFrame*>(tool))
    {
        if (auto* window = FindClassInOwners<TExtendedFormTool>())
            frame->SetDevice(window->GetDevice());
        return tool;
    }
    SetNewToolAction(true);
    SetActualTool(tool);
    SetActualCaption(model->GetName());
    SetActualHint(model->GetComment());
    SetActualImageIndex(model->GetImageIndex());
    return tool;
}

// --- Clearing ---

void TExtendedToolGroup::Clear()
{
    if (TMevraToolBar* bar = GetToolBar())
    {
        const bool captions = bar->GetShowCaptions();
        bar->SetShowCaptions(false);
        bar->clear();
        for (QWidget* gap : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (gap->metaObject() == &QWidget::staticMetaObject)
                delete gap;
        bar->SetShowCaptions(captions);
    }
    for (TMevraAction* action : Actions())
        delete action;
    if (m_imageList)
        m_imageList->Clear();
    while (ToolsCount() > 0)
        FreeTool(GetTool(ToolsCount() - 1));
    m_actualAction = nullptr;
    SetActiveToolIndex(-1);
}

// --- The bar's properties ---

bool TExtendedToolGroup::GetFlat() const
{
    TMevraToolBar* bar = GetToolBar();
    return bar && bar->GetFlat();
}

void TExtendedToolGroup::SetFlat(bool flat)
{
    if (TMevraToolBar* bar = GetToolBar())
        bar->SetFlat(flat);
}

std::int32_t TExtendedToolGroup::GetButtonHeight() const
{
    TMevraToolBar* bar = GetToolBar();
    return bar ? bar->GetButtonHeight() : 0;
}

void TExtendedToolGroup::SetButtonHeight(std::int32_t height)
{
    if (TMevraToolBar* bar = GetToolBar())
        bar->SetButtonHeight(height);
}

std::int32_t TExtendedToolGroup::GetButtonWidth() const
{
    TMevraToolBar* bar = GetToolBar();
    return bar ? bar->GetButtonWidth() : 0;
}

void TExtendedToolGroup::SetButtonWidth(std::int32_t width)
{
    if (TMevraToolBar* bar = GetToolBar())
        bar->SetButtonWidth(width);
}

bool TExtendedToolGroup::GetWrapable() const
{
    TMevraToolBar* bar = GetToolBar();
    return bar && bar->GetWrapable();
}

void TExtendedToolGroup::SetWrapable(bool wrapable)
{
    if (TMevraToolBar* bar = GetToolBar())
        bar->SetWrapable(wrapable);
}

bool TExtendedToolGroup::GetShowCaptions() const
{
    TMevraToolBar* bar = GetToolBar();
    return bar && bar->GetShowCaptions();
}

void TExtendedToolGroup::SetShowCaptions(bool show)
{
    if (TMevraToolBar* bar = GetToolBar())
        bar->SetShowCaptions(show);
}

std::int32_t TExtendedToolGroup::GetImageHeight() const
{
    return m_imageList ? m_imageList->GetHeight() : 0;
}

void TExtendedToolGroup::SetImageHeight(std::int32_t height)
{
    if (m_imageList && height > 0)
        m_imageList->SetHeight(height);
}

std::int32_t TExtendedToolGroup::GetImageWidth() const
{
    return m_imageList ? m_imageList->GetWidth() : 0;
}

void TExtendedToolGroup::SetImageWidth(std::int32_t width)
{
    if (m_imageList && width > 0)
        m_imageList->SetWidth(width);
}

bool TExtendedToolGroup::GetAutoDock() const
{
    auto* bar = dynamic_cast<QToolBar*>(GetControl());
    return bar && bar->isMovable() && bar->isFloatable();
}

void TExtendedToolGroup::SetAutoDock(bool autoDock)
{
    if (auto* bar = dynamic_cast<QToolBar*>(GetControl()))
    {
        bar->setMovable(autoDock);
        bar->setFloatable(autoDock);
    }
}

// --- The actual action ---

bool TExtendedToolGroup::GetActualVisible() const
{
    return m_actualAction && m_actualAction->isVisible();
}

void TExtendedToolGroup::SetActualVisible(bool visible)
{
    if (m_actualAction)
        m_actualAction->setVisible(visible);
}

std::string TExtendedToolGroup::GetActualScript() const
{
    auto* action = dynamic_cast<TScriptAction*>(m_actualAction.data());
    return action ? action->GetScript() : std::string();
}

void TExtendedToolGroup::SetActualScript(const std::string& script)
{
    if (auto* action = dynamic_cast<TScriptAction*>(m_actualAction.data()))
        action->SetScript(script);
}

TTool* TExtendedToolGroup::GetActualTool() const
{
    auto* action = dynamic_cast<TToolAction*>(m_actualAction.data());
    return action ? action->GetTool() : nullptr;
}

void TExtendedToolGroup::SetActualTool(TTool* tool)
{
    if (auto* action = dynamic_cast<TToolAction*>(m_actualAction.data()))
        action->SetTool(tool);
}

std::int32_t TExtendedToolGroup::GetActualImageIndex() const
{
    return m_actualAction ? m_actualAction->GetImageIndex() : -1;
}

void TExtendedToolGroup::SetActualImageIndex(std::int32_t index)
{
    if (!m_actualAction)
        return;
    m_actualAction->SetImageIndex(index);
    const QPixmap image = m_imageList ? m_imageList->Image(index) : QPixmap();
    m_actualAction->setIcon(image.isNull() ? QIcon() : QIcon(image));
}

std::string TExtendedToolGroup::GetActualCaption() const
{
    return m_actualAction ? m_actualAction->objectName().toStdString() : std::string();
}

void TExtendedToolGroup::SetActualCaption(const std::string& caption)
{
    if (m_actualAction)
        m_actualAction->setText(FromUtf8(caption));
}

std::string TExtendedToolGroup::GetActualHint() const
{
    return m_actualAction ? m_actualAction->GetHint() : std::string();
}

void TExtendedToolGroup::SetActualHint(const std::string& hint)
{
    if (m_actualAction)
        m_actualAction->SetHint(hint);
}

std::string TExtendedToolGroup::GetActualShortCut() const
{
    return m_actualAction ? platform::ShortCutToText(m_actualAction->GetShortCut()) : std::string();
}

void TExtendedToolGroup::SetActualShortCut(const std::string& shortCut)
{
    if (m_actualAction)
        m_actualAction->SetShortCut(platform::TextToShortCut(shortCut));
}

// --- The menu group ---

void TMenuGroup::SetForm(TExtendedMevra_Form* form)
{
    SetFormOnly(form);
    if (form)
        SetControl(form->GetMenuBar());
}
