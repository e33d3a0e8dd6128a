#include "shell/propeditor/TObjectPropertyEditor.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TOwnerEntity.h"
#include "shell/propeditor/TFProp.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/qt/ObjectHandles.h"
#include "device/TMevraShiftEvent.h"
#include "space/TInstanceProperties.h"

#include <QLabel>
#include <QMetaProperty>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVariant>

#include <string_view>
#include <utility>

namespace {

/// The button of a mouse event as the window reports a cell.
constexpr std::uint8_t kCellButton = 1;

/// The core base class whose properties make the element page: the first of these the element descends from.
const kernel::ElementClass& CoreBaseClass(const TElement& element)
{
    for (const kernel::ElementClass* cls :
         {&TOwnerEntity::StaticClass(), &TNameEntity::StaticClass(), &TEntity::StaticClass(),
          &TOwnerElement::StaticClass(), &TNameElement::StaticClass()})
        if (element.InheritsFrom(*cls))
            return *cls;
    return TElement::StaticClass();
}

/// What an element is, in the words of a forester: the nearest class of the element's ancestry that this table
/// names; the class's own (program) name is the label's hint.
const char* KindInWords(const TElement& element)
{
    static const std::pair<const char*, const char*> kKinds[] = {
        {"Tgis_PorostniSkupina", "porostní skupina"},
        {"Tgis_Porost", "porost"},
        {"Tgis_Dilec", "dílec"},
        {"Tgis_Oddeleni", "oddělení"},
        {"Tgis_LS", "lesní správa"},
        {"Tgis_LHC", "lesní hospodářský celek"},
        {"Tgis_ForestModel", "porostní mapa"},
        {"Tgis_ParcelaCast", "díl parcely"},
        {"Tgis_Parcela", "parcela"},
        {"Tgis_SkupinaParcel", "skupina parcel"},
        {"TDunelAreaElement", "plocha"},
        {"TDunelLineElement", "linie"},
        {"TDunelPointElement", "bod"},
        {"TDunelTextElement", "text"},
        {"TSHPFileElement", "objekt ze shapefilu"},
        {"TAreaElement", "plocha"},
        {"TAreaCollection", "vrstva ploch"},
        {"TPolyLineElement", "linie"},
        {"TPolyLineString", "vrstva linií"},
        {"TPointElement", "bod"},
        {"TTextElement", "text"},
        {"TGeometryElement", "mapový objekt"},
        {"TRectEntity", "vrstva mapy"},
        {"TEntity", "skupina prvků"},
        {"TTool", "nástroj"},
    };
    for (const kernel::ElementClass* cls = &element.ClassType(); cls; cls = cls->Parent())
        for (const auto& [name, words] : kKinds)
            if (std::string_view(cls->name) == name)
                return words;
    return "prvek";
}

/// How a reference reads in the grid: "nil" for none, else the element's name.
std::string ReferenceText(TElement* held)
{
    return held ? held->GetName() : std::string("nil");
}

} // namespace

constexpr kernel::PropInfo kObjectPropertyEditorProperties[] = {
    kernel::ReadOnly<&TObjectPropertyEditor::GetFormHandle>("Form"),
    kernel::Property<&TObjectPropertyEditor::GetLeft, &TObjectPropertyEditor::SetLeft>("Left"),
    kernel::Property<&TObjectPropertyEditor::GetTop, &TObjectPropertyEditor::SetTop>("Top"),
    kernel::Property<&TObjectPropertyEditor::GetWidth, &TObjectPropertyEditor::SetWidth>("Width"),
    kernel::Property<&TObjectPropertyEditor::GetHeight, &TObjectPropertyEditor::SetHeight>("Height"),
    kernel::Property<&TObjectPropertyEditor::GetCaption, &TObjectPropertyEditor::SetCaption>("Caption"),
};
QUORDA_DEFINE_ELEMENT_CLASS(TObjectPropertyEditor, TTool, kObjectPropertyEditorProperties);

// --- Life ---

