/*
 * Turns a sectioned text template into a tree of drawing elements and hands the tree over as
 * `Output`. DoIt opens the reader and looks for section lines; HandleSection creates the element
 * and reads on from the same reader up to "END", so the reader's position and the end flag are
 * shared by all the reading methods. The root desktop is passed by reference from section to
 * section and stays null until a desktop section comes. After the last line the companion file is
 * applied to the finished tree. An included template runs through a second generator with a reader
 * of its own.
 */
#include "mapdoc/sheets/TMSTemplateGenerator.h"

#include "graphics/TDrawRectangle.h"
#include "graphics/TGraphicFileElement.h"
#include "graphics/TRectEntity.h"
#include "graphics/TText.h"
#include "kernel/ElementClass.h"
#include "kernel/FileNameParts.h"
#include "kernel/ParameterFile.h"
#include "kernel/PropInfo.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/ValueText.h"
#include "layers/TModelScript.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TView.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kTemplateGeneratorProperties[] = {
    kernel::Property<&TMSTemplateGenerator::GetDeltaX, &TMSTemplateGenerator::SetDeltaX>("DeltaX"),
    kernel::Property<&TMSTemplateGenerator::GetDeltaY, &TMSTemplateGenerator::SetDeltaY>("DeltaY"),
};

/// The registered class a section names, also with "T" in front; null when neither is registered.
const kernel::ElementClass* SectionClass(const std::string& name)
{
    // The name as written wins; "Text", when not registered itself, is tried as "TText".
    if (const kernel::ElementClass* cls = GetMevraClass(name))
        return cls;
    return GetMevraClass("T" + name);
}

/// Layer keys of the information view may be numbered (ARE1, ARE2) to list several layers of a kind.
std::string InfoViewKey(const std::string& key)
{
    // Only the first three characters are compared, so whatever follows them is dropped: "are2"
    // becomes "ARE". A key with another start comes back unchanged, in its own case.
    const std::string head = kernel::AsciiUpperCase(key.substr(0, 3));
    return head == "ARE" || head == "LIN" || head == "PNT" ? head : key;
}

void MoveBy(TElement* element, double dx, double dy)
{
    // An element that is no TRectEntity is left where it is.
    if (auto* rect = dynamic_cast<TRectEntity*>(element))
        rect->Move(dx, dy);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMSTemplateGenerator, TTechnology, kTemplateGeneratorProperties);

TMSTemplateGenerator::TMSTemplateGenerator() = default;
TMSTemplateGenerator::~TMSTemplateGenerator() = default;

// --- Reading ---

bool TMSTemplateGenerator::NextLine(bool& isSection, std::string& key, std::string& value)
{
    // Without a reader, that is outside DoIt, there is no line to give, so the reading loops end
    // at once.
    if (!m_reader || m_atEnd)
        return false;
    bool isValue = false;
    bool eof = false;
    m_reader->DejRadek(isValue, isSection, eof, key, value);
    // The flag takes effect on the next call: the line read together with the end of the file is
    // still handed out.
    m_atEnd = eof;
    return true;
}

void TMSTemplateGenerator::SkipProperties()
{
    bool isSection = false;
    std::string key, value;
    // The section test keeps a section named "END" from ending the block. Other section lines
    // inside the block are passed over as well.
    while (NextLine(isSection, key, value))
        if (!isSection && key == "END")
            return;
}

void TMSTemplateGenerator::ReadProperties(TElement* element)
{
    bool isSection = false;
    std::string key, value;
    while (NextLine(isSection, key, value))
    {
        if (isSection || key.empty())
            continue;
        if (key == "END")
            return;
        const int index = GetPropIndex(element, key);
        if (index < 0)
        {
            platform::Notify().ShowError(element->ClassName() + ": Neregistrovaná vlastnost " + key);
            // The error is recorded and the loop goes on, so one unknown key does not cost the
            // element its other properties.
            SetError(kTemplateIncomplete);
            continue;
        }
        // A value the property refuses is counted by the run and said once, after the file.
        SetPropByString(element, kernel::PropertiesOf(element->ClassType()).At(index), value);
    }
}

void TMSTemplateGenerator::ReadViewProperties(TView* view)
{
    bool isSection = false;
    std::string key, value;
    while (NextLine(isSection, key, value))
    {
        if (isSection || key.empty())
            continue;
        if (key == "END")
            return;
        // The choice rests on the key alone: a value that a real property refuses does not end up
        // in the model script.
        if (GetPropIndex(view, key) >= 0)
            SetPropStringByName(view, key, value);
        else
            view->GetModelScript()->AddLayerOrParameter(key, value);
    }
}

// --- Building ---

void TMSTemplateGenerator::DoIt()
{
    SetOutput(nullptr);
    SetError(0);
    if (m_templateFileName.empty())
        return;
    bool ok = false;
    // When the reader reports failure the end flag is set at once, so the loop below does not run
    // and `Output` stays null.
    m_reader = std::make_unique<TCteniParametru>(m_templateFileName, ok);
    m_atEnd = !ok;
    TDesktop* root = nullptr;
    // A template with a bad value on every text of the sheet would show a box per text: the values refused (in
    // this file and its companion; an included template says its own) are said once, and the sheet is incomplete.
    kernel::PropertyRefusals refusals;
    bool isSection = false;
    std::string key, value;
    // HandleSection consumes the lines of the blocks it reads, so this loop sees what lies between
    // them. Lines that are no section are ignored here.
    while (NextLine(isSection, key, value))
        if (isSection)
            HandleSection(value == "TMAPA" ? "TDesktop" : value, root);
    m_reader.reset();
    // This has to follow the last section, because the companion removes children by name and they
    // must exist by then.
    if (root)
        ApplyCompanion(root);
    SetOutput(root);
    if (refusals.Count() > 0)
    {
        SetError(kTemplateIncomplete);
        platform::Notify().ShowError("Šablona mapového listu " + m_templateFileName +
                                     " se nenačetla celá: " + refusals.Summary());
    }
}

