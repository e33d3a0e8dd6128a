/*
 * Keeps the paths of blocks, libraries and rasters in three lists, each found by its class among
 * the children or through a held handle. The write-only commands go through the getters, which
 * make a missing list, and then append a path node to it. The setters swap in a list owned
 * elsewhere, and the GetNo queries only look.
 */
#include "dunel/TDunelImportSource.h"

#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"

namespace {

constexpr kernel::PropInfo kImportSourceNodeProperties[] = {
    kernel::Property<&TImportSourceNode::GetSourcePath, &TImportSourceNode::SetSourcePath>("SourcePath"),
};

// Each assignment appends a path instead of replacing a value, so two assignments to NewBlock
// leave two entries.
constexpr kernel::PropInfo kDunelImportSourceProperties[] = {
    kernel::WriteOnly<&TDunelImportSource::SetNewBlock>("NewBlock"),
    kernel::WriteOnly<&TDunelImportSource::SetNewLibrary>("NewLibrary"),
    kernel::WriteOnly<&TDunelImportSource::SetNewRaster>("NewRaster"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TImportSourceNode, TOwnerElement, kImportSourceNodeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TImportSource, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelImportBlocks, TImportSource);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelImportLibraries, TImportSource);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelImportRasters, TImportSource);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelImportSource, TImportSource, kDunelImportSourceProperties);

std::string TImportSourceNode::GetSourcePath() const
{
    return kernel::GetPString(m_sourcePath);
}

void TImportSourceNode::SetSourcePath(const std::string& path)
{
    kernel::SetPString(m_sourcePath, path);
}

void TImportSource::AddItem(const std::string& path)
{
    if (path.empty())
        return;
    // Paths already in the list are not looked for, so duplicates are kept.
    auto* node = kernel::NewElement<TImportSourceNode>();
    node->SetSourcePath(path);
    AddElement(node);
}

TImportSourceNode* TImportSource::GetItem(int index) const
{
    if (index < 0 || index >= ElementsCount())
        return nullptr;
    TElement* child = Get(index);
    // A child of another class also gives null, so a loop over the indexes has to test each
    // result.
    return child && child->Is<TImportSourceNode>() ? static_cast<TImportSourceNode*>(child) : nullptr;
}

TImportSource* TDunelImportSource::ExistingList(const kernel::Ref<TImportSource>& held,
                                                const kernel::ElementClass& cls) const
{
    // A held list that was freed elsewhere reads as null here, and the search among the children
    // takes over.
    if (TImportSource* list = held.Get(); list && list->InheritsFrom(cls))
        return list;
    return static_cast<TImportSource*>(FindElementClass(cls));
}

TImportSource* TDunelImportSource::List(kernel::Ref<TImportSource>& held, const kernel::ElementClass& cls)
{
    TImportSource* list = ExistingList(held, cls);
    if (!list)
    {
        // The cast relies on callers passing only classes derived from TImportSource.
        list = static_cast<TImportSource*>(cls.CreateInstance());
        AddElement(list);
    }
    // Also stored when the list was found among the children, so the next call need not search.
    held = list;
    return list;
}

void TDunelImportSource::ReplaceList(kernel::Ref<TImportSource>& held, const kernel::ElementClass& cls,
                                     TImportSource* list)
{
    TImportSource* previous = ExistingList(held, cls);
    // Without this return, setting the current list again would free the very list being set.
    if (previous == list)
        return;
    // Only a child is freed; a list held from outside belongs to its owner.
    if (previous && IndexOf(previous) >= 0)
        FreeElement(previous);
    // The new list is not added as a child. After null, the next getter finds or makes a list
    // again.
    held = list;
}

TDunelImportBlocks* TDunelImportSource::GetBlocks()
{
    return static_cast<TDunelImportBlocks*>(List(m_blocks, TDunelImportBlocks::StaticClass()));
}

TDunelImportLibraries* TDunelImportSource::GetLibraries()
{
    return static_cast<TDunelImportLibraries*>(List(m_libraries, TDunelImportLibraries::StaticClass()));
}

TDunelImportRasters* TDunelImportSource::GetRasters()
{
    return static_cast<TDunelImportRasters*>(List(m_rasters, TDunelImportRasters::StaticClass()));
}

void TDunelImportSource::SetBlocks(TDunelImportBlocks* blocks)
{
    ReplaceList(m_blocks, TDunelImportBlocks::StaticClass(), blocks);
}

void TDunelImportSource::SetLibraries(TDunelImportLibraries* libraries)
{
    ReplaceList(m_libraries, TDunelImportLibraries::StaticClass(), libraries);
}

void TDunelImportSource::SetRasters(TDunelImportRasters* rasters)
{
    ReplaceList(m_rasters, TDunelImportRasters::StaticClass(), rasters);
}

bool TDunelImportSource::GetNoBlocks() const
{
    // Uses ExistingList because GetBlocks would add an empty list merely by being asked.
    const TImportSource* list = ExistingList(m_blocks, TDunelImportBlocks::StaticClass());
    return !list || list->ElementsCount() == 0;
}

bool TDunelImportSource::GetNoLibraries() const
{
    const TImportSource* list = ExistingList(m_libraries, TDunelImportLibraries::StaticClass());
    return !list || list->ElementsCount() == 0;
}

bool TDunelImportSource::GetNoRasters() const
{
    const TImportSource* list = ExistingList(m_rasters, TDunelImportRasters::StaticClass());
    return !list || list->ElementsCount() == 0;
}
