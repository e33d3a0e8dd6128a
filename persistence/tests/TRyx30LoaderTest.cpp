#include "StreamProbes.h"
#include "testsupport/TempFolder.h"

#include "dunel/TDunelElement.h"
#include "kernel/TMevraClasses.h"
#include "persistence/TRyx30Loader.h"
#include "persistence/TStreamSaver.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int32_t kDruh = 12;
constexpr std::int32_t kBarva = 3;
constexpr std::int32_t kZnacka = 0;
constexpr std::int32_t kPresnost = 1;

} // namespace

/** Stands for the older version's property object of a Dunel line: written under the old class name. */
class TDunelLineProps : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDunelLineProps)

    std::int32_t GetDruh() const { return druh; }
    void SetDruh(std::int32_t value) { druh = value; }
    std::int32_t GetBarva() const { return barva; }
    void SetBarva(std::int32_t value) { barva = value; }
    std::int32_t GetZnacka() const { return znacka; }
    void SetZnacka(std::int32_t value) { znacka = value; }
    std::int32_t GetPresnost() const { return presnost; }
    void SetPresnost(std::int32_t value) { presnost = value; }

    std::int32_t druh = kDruh;
    std::int32_t barva = kBarva;
    std::int32_t znacka = kZnacka;
    std::int32_t presnost = kPresnost;
};

/** Stands for an older geometry that referred to its property object. */
class TOldGeometry30 : public TGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TOldGeometry30)

    TElement* GetProps() const { return props; }
    void SetProps(TElement* value) { props = value; }

    TElement* props = nullptr;
};