void TMSTemplateGenerator::HandleSection(const std::string& className, TDesktop*& root)
{
    const kernel::ElementClass* cls = SectionClass(className);
    // An unknown name leaves `cls` null and goes on to CreateElementByName, whose null result is
    // handled below. On the early returns the block is left unread; DoIt passes over its lines,
    // since they are not sections.
    if (cls && cls->InheritsFrom(TTool::StaticClass()))
    {
        platform::Notify().ShowError("Neregistrovaný element: " + className);
        SetError(kTemplateIncomplete);
        return;
    }
    TElement* element = CreateElementByName(className);
    if (!element)
    {
        SetError(kTemplateIncomplete);
        return;
    }
    try
    {
        if (!root)
        {
            if (auto* desktop = dynamic_cast<TDesktop*>(element))
            {
                // The root is set before its properties are read, so an exception from one of them
                // still leaves a desktop for the later sections.
                root = desktop;
                ReadProperties(root);
                // The root is moved before later sections add children to it; those are moved one
                // by one as they are read.
                root->Move(m_deltaX, m_deltaY);
            }
            else
            {
                kernel::Free(element);
                SkipProperties();
            }
            return;
        }
        if (auto* file = dynamic_cast<TDeskTopFile*>(element))
        {
            // The file element just carries the file name and offsets to GenerateIncluded. It is
            // freed at the end of this block and does not join the tree.
            kernel::ElementPtr<TDeskTopFile> owned(file);
            ReadProperties(file);
            // The included desktop is added as it comes: its own generator has already moved it,
            // and this generator's offsets are not added on top.
            if (TDesktop* included = GenerateIncluded(file))
                root->AddElement(included);
            return;
        }
        // Holds the element while its properties are read, so an exception frees it; release()
        // then hands it to the root. A second desktop section also comes this way and becomes a
        // child.
        kernel::ElementPtr<TElement> owned(element);
        if (auto* view = dynamic_cast<TView*>(element))
            ReadViewProperties(view);
        else
            ReadProperties(element);
        MoveBy(element, m_deltaX, m_deltaY);
        root->AddElement(owned.release());
    }
    catch (const std::exception&)
    {
        // Reading resumes with the next section line, as DoIt ignores what is left of the broken
        // block.
        platform::Notify().ShowError("Chyba v načítání elementu " + className);
        SetError(kTemplateIncomplete);
    }
}

TDesktop* TMSTemplateGenerator::GenerateIncluded(TDeskTopFile* file)
{
    // Going through the class name gives a derived generator a generator of its own kind for the
    // included template.
    const kernel::ElementClass* cls = GetMevraClass(ClassName());
    if (!cls || !file)
        return nullptr;
    kernel::ElementPtr<TElement> made(CreateElementByName(cls->name));
    auto* generator = dynamic_cast<TMSTemplateGenerator*>(made.get());
    if (!generator)
        return nullptr;
    generator->SetTemplateFileName(file->GetFileName());
    generator->SetDeltaX(file->GetDeltaX());
    generator->SetDeltaY(file->GetDeltaY());
    generator->DoIt();
    if (generator->GetError() != 0)
        SetError(kTemplateIncomplete);
    // `made` frees the generator on return, so the desktop has to outlive the generator that built
    // it.
    return dynamic_cast<TDesktop*>(generator->GetOutput());
}

void TMSTemplateGenerator::ApplyCompanion(TDesktop* root)
{
    const std::string companion = kernel::ChangeFileExt(m_templateFileName, ".MSI");
    // The companion is optional: for "sheet.tpl" it is "sheet.MSI", and without that file the root
    // stays as it is.
    if (!root || !platform::FileExists(companion))
        return;
    platform::IniFile ini(companion);
    if (ini.SectionExists("INFOVIEW"))
    {
        auto* view = kernel::NewElement<TView>();
        view->SetName("INFOVIEW");
        root->AddElement(view);
        for (const platform::IniEntry& entry : ini.ReadSectionValues("INFOVIEW"))
        {
            const std::string key = InfoViewKey(entry.first);
            if (!SetPropStringByName(view, key, entry.second))
                view->GetModelScript()->AddLayerOrParameter(key, entry.second);
        }
    }
    // Keys are read as ELEMENT0, ELEMENT1 and so on up to the first missing or empty one: with
    // ELEMENT0 and ELEMENT2 just the first is used. A name that finds no child is passed over.
    for (int i = 0;; ++i)
    {
        const std::string name = ini.ReadString("REMOVE", "ELEMENT" + std::to_string(i), "");
        if (name.empty())
            break;
        if (TElement* child = root->FindElementName(name))
            root->FreeElement(child);
    }
}

// --- Creation slots for derived generators ---

TText* TMSTemplateGenerator::CreateText()
{
    // Reads from the current position of the reader, so it belongs inside a run of DoIt, just
    // after the text's section line. The caller receives the new element.
    auto* text = kernel::NewElement<TText>();
    ReadProperties(text);
    return text;
}

TGraphicFileElement* TMSTemplateGenerator::CreateGraphicFile()
{
    auto* graphic = kernel::NewElement<TGraphicFileElement>();
    ReadProperties(graphic);
    return graphic;
}

TDrawRectangle* TMSTemplateGenerator::CreateFrameRectangle()
{
    auto* rectangle = kernel::NewElement<TDrawRectangle>();
    ReadProperties(rectangle);
    // Set after the properties, so a brush style given in the template does not survive.
    rectangle->SetBrushStyle(graphics::BrushStyle::bsClear);
    return rectangle;
}
