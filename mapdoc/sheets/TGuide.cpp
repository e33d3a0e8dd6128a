/*
 * Builds the guide's tree of map pages, prunes it to the user's selection and keeps the guide's
 * companion parts present and in drawing order. The factory overrides make the index grow guide
 * pages, whose RemoveLeafSpaces overrides then do the pruning from the larger scales inward. The
 * parts are held in references that are filled on demand: EnsureParts finds or makes them, while
 * Load and Save touch just what is already held. A vector container of another class met by Load
 * waits in m_olderVectors until EnsureParts converts it.
 */
#include "mapdoc/sheets/TGuide.h"

#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"
#include "kernel/ValueText.h"
#include "mapdoc/sheets/TMapsZM.h"

namespace {

constexpr kernel::PropInfo kGuidePage5Properties[] = {
    kernel::ReadOnly<&TGuidePage_5::GetCIT>("CIT"),   kernel::ReadOnly<&TGuidePage_5::GetRAS>("RAS"),
    kernel::ReadOnly<&TGuidePage_5::GetRAK>("RAK"),   kernel::ReadOnly<&TGuidePage_5::GetTRAS>("TRAS"),
    kernel::ReadOnly<&TGuidePage_5::GetTRAK>("TRAK"),
};

// The StoredIf conditions look at the references directly, so asking whether a part is stored does
// not create it, as the getters would.
constexpr kernel::PropInfo kGuideProperties[] = {
    kernel::Property<&TGuide::GetVectors, &TGuide::SetVectors>("Vectors").StoredIf<&TGuide::HasVectors>(),
    kernel::Property<&TGuide::GetUserMapSpaces, &TGuide::SetUserMapSpaces>("UserMapSpaces")
        .StoredIf<&TGuide::HasUserMapSpaces>(),
    kernel::ReadOnly<&TGuide::GetZM>("ZM"),
    kernel::ReadOnly<&TGuide::GetZMSpace>("ZMSpace"),
};

/// Frees the unselected members of every column, last to first, and the columns left empty.
void RemoveUnselected(TSpaceTree& page)
{
    if (page.HasNoSubSpaces())
        return;
    TSpaceMatrix* matrix = page.GetMatrix();
    // Both loops run backwards because freeing an element shifts those behind it: with members 0
    // and 2 selected, freeing 1 leaves index 0 still to visit unchanged. Members that are no
    // TMapSpace stay.
    for (int c = matrix->ElementsCount() - 1; c >= 0; --c)
    {
        TSpaces* column = matrix->GetColumn(c);
        if (!column)
            continue;
        for (int s = column->ElementsCount() - 1; s >= 0; --s)
            if (auto* space = dynamic_cast<TMapSpace*>(column->GetSpace(s)); space && !space->GetSelected())
                column->FreeElement(space);
        if (column->ElementsCount() == 0)
            matrix->FreeElement(column);
    }
}

/// Lets every member of every column prune itself, in order.
void PruneMembers(TSpaceTree& page)
{
    if (page.HasNoSubSpaces())
        return;
    TSpaceMatrix* matrix = page.GetMatrix();
    for (int c = 0; c < matrix->ElementsCount(); ++c)
        if (TSpaces* column = matrix->GetColumn(c))
            for (int s = 0; s < column->ElementsCount(); ++s)
                if (TSpaceTree* space = column->GetSpace(s))
                    space->RemoveLeafSpaces();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TUserMapSpaces, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TVectors, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TGuidePage_2, TSMO_2);
QUORDA_DEFINE_ELEMENT_CLASS(TGuidePage_5, TSMO_5, kGuidePage5Properties);
QUORDA_DEFINE_ELEMENT_CLASS(TGuidePage_10, TSMO_10);
QUORDA_DEFINE_ELEMENT_CLASS(TGuidePage_25, TSMO_25);
QUORDA_DEFINE_ELEMENT_CLASS(TGuidePage_50, TSMO_50);
QUORDA_DEFINE_ELEMENT_CLASS(TGuide, TSMO, kGuideProperties);

// --- Pages ---

TSMO_2* TGuidePage_5::CreateSMO2()
{
    return kernel::NewElement<TGuidePage_2>();
}

void TGuidePage_5::RemoveLeafSpaces()
{
    RemoveUnselected(*this);
}

TSMO_5* TGuidePage_10::CreateSMO5()
{
    return kernel::NewElement<TGuidePage_5>();
}

// Selected 1:5 000 pages stay with their sub-pages as they are: this pass does not ask them to
// prune themselves.
void TGuidePage_10::RemoveLeafSpaces()
{
    RemoveUnselected(*this);
}

void TGuidePage_25::RemoveLeafSpaces()
{
    // The members go first so that the inherited pass sees them already pruned; in the other order
    // it would still find the sub-pages they are about to free.
    PruneMembers(*this);
    TSMO_25::RemoveLeafSpaces();
}

TSMO_10* TGuidePage_50::CreateSMO10()
{
    return kernel::NewElement<TGuidePage_10>();
}

TSMO_25* TGuidePage_50::CreateSMO25()
{
    return kernel::NewElement<TGuidePage_25>();
}

void TGuidePage_50::RemoveLeafSpaces()
{
    PruneMembers(*this);
    TSMO_50::RemoveLeafSpaces();
}

// --- The guide ---

std::string TGuide::GetName() const
{
    return kName;
}

// Typed as the plain sheet for the base class, but the object's own factories make guide pages in
// turn, so the whole branch prunes as a guide.
TSMO_50* TGuide::CreateSMO50()
{
    return kernel::NewElement<TGuidePage_50>();
}

// The name is compared without regard to ASCII case, and a TMapsZM of another name is passed over.
// The reference is not part of the guide's stream record, so a guide just read finds its child by
// this search.
TMapsZM* TGuide::GetZM()
{
    if (m_zm)
        return m_zm.Get();
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* zm = dynamic_cast<TMapsZM*>(Get(i)); zm && kernel::AsciiUpperCase(zm->GetName()) == "ZM")
        {
            m_zm = zm;
            return zm;
        }
    auto* zm = kernel::NewElement<TMapsZM>();
    zm->SetName("ZM");
    AddElement(zm);
    m_zm = zm;
    return zm;
}