namespace {

constexpr kernel::PropInfo kDunelLinePropsProperties[] = {
    kernel::Property<&TDunelLineProps::GetDruh, &TDunelLineProps::SetDruh>("Druh"),
    kernel::Property<&TDunelLineProps::GetBarva, &TDunelLineProps::SetBarva>("Barva"),
    kernel::Property<&TDunelLineProps::GetZnacka, &TDunelLineProps::SetZnacka>("Znacka"),
    kernel::Property<&TDunelLineProps::GetPresnost, &TDunelLineProps::SetPresnost>("Presnost"),
};

constexpr kernel::PropInfo kOldGeometry30Properties[] = {
    kernel::Property<&TOldGeometry30::GetProps, &TOldGeometry30::SetProps>("Props"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelLineProps, TOwnerEntity, kDunelLinePropsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOldGeometry30, TGeometry, kOldGeometry30Properties);

namespace {

/// Where the property object stands in the file.
enum class Layout
{
    Before, ///< a child of the root written before the geometry
    After,  ///< a child of a list written after the geometry: a reference to a later record
    Nested, ///< held by nothing: written in full inside the geometry's value
};

/// Replaces the length-prefixed text `from` by `to` in a stream (a class name).
std::string ReplaceName(std::string bytes, const std::string& from, const std::string& to)
{
    const std::string old = std::string(1, static_cast<char>(from.size())) + from;
    const std::string fresh = std::string(1, static_cast<char>(to.size())) + to;
    for (std::size_t at = bytes.find(old); at != std::string::npos; at = bytes.find(old, at + fresh.size()))
        bytes.replace(at, old.size(), fresh);
    return bytes;
}

/// Named after the class, so the suite is; the loader class itself is ::TRyx30Loader here.
class TRyx30Loader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        probes::RegisterStreamProbes({&TDunelLineProps::StaticClass(), &TOldGeometry30::StaticClass()});
    }

    /// Writes an older model: a root "MODEL" with one map object "LINE" whose geometry "G" refers to a property
    /// object, placed as `layout` says. `currentGeometry`: the geometry's class is renamed TGeometry in the file,
    /// which has no Props property.
    void WriteOldModel(Layout layout, bool currentGeometry, const std::string& propsName = "TDunelLineProps")
    {
        kernel::ElementPtr<TOwnerEntity> root(kernel::NewElement<TOwnerEntity>());
        root->SetName("MODEL");
        auto* props = kernel::NewElement<TDunelLineProps>();
        auto* geometry = kernel::NewElement<TOldGeometry30>();
        geometry->SetName("G");
        geometry->props = props;
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetName("LINE");
        object->SetGeometry(geometry);
        kernel::ElementPtr<TDunelLineProps> loose;
        if (layout == Layout::Before)
            root->AddElement(props);
        root->AddElement(object);
        if (layout == Layout::After)
        {
            auto* list = kernel::NewElement<TOwnerEntity>();
            list->SetName("PROPS");
            list->AddElement(props);
            root->AddElement(list);
        }
        if (layout == Layout::Nested)
            loose.reset(props);
        probes::Save(root.get(), m_path);
        std::string bytes = testsupport::ReadBytes(m_path);
        if (currentGeometry)
            bytes = ReplaceName(bytes, "TOldGeometry30", "TGeometry");
        if (propsName != "TDunelLineProps")
            bytes = ReplaceName(bytes, "TDunelLineProps", propsName);
        testsupport::WriteBytes(m_path, bytes);
    }

    kernel::ElementPtr<TElement> Load(TEntity* dunelElements = nullptr, TEntity* container = nullptr)
    {
        kernel::ElementPtr<::TRyx30Loader> loader(kernel::NewElement<::TRyx30Loader>());
        loader->SetFileName(m_path);
        loader->SetDunelElements(dunelElements);
        loader->SetContainerEntity(container);
        loader->DoIt();
        return kernel::ElementPtr<TElement>(loader->GetOutput());
    }

    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::TempFolder m_folder;
    std::string m_path = m_folder / "old.mev";
};

TGeometryElement* LineOf(TElement* root)
{
    auto* entity = dynamic_cast<TEntity*>(root);
    return entity ? dynamic_cast<TGeometryElement*>(entity->FindElementName("LINE")) : nullptr;
}

/// The Dunel element the file's property object became, where the layout keeps it in the tree.
TDunelElement* DunelOf(TElement* root, Layout layout)
{
    auto* entity = dynamic_cast<TEntity*>(root);
    if (!entity)
        return nullptr;
    if (layout == Layout::Before)
        return dynamic_cast<TDunelElement*>(entity->Get(0));
    if (layout == Layout::After)
    {
        auto* list = dynamic_cast<TEntity*>(entity->FindElementName("PROPS"));
        return list ? dynamic_cast<TDunelElement*>(list->Get(0)) : nullptr;
    }
    return nullptr;
}

struct Case
{
    const char* name;
    Layout layout;
    bool currentGeometry;
};

constexpr Case kCases[] = {
    {"props_before", Layout::Before, false},
    {"props_after", Layout::After, false},
    {"props_nested", Layout::Nested, false},
    {"props_before_property_gone", Layout::Before, true},
    {"props_after_property_gone", Layout::After, true},
    {"props_nested_property_gone", Layout::Nested, true},
};

TEST_F(TRyx30Loader, OldPropertyClassNamesInAnyCaseBecomeDunelElements)
{
    for (const char* name : {"TDunelLineProps", "tdunellineprops", "TDUNELLINEPROPS"})
    {
        SCOPED_TRACE(name);
        WriteOldModel(Layout::Before, false, name);
        kernel::ElementPtr<TElement> root = Load();
        TDunelElement* dunel = DunelOf(root.get(), Layout::Before);
        ASSERT_NE(dunel, nullptr);
        EXPECT_STREQ(dunel->ClassType().name, "TDunelLineElement");
        EXPECT_EQ(dunel->GetDruh(), kDruh);
        EXPECT_EQ(dunel->GetPresnost(), kPresnost);
    }
}

TEST_F(TRyx30Loader, WithoutDunelElementsTheGeometryIsNamedAfterTheAttributes)
{
    for (const Case& row : kCases)
    {
        SCOPED_TRACE(row.name);
        WriteOldModel(row.layout, row.currentGeometry);
        kernel::ElementPtr<TElement> root = Load();
        TGeometryElement* line = LineOf(root.get());
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->GetGeometry(), nullptr);
        EXPECT_EQ(line->GetGeometry()->GetName(), "12,3,0,1");
        if (auto* old = dynamic_cast<TOldGeometry30*>(line->GetGeometry()))
        {
            EXPECT_EQ(old->props, nullptr) << "the geometry's own property stays unset";
        }
        if (TDunelElement* dunel = DunelOf(root.get(), row.layout))
            EXPECT_EQ(dunel->GetGeometry(), nullptr);
        else
            EXPECT_EQ(row.layout, Layout::Nested);
    }
}

