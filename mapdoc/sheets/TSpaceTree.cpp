#include "mapdoc/sheets/TSpaceTree.h"

#include "graphics/TRectangle.h"
#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"

#include <exception>
#include <vector>

namespace {

constexpr kernel::PropInfo kSpaceTreeProperties[] = {
    kernel::Property<&TSpaceTree::GetMatrix, &TSpaceTree::SetMatrix>("Matrix").StoredIf<&TSpaceTree::HasMatrix>(),
};

/// The element as a T when it is one. The class chain of the element model is walked instead of the language's
/// cast: look-ups by point cast at every step of a bisection, and this is several times cheaper.
template <class T> T* As(TElement* element)
{
    return element && element->Is<T>() ? static_cast<T*>(element) : nullptr;
}

/// The index of the first entry for which `before` no longer holds, by bisection over entries ordered so that
/// `before` holds for a prefix of them.
template <class Entry, class Before> int FirstNotBefore(const std::vector<Entry>& entries, Before before)
{
    int low = 0;
    int high = static_cast<int>(entries.size());
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (before(entries[middle].rect))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSpaces, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TSpaceMatrix, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TSpaceTree, TRectEntity, kSpaceTreeProperties);

// --- TSpaces ---

void TSpaces::AddSpace(TSpaceTree* space)
{
    if (!space)
        return;
    GetRect()->UpdateByRectangle(space->GetRect());
    const double centerY = space->GetCenterY();
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        auto* member = dynamic_cast<TRectEntity*>(Get(i));
        if (member && member->GetMinY() > centerY)
        {
            InsertElement(i, space);
            return;
        }
    }
    AddElement(space);
}

TSpaceTree* TSpaces::GetSpace(int index) const
{
    return As<TSpaceTree>(Get(index));
}

TSpaceTree* TSpaces::FindSpaceAtY(double y) const
{
    const auto& members = m_members.Of(*this);
    const int after = FirstNotBefore(members, [y](const TRectEntity* member) {
        return !member || member->GetRect()->GetMinY() < y;
    });
    if (after == 0)
        return nullptr;
    TSpaceTree* space = members[after - 1].member;
    if (!space)
        return nullptr;
    const TRectangle* rect = space->GetRect();
    return rect->GetMinY() < y && y < rect->GetMaxY() ? space : nullptr;
}

// --- TSpaceMatrix ---

void TSpaceMatrix::AddSpace(TSpaceTree* space)
{
    if (!space)
        return;
    const double centerX = space->GetCenterX();
    TSpaces* column = FindColumnAtX(centerX);
    if (!column)
    {
        column = kernel::NewElement<TSpaces>();
        column->GetRect()->Assign(space->GetRect());
        int before = ElementsCount();
        for (int i = 0; i < ElementsCount(); ++i)
            if (auto* other = GetColumn(i); other && other->GetMinX() > centerX)
            {
                before = i;
                break;
            }
        InsertElement(before, column);
    }
    column->AddSpace(space);
    GetRect()->UpdateByRectangle(column->GetRect());
}

TSpaces* TSpaceMatrix::GetColumn(int index) const
{
    return As<TSpaces>(Get(index));
}

TSpaces* TSpaceMatrix::FindColumnAtX(double x) const
{
    const auto& columns = m_columns.Of(*this);
    const int after = FirstNotBefore(columns, [x](const TRectEntity* column) {
        return !column || column->GetRect()->GetMinX() < x;
    });
    if (after == 0)
        return nullptr;
    TSpaces* column = columns[after - 1].member;
    if (!column)
        return nullptr;
    const TRectangle* rect = column->GetRect();
    return rect->GetMinX() < x && x < rect->GetMaxX() ? column : nullptr;
}

bool TSpaceMatrix::IsEmpty() const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TSpaces* column = GetColumn(i); column && column->ElementsCount() > 0)
            return false;
    return true;
}

// --- TSpaceTree ---

void TSpaceTree::Destroy()
{
    m_matrix = nullptr;
    TRectEntity::Destroy();
}

