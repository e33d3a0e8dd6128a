/*
 * Gives map spaces their shared behaviour: neutral answers that a series replaces by overriding,
 * plus page size, naming, copying and streaming built on those answers. Page size and the stream
 * record ask for the scale through the virtual GetScale and SetScale, so a derived class takes
 * part by overriding just that pair. A copy is made in the class of the object itself and gets its
 * detail only after its fields are filled. Load has to read the fields in exactly the order in
 * which Save writes them.
 */
#include "mapdoc/sheets/TMapSpace.h"

#include "graphics/TRectangle.h"
#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"
#include "mapdoc/sheets/TSMO.h"
#include "mapdoc/sheets/TSMOSheets.h"

namespace {

// `Jmeno` forwards to GetName and SetName and has no value of its own, hence NotStored. Reading
// `SelfCopyWithDetail` builds a new unowned space each time, which the reader has to free.
constexpr kernel::PropInfo kMapSpaceProperties[] = {
    kernel::Property<&TMapSpace::GetJmeno, &TMapSpace::SetJmeno>("Jmeno").NotStored(),
    kernel::Property<&TMapSpace::GetCislo, &TMapSpace::SetCislo>("Cislo"),
    kernel::Property<&TMapSpace::GetZkratka, &TMapSpace::SetZkratka>("Zkratka"),
    kernel::Property<&TMapSpace::GetSelected, &TMapSpace::SetSelected>("Selected"),
    kernel::Property<&TMapSpace::GetScale, &TMapSpace::SetScale>("Scale"),
    kernel::ReadOnly<&TMapSpace::GetFullName>("FullName"),
    kernel::ReadOnly<&TMapSpace::GetColRowText>("ColRowText"),
    kernel::ReadOnly<&TMapSpace::GetTopMSName>("TopMSName"),
    kernel::ReadOnly<&TMapSpace::GetBottomMSName>("BottomMSName"),
    kernel::ReadOnly<&TMapSpace::GetLeftMSName>("LeftMSName"),
    kernel::ReadOnly<&TMapSpace::GetRightMSName>("RightMSName"),
    kernel::ReadOnly<&TMapSpace::GetTopMSFullName>("TopMSFullName"),
    kernel::ReadOnly<&TMapSpace::GetBottomMSFullName>("BottomMSFullName"),
    kernel::ReadOnly<&TMapSpace::GetLeftMSFullName>("LeftMSFullName"),
    kernel::ReadOnly<&TMapSpace::GetRightMSFullName>("RightMSFullName"),
    kernel::ReadOnly<&TMapSpace::GetSelfCopyWithDetail>("SelfCopyWithDetail"),
    kernel::ReadOnly<&TMapSpace::GetPageWidth>("PageWidth"),
    kernel::ReadOnly<&TMapSpace::GetPageHeight>("PageHeight"),
};

/// The first `count` characters of a UTF-8 text (a character's continuation bytes stay with it).
std::string FirstCharacters(const std::string& text, int count)
{
    // `end` counts bytes and `taken` counts characters. "Příbram" cut to 4 takes 1 + 2 + 2 + 1 = 6
    // bytes and gives "Příb"; a shorter text comes back whole.
    std::size_t end = 0;
    for (int taken = 0; end < text.size() && taken < count; ++taken)
    {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMapSpace, TSpaceTree, kMapSpaceProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TUserMapSpace, TMapSpace);

void TMapSpace::SetZkratka(const std::string& zkratka)
{
    m_zkratka = FirstCharacters(zkratka, 4);
}

double TMapSpace::GetPageWidth()
{
    // An extent 5000 m wide at scale 50 000 gives 0.1 m of paper. The test for a positive scale
    // keeps the base answer 0 from becoming a divisor.
    const double scale = GetScale();
    return scale > 0 ? (GetMaxX() - GetMinX()) / scale : 0.0;
}

double TMapSpace::GetPageHeight()
{
    const double scale = GetScale();
    return scale > 0 ? (GetMaxY() - GetMinY()) / scale : 0.0;
}

double TMapSpace::GetScale()
{
    return 0;
}

// Ignores the value, so Load can hand over the scale it has read even where a class keeps none.
void TMapSpace::SetScale(double)
{
}

TMapSpace* TMapSpace::GetTopMS()
{
    return nullptr;
}

TMapSpace* TMapSpace::GetBottomMS()
{
    return nullptr;
}

TMapSpace* TMapSpace::GetLeftMS()
{
    return nullptr;
}

TMapSpace* TMapSpace::GetRightMS()
{
    return nullptr;
}

std::string TMapSpace::GetTopMSName()
{
    return {};
}

std::string TMapSpace::GetBottomMSName()
{
    return {};
}

std::string TMapSpace::GetLeftMSName()
{
    return {};
}

std::string TMapSpace::GetRightMSName()
{
    return {};
}

std::string TMapSpace::GetTopMSFullName()
{
    return {};
}

std::string TMapSpace::GetBottomMSFullName()
{
    return {};
}

std::string TMapSpace::GetLeftMSFullName()
{
    return {};
}

std::string TMapSpace::GetRightMSFullName()
{
    return {};
}

TSMO* TMapSpace::GetSMO()
{
    return FindClassInOwners<TSMO>();
}

TMapSpace* TMapSpace::NewCopy()
{
    // Creating through ClassType() gives a derived space a copy of its own class.
    auto* copy = dynamic_cast<TMapSpace*>(ClassType().CreateInstance());
    if (!copy)
        return nullptr;
    copy->Assign(this);
    copy->SetName(GetName());
    // Copied past the setter, as the source value has already been cut to 4 characters.
    copy->m_zkratka = m_zkratka;
    copy->m_cislo = m_cislo;
    return copy;
}

TMapSpace* TMapSpace::GetSelfCopyWithDetail()
{
    // CreateDetail is virtual and runs on the finished copy, so an override finds the number, name
    // and extent in place.
    TMapSpace* copy = NewCopy();
    if (copy)
        copy->CreateDetail();
    return copy;
}

std::string TMapSpace::GetFullName()
{
    auto* sheet = FindClassInOwners<TSMO_50>();
    if (!sheet)
        return {};
    // The two blanks stay even when the column-row text is empty, as it is in the base.
    return sheet->GetName() + "  " + GetColRowText();
}

std::string TMapSpace::GetColRowText()
{
    return {};
}

void TMapSpace::CreateDetail()
{
}

void TMapSpace::Save(kernel::ComponentWriter& writer)
{
    TSpaceTree::Save(writer);
    writer.WriteInteger(m_cislo);
    writer.WriteString(m_zkratka);
    writer.WriteBoolean(m_selected);
    writer.WriteFloat(GetScale());
}

void TMapSpace::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TSpaceTree::Load(reader, elements);
    m_cislo = reader.ReadInteger();
    // Goes through the setter, so a longer text in the stream is cut to 4 characters too.
    SetZkratka(reader.ReadString());
    m_selected = reader.ReadBoolean();
    // The number has to be read even if SetScale drops it; otherwise whatever follows in the
    // stream would be read from the wrong position.
    SetScale(reader.ReadFloat());
}