void TObjectPropertyEditor::Destroy()
{
    QObject::disconnect(m_formGone);
    delete m_form.data();
    m_form = nullptr;
    if (m_view)
        kernel::Free(m_view);
    m_view = nullptr;
    TTool::Destroy();
}

void TObjectPropertyEditor::SetInput(TElement* input)
{
    m_inputObject = nullptr;
    TTool::SetInput(input);
}

void TObjectPropertyEditor::SetInputObject(QObject* object)
{
    TTool::SetInput(nullptr);
    m_inputObject = object;
}

TFProp* TObjectPropertyEditor::GetForm()
{
    if (m_form)
        return m_form.data();
    auto* form = new TFProp();
    m_form = form;
    // The window may outlive its tool only between the tool's Destroy and the window's deletion: each callback
    // asks for the tool first.
    kernel::Ref<TObjectPropertyEditor> self(this);
    // A window deleted without being closed (the program's end deletes the windows left open, and no message is
    // delivered any more) takes its tool along: an editor no one owns, as the nested ones, would be left behind.
    // The window is half gone when it says so: the tool forgets it before it goes, so it is not deleted again.
    m_formGone = QObject::connect(form, &QObject::destroyed, [self] {
        if (TObjectPropertyEditor* tool = self.Get())
        {
            tool->m_form.clear();
            kernel::Free(tool);
        }
    });
    form->OnActivateCell = [self](int column, int row) {
        if (TObjectPropertyEditor* tool = self.Get())
        {
            auto message = kernel::MakeElement<TMevraMouseEvent>(tm_PropertyDoubleClick, tool, tool, 0, kCellButton,
                                                                 column, row, 1);
            message.release()->Post();
        }
    };
    form->OnButton = [self, form](QPushButton* button) {
        TObjectPropertyEditor* tool = self.Get();
        if (!tool)
            return;
        if (button == form->ShowButton())
            tool->PostToMainTool(tm_ShowInGraphicWindow);
        else if (button == form->ModelButton())
            tool->PostToMainTool(tm_ExploreElement);
        else if (button == form->OwnersButton())
            tool->PostToMainTool(tm_ExploreOwners);
    };
    // The tool goes once the close is over (its end message frees it, and it frees the window).
    form->OnClosed = [self] {
        if (TObjectPropertyEditor* tool = self.Get())
            tool->PostMsg(tm_EndTask, tool);
    };
    return form;
}

void TObjectPropertyEditor::PostToMainTool(int code)
{
    PostMsg(code, nullptr, GetInput());
}

// --- Running ---

void TObjectPropertyEditor::DoIt()
{
    TTool::DoIt();
    TElement* element = GetInput();
    QObject* object = GetInputObject();
    if (!element && !object)
    {
        if (m_form)
            ClearForm();
        return;
    }
    if (!m_view)
        m_view = kernel::NewElement<TInstanceProperties>();
    m_view->SetInstance(element);
    Fill();
    GetForm()->ShowOnScreen();
}

void TObjectPropertyEditor::Fill()
{
    TFProp* form = GetForm();
    if (TElement* element = GetInput(); element && m_view && m_view->GetInstance() == element)
        FillFromElement(*element);
    else if (QObject* object = GetInputObject())
        FillFromObject(*object);
    else
    {
        ClearForm();
        return;
    }
    m_refilled = true;
    form->FitValueColumns();
}