TZMSpace* TGuide::GetZMSpace()
{
    if (m_zmSpace)
        return m_zmSpace.Get();
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* space = dynamic_cast<TZMSpace*>(Get(i)))
        {
            m_zmSpace = space;
            return space;
        }
    auto* space = kernel::NewElement<TZMSpace>();
    AddElement(space);
    m_zmSpace = space;
    return space;
}

void TGuide::EnsureParts()
{
    // Must precede the test of m_vectors below: otherwise an empty TVectors would be made although
    // a container from the stream is waiting to be converted.
    ReplaceOlderVectors();
    if (!m_userMapSpaces)
    {
        auto* spaces = kernel::NewElement<TUserMapSpaces>();
        spaces->SetName("Uživatelské mapové prostory");
        AddElement(spaces);
        m_userMapSpaces = spaces;
    }
    TZMSpace* zmSpace = GetZMSpace();
    TMapsZM* zm = GetZM();
    if (!m_vectors)
    {
        auto* vectors = kernel::NewElement<TVectors>();
        vectors->SetName("Vektorová kresba průvodce");
        AddElement(vectors);
        m_vectors = vectors;
    }
    // The base-map space is drawn first, the base-map sheets over it and the vector drawing last.
    auto moveBefore = [this](TElement* moved, TElement* anchor) {
        // A part that is not among the children gives -1 and nothing moves; this can happen with
        // vectors set through SetVectors, which does not add them.
        const int anchorAt = IndexOf(anchor);
        const int movedAt = IndexOf(moved);
        if (anchorAt < 0 || movedAt < 0 || anchorAt > movedAt)
            return;
        RemoveElement(moved);
        InsertElement(IndexOf(anchor), moved);
    };
    // The order of the two calls matters. Children Vectors, ZM, ZMSpace become ZM, Vectors,
    // ZMSpace and then ZMSpace, ZM, Vectors; with the calls swapped they would end as ZM, Vectors,
    // ZMSpace.
    moveBefore(zm, m_vectors.Get());
    moveBefore(zmSpace, zm);
}

TVectors* TGuide::GetVectors()
{
    EnsureParts();
    return m_vectors.Get();
}

void TGuide::SetVectors(TVectors* vectors)
{
    // Without this test, setting the value already held would free it and then keep it.
    if (vectors == m_vectors.Get())
        return;
    if (TVectors* old = m_vectors.Get())
        kernel::Free(old);
    if (TElement* older = m_olderVectors.Get())
        kernel::Free(older);
    m_vectors = vectors;
}

TUserMapSpaces* TGuide::GetUserMapSpaces()
{
    EnsureParts();
    return m_userMapSpaces.Get();
}

void TGuide::SetUserMapSpaces(TUserMapSpaces* spaces)
{
    if (spaces == m_userMapSpaces.Get())
        return;
    if (TUserMapSpaces* old = m_userMapSpaces.Get())
        kernel::Free(old);
    m_userMapSpaces = spaces;
}

void TGuide::Save(kernel::ComponentWriter& writer)
{
    TSMO::Save(writer);
    // A container not yet converted is written back under its own class, so reading and saving a
    // guide without completing it keeps that reference.
    SaveElement(m_vectors ? static_cast<TElement*>(m_vectors.Get()) : m_olderVectors.Get(), writer);
    SaveElement(m_userMapSpaces.Get(), writer);
}

void TGuide::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TSMO::Load(reader, elements);
    TElement* vectors = LoadElement(reader, elements);
    m_userMapSpaces = kernel::LoadElementOf<TUserMapSpaces>(reader, elements);
    m_olderVectors = nullptr;
    m_vectors = nullptr;
    // The class is checked before the static_cast. A null reference also takes this branch,
    // leaving both references empty, and EnsureParts later makes a new container.
    if (!vectors || vectors->Is<TVectors>())
        m_vectors = static_cast<TVectors*>(vectors);
    else
        m_olderVectors = vectors; // replaced once the stream is read; see ReplaceOlderVectors
}

void TGuide::ReplaceOlderVectors()
{
    TElement* old = m_olderVectors.Get();
    m_olderVectors = nullptr;
    if (!old)
        return;
    auto* replacement = kernel::NewElement<TVectors>();
    replacement->SetName(old->GetName());
    if (auto* entity = dynamic_cast<TEntity*>(old))
        while (entity->ElementsCount() > 0)
        {
            // Taking the first child each time keeps the order, and removing it before it is added
            // elsewhere means that freeing the old container does not take it along.
            TElement* child = entity->Get(0);
            entity->RemoveElement(child);
            replacement->AddElement(child);
        }
    if (IndexOf(old) >= 0)
        FreeElement(old);
    m_vectors = replacement;
    AddElement(replacement);
}