TSpaceMatrix* TSpaceTree::GetMatrix()
{
    m_matrix = HeldMatrix();
    if (!m_matrix)
    {
        m_matrix = kernel::NewElement<TSpaceMatrix>();
        AddElement(m_matrix);
    }
    return m_matrix;
}

void TSpaceTree::SetMatrix(TSpaceMatrix* matrix)
{
    if (matrix == m_matrix)
        return;
    if (m_matrix && IndexOf(m_matrix) >= 0)
        FreeElement(m_matrix);
    m_matrix = matrix;
    if (m_matrix && IndexOf(m_matrix) < 0)
        AddElement(m_matrix);
}

TSpaceMatrix* TSpaceTree::HeldMatrix() const
{
    // A matrix freed elsewhere has left the children: it is forgotten rather than answered dangling. Leaving
    // changes the list's version, so the children are searched only when the version moved since the last find.
    if (!m_matrix)
        return nullptr;
    const std::uint64_t version = ChildListVersion();
    if (m_matrixFound == m_matrix && m_matrixFoundAt == version)
        return m_matrix;
    if (IndexOf(m_matrix) < 0)
        return nullptr;
    m_matrixFound = m_matrix;
    m_matrixFoundAt = version;
    return m_matrix;
}

bool TSpaceTree::HasMatrix() const
{
    return HeldMatrix() != nullptr;
}

void TSpaceTree::AddSpace(TSpaceTree* space)
{
    TSpaceMatrix* matrix = GetMatrix();
    matrix->AddSpace(space);
    GetRect()->UpdateByRectangle(matrix->GetRect());
}

void TSpaceTree::RemoveLeafSpaces()
{
    if (HasNoSubSpaces())
        return;
    TSpaceMatrix* matrix = GetMatrix();
    for (int c = matrix->ElementsCount() - 1; c >= 0; --c)
    {
        TSpaces* column = matrix->GetColumn(c);
        if (!column)
            continue;
        for (int s = column->ElementsCount() - 1; s >= 0; --s)
            if (TSpaceTree* space = column->GetSpace(s); space && space->HasNoSubSpaces())
                column->FreeElement(space);
        if (column->ElementsCount() == 0)
            matrix->FreeElement(column);
    }
}

TSpaceTree* TSpaceTree::FindSpaceAt(double x, double y)
{
    TSpaceMatrix* matrix = HeldMatrix();
    TSpaces* column = matrix ? matrix->FindColumnAtX(x) : nullptr;
    return column ? column->FindSpaceAtY(y) : nullptr;
}

int TSpaceTree::ColumnCount()
{
    return GetMatrix()->ElementsCount();
}

TSpaces* TSpaceTree::GetColumn(int index)
{
    return GetMatrix()->GetColumn(index);
}

bool TSpaceTree::HasNoSubSpaces() const
{
    const TSpaceMatrix* matrix = HeldMatrix();
    return !matrix || matrix->IsEmpty();
}

void TSpaceTree::Save(kernel::ComponentWriter& writer)
{
    TRectEntity::Save(writer);
    // A matrix made now would not be among the elements the stream has written (the children come first), so a
    // tree without one names none.
    SaveElement(HeldMatrix(), writer);
}

void TSpaceTree::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TRectEntity::Load(reader, elements);
    TSpaceMatrix* matrix = kernel::LoadElementOf<TSpaceMatrix>(reader, elements);
    if (!matrix)
    {
        m_matrix = nullptr;
        return;
    }
    if (m_matrix && m_matrix != matrix && IndexOf(m_matrix) >= 0)
        FreeElement(m_matrix);
    m_matrix = matrix;
}

TSpaceTree* FindSpaceAtDepth(TSpaceTree* tree, int levels, double x, double y)
{
    try
    {
        if (!tree || !tree->PointIsInside(x, y))
            return nullptr;
        TSpaceTree* current = tree;
        for (int level = 0; level < levels && current; ++level)
            current = current->FindSpaceAt(x, y);
        return current;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