void TObjectPropertyEditor::FillFromElement(TElement& element)
{
    TFProp* form = GetForm();
    // The label names the element and what it is in Czech; its class, which scripts use, is the label's hint.
    const std::string name = GetPropStringByName(&element, "Name");
    const std::string kind = KindInWords(element);
    form->Label()->setText(QString::fromStdString(name.empty() ? kind : name + " (" + kind + ")"));
    form->Label()->setToolTip(QString::fromUtf8("Třída prvku: ") + QString::fromStdString(element.ClassName()));
    const kernel::ElementClass& core = CoreBaseClass(element);
    form->Pages()->setTabEnabled(TFProp::ElementPage, true);
    // The page keeps its Czech caption; the class whose properties it lists is named where the mouse rests on it.
    form->Pages()->setTabText(TFProp::ElementPage, QString::fromUtf8("El.vlastnosti"));
    form->Pages()->setTabToolTip(TFProp::ElementPage, QString::fromUtf8(core.name));
    const int coreCount = kernel::PropertiesOf(core).Count();

    std::fill(std::begin(m_rowsFilled), std::end(m_rowsFilled), 0);
    for (int index = 0; index < m_view->GetPropCount(); ++index)
    {
        std::string name;
        try
        {
            m_view->ISetPropIndex(index);
            const TProperty* property = m_view->GetActualProperty();
            const kernel::PropInfo* info = property ? property->GetPropInfo() : nullptr;
            if (!info)
                continue;
            name = info->name;
            std::string value;
            if (info->kind == kernel::tkClass)
                value = info->getElement ? ReferenceText(info->getElement(element)) : std::string();
            else
                value = m_view->IGetPropString();
            int page = TFProp::PropertiesPage;
            if (index < coreCount)
                page = TFProp::ElementPage;
            else if (info->kind == kernel::tkMethod)
                page = TFProp::MethodsPage;
            PutRow(page, name, value);
        }
        catch (...)
        {
            platform::Notify().ShowInformation("Chyba při plnění formuláře vlastností (" + name + ")");
            return;
        }
    }
}

void TObjectPropertyEditor::FillFromObject(QObject& object)
{
    TFProp* form = GetForm();
    form->Label()->setText(object.objectName() + " : " + object.metaObject()->className());
    form->Pages()->setTabEnabled(TFProp::ElementPage, false);
    std::fill(std::begin(m_rowsFilled), std::end(m_rowsFilled), 0);
    const QMetaObject* meta = object.metaObject();
    for (int index = 0; index < meta->propertyCount(); ++index)
    {
        const QMetaProperty property = meta->property(index);
        const QVariant value = property.read(&object);
        std::string text;
        if (property.metaType().flags().testFlag(QMetaType::PointerToQObject))
        {
            const QObject* held = value.value<QObject*>();
            text = held ? held->objectName().toStdString() : std::string("nil");
        }
        else
            text = value.toString().toStdString();
        PutRow(TFProp::PropertiesPage, property.name(), text);
    }
}

void TObjectPropertyEditor::ClearForm()
{
    TFProp* form = GetForm();
    form->Label()->clear();
    for (int page = 0; page < TFProp::kPageCount; ++page)
    {
        form->Grid(page)->setRowCount(0);
        form->Grid(page)->setRowCount(1);
        m_rowsFilled[page] = 0;
    }
    m_refilled = false;
}

void TObjectPropertyEditor::PutRow(int page, const std::string& name, const std::string& value)
{
    QTableWidget* grid = GetForm()->Grid(page);
    const int row = m_rowsFilled[page]++;
    if (row >= grid->rowCount())
        grid->setRowCount(row + 1);
    auto put = [grid, row](int column, const std::string& text) {
        if (QTableWidgetItem* item = grid->item(row, column))
            item->setText(QString::fromStdString(text));
        else
            grid->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
    };
    put(0, name);
    put(1, value);
    // Names are not for editing: the value column is what the user changes.
    grid->item(row, 0)->setFlags(grid->item(row, 0)->flags() & ~Qt::ItemIsEditable);
}

// --- Messages ---

void TObjectPropertyEditor::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    kernel::Alive self(this);
    TTool::HandleMessage(msg, handled);
    if (!self || handled || !msg || msg->GetMessage() != tm_PropertyDoubleClick)
        return;
    handled = true;
    auto* cell = dynamic_cast<TMevraMouseEvent*>(msg);
    if (cell)
        ActOnRow(cell->GetY());
}

void TObjectPropertyEditor::on_tm_EndTask(TMevraMessage*&, bool& handled)
{
    handled = true;
    kernel::Free(this);
}

