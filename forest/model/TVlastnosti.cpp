/*
 * Keeps two kinds of list: the colours of an element's properties, and the columns of a data grid
 * built from a class's published properties. A colour is looked up by property name through the
 * set, with a fixed colour when no entry is found. A column list is produced by ProTridu from a
 * temporary instance. After visibility changes PrecislujViditelne has to run, since it alone
 * brings the column order and the count of visible columns up to date.
 */
#include "forest/model/TVlastnosti.h"

#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"

namespace {

constexpr kernel::PropInfo kVlastnostiProperties[] = {
    kernel::ReadOnly<&TVlastnosti::GetBarva_cis>("barva_cis"),
    kernel::Property<&TVlastnosti::GetUklBarva, &TVlastnosti::SetUklBarva>("UklBarva"),
};

constexpr const char* kNeni = "neni";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TVlastnosti, TOwnerEntity, kVlastnostiProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TVlastnostiMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TVlastnostiSloupcu, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TVlastnostiSloupcuMN, TLesniMnozina);

void TVlastnosti::Create()
{
    TOwnerEntity::Create();
    // A new entry starts with clInfoBk, whereas a property without an entry reads as cl3DLight in
    // TVlastnostiMN::Barva, so the two cases give different colours.
    m_uklBarva = forest::clInfoBk;
    m_znacka = 0;
}

void TVlastnosti::SetName(const std::string& name)
{
    TLesniMnozina::PrejmenujVMnozinach(*this, name);
}

void TVlastnostiMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TVlastnosti::StaticClass());
    SetPredponaName("VLAS");
}

TVlastnosti* TVlastnostiMN::Zaznam(std::string_view propertyName)
{
    // The cast turns both a missing name and an element of another class into nil.
    return dynamic_cast<TVlastnosti*>(NajdiPodleJmena(propertyName));
}

forest::Barva TVlastnostiMN::Barva(std::string_view propertyName)
{
    const TVlastnosti* entry = Zaznam(propertyName);
    return entry ? entry->GetUklBarva() : forest::cl3DLight;
}

// --- Columns ---

std::string TVlastnostiSloupcu::Nadpis(const TVlastnostiSloupcu* column)
{
    return column ? column->nadpis : kNeni;
}

std::string TVlastnostiSloupcu::JmenoVlastnosti(const TVlastnostiSloupcu* column)
{
    return column ? column->jmenoVlastnosti : kNeni;
}

std::int32_t TVlastnostiSloupcu::Poradi(const TVlastnostiSloupcu* column)
{
    // A hidden column has the number -1 too, so this result does not tell a nil column from a
    // hidden one.
    return column ? column->poradi : -1;
}

std::int32_t TVlastnostiSloupcu::IndexVlastnosti(const TVlastnostiSloupcu* column)
{
    return column ? column->indexVlastnosti : -1;
}

std::int32_t TVlastnostiSloupcu::Sirka(const TVlastnostiSloupcu* column)
{
    return column ? column->sirka : -1;
}

bool TVlastnostiSloupcu::Viditelny(const TVlastnostiSloupcu* column)
{
    return column && column->viditelny;
}

void TVlastnostiSloupcu::NastavNadpis(TVlastnostiSloupcu* column, const std::string& text)
{
    if (column)
        column->nadpis = text;
}

void TVlastnostiSloupcu::NastavJmenoVlastnosti(TVlastnostiSloupcu* column, const std::string& name)
{
    if (column)
        column->jmenoVlastnosti = name;
}

void TVlastnostiSloupcu::NastavPoradi(TVlastnostiSloupcu* column, std::int32_t order)
{
    if (column)
        column->poradi = order;
}

void TVlastnostiSloupcu::NastavIndexVlastnosti(TVlastnostiSloupcu* column, std::int32_t index)
{
    if (column)
        column->indexVlastnosti = index;
}

void TVlastnostiSloupcu::NastavSirku(TVlastnostiSloupcu* column, std::int32_t width)
{
    if (column)
        column->sirka = width;
}

// Changes the flag only: poradi and the count of visible columns keep their old values until
// PrecislujViditelne runs.
void TVlastnostiSloupcu::NastavViditelny(TVlastnostiSloupcu* column, bool visible)
{
    if (column)
        column->viditelny = visible;
}

void TVlastnostiSloupcuMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TVlastnostiSloupcu::StaticClass());
    SetPredponaName("SLOUP");
}

TVlastnostiSloupcuMN* TVlastnostiSloupcuMN::ProTridu(const kernel::ElementClass& cls)
{
    auto* columns = kernel::NewElement<TVlastnostiSloupcuMN>();
    kernel::ElementPtr<TElement> sample(cls.CreateInstance());
    // When the class yields no instance the caller still gets a list, with no columns in it.
    if (!sample)
        return columns;
    // Both b and i advance together, one from the class's list and one from 0. With LastIndex at 4
    // and 7 properties, the columns get indexVlastnosti 5 and 6 and poradi 0 and 1.
    const int first = GetPropIndex(sample.get(), "LastIndex") + 1;
    const int count = GetPropCount(sample.get());
    for (int b = first, i = 0; b < count; ++b, ++i)
    {
        const std::string name = GetPropName(sample.get(), b);
        columns->SetNovyPrvekVzdy(name);
        // The element just added is fetched as the current one, so nothing may move the current
        // element between these two calls.
        auto* column = dynamic_cast<TVlastnostiSloupcu*>(columns->GetAktualniPrvek());
        if (!column)
            continue;
        column->nadpis = name;
        column->jmenoVlastnosti = name;
        column->poradi = i;
        column->indexVlastnosti = b;
        column->sirka = 80;
        column->viditelny = true;
        column->zarovnani = 0;
    }
    return columns;
}

void TVlastnostiSloupcuMN::PrecislujViditelne()
{
    std::int32_t visible = 0;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        auto* column = dynamic_cast<TVlastnostiSloupcu*>(Get(i));
        if (!column)
            continue;
        // Numbers follow the position in the set, not the earlier poradi. Visible, hidden, visible
        // gives 0, -1, 1 and a count of 2.
        column->poradi = column->viditelny ? visible++ : -1;
    }
    m_pocetViditelnych = visible;
}