TEST_F(TRyx30Loader, WithDunelElementsTheGeometryGoesToItsDunelElement)
{
    for (const Case& row : kCases)
    {
        SCOPED_TRACE(row.name);
        WriteOldModel(row.layout, row.currentGeometry);
        kernel::ElementPtr<TOwnerEntity> dunelElements(kernel::NewElement<TOwnerEntity>());
        // A property object held by nothing is kept only by a container entity.
        kernel::ElementPtr<TOwnerEntity> container(kernel::NewElement<TOwnerEntity>());
        TEntity* into = row.layout == Layout::Nested ? container.get() : nullptr;
        kernel::ElementPtr<TElement> root = Load(dunelElements.get(), into);
        TGeometryElement* line = LineOf(root.get());
        ASSERT_NE(line, nullptr);
        TGeometry* geometry = line->GetGeometry();
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->GetName(), "G");
        TDunelElement* dunel = DunelOf(root.get(), row.layout);
        if (row.layout == Layout::Nested)
            dunel = container->FindElementClass<TDunelLineElement>();
        ASSERT_NE(dunel, nullptr);
        EXPECT_EQ(dunel->GetGeometry(), geometry);
        EXPECT_EQ(dunelElements->ElementsCount(), 0) << "DunelElements only switches the hand-over on";
        if (into)
        {
            // The root is in the container too; the container frees what it alone holds.
            root.release();
            container->FreeAll();
        }
    }
}

TEST_F(TRyx30Loader, WithoutAHolderOrContainerTheDunelElementCannotTakeTheGeometry)
{
    // A property object written inside the geometry's value: nothing in the file holds it, and no container will.
    // Handed the geometry it would be freed at the end with the attributes, so the geometry is named instead.
    for (bool propertyGone : {false, true})
    {
        SCOPED_TRACE(propertyGone ? "property gone" : "property kept");
        WriteOldModel(Layout::Nested, propertyGone);
        kernel::ElementPtr<TOwnerEntity> dunelElements(kernel::NewElement<TOwnerEntity>());
        kernel::ElementPtr<TElement> root = Load(dunelElements.get());
        TGeometryElement* line = LineOf(root.get());
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->GetGeometry(), nullptr);
        EXPECT_EQ(line->GetGeometry()->GetName(), "12,3,0,1");
    }
}

TEST_F(TRyx30Loader, AGeometryThatHoldsItsDunelElementIsNamedInstead)
{
    // A broken file: the geometry holds the property object it refers to. Handing it over would make a cycle.
    kernel::ElementPtr<TOwnerEntity> root(kernel::NewElement<TOwnerEntity>());
    auto* props = kernel::NewElement<TDunelLineProps>();
    auto* geometry = kernel::NewElement<TOldGeometry30>();
    geometry->props = props;
    geometry->AddElement(props);
    auto* object = kernel::NewElement<TGeometryElement>();
    object->SetName("LINE");
    object->SetGeometry(geometry);
    root->AddElement(object);
    probes::Save(root.get(), m_path);

    kernel::ElementPtr<TOwnerEntity> dunelElements(kernel::NewElement<TOwnerEntity>());
    kernel::ElementPtr<TElement> loaded = Load(dunelElements.get());
    TGeometryElement* line = LineOf(loaded.get());
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->GetGeometry(), nullptr);
    EXPECT_EQ(line->GetGeometry()->GetName(), "12,3,0,1");
    auto* dunel = line->GetGeometry()->FindElementClass<TDunelLineElement>();
    ASSERT_NE(dunel, nullptr);
    EXPECT_EQ(dunel->GetGeometry(), nullptr);
}

TEST_F(TRyx30Loader, TwoGeometriesOfOneDunelElementLeaveTheFirstWithIt)
{
    kernel::ElementPtr<TOwnerEntity> root(kernel::NewElement<TOwnerEntity>());
    auto* props = kernel::NewElement<TDunelLineProps>();
    root->AddElement(props);
    for (const char* name : {"FIRST", "SECOND"})
    {
        auto* geometry = kernel::NewElement<TOldGeometry30>();
        geometry->SetName(name);
        geometry->props = props;
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetName(name);
        object->SetGeometry(geometry);
        root->AddElement(object);
    }
    probes::Save(root.get(), m_path);

    kernel::ElementPtr<TOwnerEntity> dunelElements(kernel::NewElement<TOwnerEntity>());
    kernel::ElementPtr<TElement> loaded = Load(dunelElements.get());
    auto* entity = dynamic_cast<TEntity*>(loaded.get());
    ASSERT_NE(entity, nullptr);
    auto* dunel = dynamic_cast<TDunelElement*>(entity->Get(0));
    auto* first = dynamic_cast<TGeometryElement*>(entity->FindElementName("FIRST"));
    auto* second = dynamic_cast<TGeometryElement*>(entity->FindElementName("SECOND"));
    ASSERT_TRUE(dunel && first && second);
    EXPECT_EQ(dunel->GetGeometry(), first->GetGeometry());
    EXPECT_EQ(first->GetGeometry()->GetName(), "FIRST");
    EXPECT_EQ(second->GetGeometry()->GetName(), "12,3,0,1");
}