void TObjectPropertyEditor::ActOnRow(int row)
{
    if (row <= 0 || !m_form)
        return;
    TElement* element = GetInput();
    QObject* object = GetInputObject();
    if (!element && !object)
    {
        // The input has gone: nothing is written, and the window stops showing the old values.
        ClearForm();
        return;
    }
    QTableWidget* grid = m_form->ActiveGrid();
    const QTableWidgetItem* nameItem = grid->item(row, 0);
    const QTableWidgetItem* valueItem = grid->item(row, 1);
    if (!nameItem)
        return;
    const std::string name = nameItem->text().toStdString();
    const std::string value = valueItem ? valueItem->text().toStdString() : std::string();
    kernel::Alive self(this);
    if (element)
        ActOnElementProperty(*element, name, value);
    else
        ActOnObjectProperty(*object, name, value);
    if (self)
        Fill();
}

void TObjectPropertyEditor::ActOnElementProperty(TElement& element, const std::string& name, const std::string& value)
{
    if (!m_view || m_view->GetInstance() != &element)
        return;
    const int index = m_view->GetIndexForName(name);
    if (index < 0)
        return;
    m_view->ISetPropIndex(index);
    const kernel::PropInfo* info = m_view->GetActualProperty()->GetPropInfo();
    if (info->kind == kernel::tkMethod)
    {
        platform::Notify().ShowInformation("Vlastnost " + name + " je obsluha události - nelze ji zapsat");
        return;
    }
    if (info->kind == kernel::tkClass)
    {
        TElement* held = info->getElement ? info->getElement(element) : nullptr;
        if (held)
        {
            // The nested editor lives on its own: closing its window frees it.
            TObjectPropertyEditor* nested = kernel::NewElement<TObjectPropertyEditor>();
            nested->SetInput(held);
            nested->DoIt();
            return;
        }
        // An empty reference shows "nil" (a write-only one nothing): left as it is, there is nothing to write.
        // "0" clears a reference.
        if (value == "nil" || value.empty())
            return;
    }
    m_view->ISetPropString(value);
}

void TObjectPropertyEditor::ActOnObjectProperty(QObject& object, const std::string& name, const std::string& value)
{
    const QMetaObject* meta = object.metaObject();
    const int index = meta->indexOfProperty(name.c_str());
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    if (property.metaType().flags().testFlag(QMetaType::PointerToQObject))
    {
        if (QObject* held = property.read(&object).value<QObject*>())
        {
            TObjectPropertyEditor* nested = kernel::NewElement<TObjectPropertyEditor>();
            nested->SetInputObject(held);
            nested->DoIt();
        }
        return;
    }
    QVariant converted = QVariant(QString::fromStdString(value));
    if (!property.isWritable() || !converted.convert(property.metaType()) || !property.write(&object, converted))
        platform::Notify().ShowInformation("Chyba při zápisu vlastnosti " + name + " hodnotou " + value);
}

// --- Published accessors ---

std::int32_t TObjectPropertyEditor::GetFormHandle()
{
    return platform_qt::HandleOf(GetForm());
}

std::int32_t TObjectPropertyEditor::GetLeft()
{
    return GetForm()->x();
}

void TObjectPropertyEditor::SetLeft(std::int32_t left)
{
    GetForm()->move(left, GetForm()->y());
}

std::int32_t TObjectPropertyEditor::GetTop()
{
    return GetForm()->y();
}

void TObjectPropertyEditor::SetTop(std::int32_t top)
{
    GetForm()->move(GetForm()->x(), top);
}

std::int32_t TObjectPropertyEditor::GetWidth()
{
    return GetForm()->width();
}

void TObjectPropertyEditor::SetWidth(std::int32_t width)
{
    GetForm()->resize(width, GetForm()->height());
}

std::int32_t TObjectPropertyEditor::GetHeight()
{
    return GetForm()->height();
}

void TObjectPropertyEditor::SetHeight(std::int32_t height)
{
    GetForm()->resize(GetForm()->width(), height);
}

std::string TObjectPropertyEditor::GetCaption()
{
    return GetForm()->windowTitle().toStdString();
}

void TObjectPropertyEditor::SetCaption(const std::string& caption)
{
    GetForm()->setWindowTitle(QString::fromStdString(caption));
}