TEST_F(TRyx30Loader, ACurrentFileReadsAsWithTLoad)
{
    kernel::ElementPtr<TStreamProbe> root(kernel::NewElement<TStreamProbe>());
    root->SetName("ROOT");
    root->title = "Žluťoučký kůň";
    auto* child = kernel::NewElement<TStreamProbe>();
    child->count = 42;
    child->partner = root.get();
    root->AddElement(child);
    auto* geometry = kernel::NewElement<TGeometry>();
    geometry->SetName("G");
    root->AddElement(geometry);
    root->link = geometry;
    probes::Save(root.get(), m_path);

    kernel::ElementPtr<TElement> viaLoad(probes::Load(m_path));
    kernel::ElementPtr<TElement> viaRyx30 = Load();
    const std::string first = m_folder / "first.mev";
    const std::string second = m_folder / "second.mev";
    probes::Save(viaLoad.get(), first);
    probes::Save(viaRyx30.get(), second);
    EXPECT_EQ(testsupport::ReadBytes(first), testsupport::ReadBytes(second));
}

TEST_F(TRyx30Loader, IsCreatedByNameWithNumberedProperties)
{
    kernel::ElementPtr<TElement> created(CreateElementByName("TRyx30Loader"));
    auto* loader = dynamic_cast<::TRyx30Loader*>(created.get());
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->NumberToPropertyName(0), "FileName");
    EXPECT_EQ(loader->NumberToPropertyName(1), "DunelElements");
}

} // namespace

/** Counts its instances alive: a load must leave none behind that nothing holds. */
class TSkippedProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSkippedProbe)

    void Create() override
    {
        TOwnerEntity::Create();
        ++alive;
    }
    void Destroy() override
    {
        --alive;
        TOwnerEntity::Destroy();
    }

    static inline int alive = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TSkippedProbe, TOwnerEntity);

namespace {

/// The stream with the kind its class record gives property `name` changed (a kind is written as a small
/// integer after the name); empty when the record is not found.
std::string WithStoredKind(std::string bytes, const std::string& name, int from, int to)
{
    const std::string written =
        std::string(1, static_cast<char>(name.size())) + name + '\x02' + static_cast<char>(from);
    const std::size_t at = bytes.find(written);
    if (at == std::string::npos)
        return {};
    bytes[at + written.size() - 1] = static_cast<char>(to);
    return bytes;
}

class Ryx30LoaderSkippedElements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        probes::RegisterStreamProbes({&TSkippedProbe::StaticClass()});
        TSkippedProbe::alive = 0;
    }

    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::TempFolder m_folder;
    std::string m_path = m_folder / "skipped.mev";
};

TEST_F(Ryx30LoaderSkippedElements, AnElementMadeWhileAValueIsSkippedIsFreed)
{
    // Link holds an element nothing else holds, so its record is written in full inside the value. The class
    // record is then made to say Link is a text: the reader reads past the value and so creates the element.
    {
        kernel::ElementPtr<TStreamProbe> root(kernel::NewElement<TStreamProbe>());
        root->SetName("ROOT");
        kernel::ElementPtr<TSkippedProbe> loose(kernel::NewElement<TSkippedProbe>());
        root->link = loose.get();
        probes::Save(root.get(), m_path);
        root->link = nullptr;
    }
    ASSERT_EQ(TSkippedProbe::alive, 0);
    const std::string bytes =
        WithStoredKind(testsupport::ReadBytes(m_path), "Link", kernel::tkClass, kernel::tkLString);
    ASSERT_FALSE(bytes.empty()) << "the class record of Link";
    testsupport::WriteBytes(m_path, bytes);

    // Both readers of the stream skip values alike.
    const struct
    {
        const char* name;
        TMevraLoader* (*make)();
    } loaders[] = {
        {"ryx30", [] { return static_cast<TMevraLoader*>(kernel::NewElement<::TRyx30Loader>()); }},
        {"stream", [] { return static_cast<TMevraLoader*>(kernel::NewElement<TLoad>()); }},
    };
    for (const auto& row : loaders)
    {
        SCOPED_TRACE(row.name);
        kernel::ElementPtr<TMevraLoader> loader(row.make());
        loader->SetFileName(m_path);
        loader->DoIt();
        kernel::ElementPtr<TElement> root(loader->GetOutput());
        auto* probe = dynamic_cast<TStreamProbe*>(root.get());
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->link, nullptr);
        EXPECT_EQ(TSkippedProbe::alive, 0) << "made inside the skipped value and held by nothing";
    }
}

} // namespace
