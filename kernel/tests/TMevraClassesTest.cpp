/*
 * Exercises the registry that maps class names to class references, and what is built on it:
 * creating elements by name, describing their properties, and copying an element property by
 * property. Some tests use the shared registry filled by Kernel_Initialize, others a local one, so
 * that order and numbering depend on nothing else. Failures surface in different ways, as a null
 * result, an exception, a shown error or a protocol message, and the tests pin which call uses
 * which. Protocol messages are visible only after the queue has been pumped to a recording main
 * tool.
 */
#include "ElementProbes.h"
#include "PropertyProbes.h"

#include "kernel/KernelPackage.h"
#include "kernel/MessagePump.h"
#include "kernel/TAliases.h"
#include "kernel/TEnvelopeEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TWorld.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Class references that exist only to be registered in a registry of the test's own.
const kernel::ElementClass kTA{"TA", &TElement::s_elementClass, nullptr, 0};
const kernel::ElementClass kTB{"TB", &TElement::s_elementClass, nullptr, 0};
const kernel::ElementClass kTC{"TC", &TElement::s_elementClass, nullptr, 0};

std::vector<std::string> ChildNames(const TEntity& entity)
{
    std::vector<std::string> names;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        names.push_back(entity.Get(i)->GetName());
    return names;
}

// Initializes the kernel first, so a test gets its entry even when it runs alone. The lookup goes
// by name, which is why callers that care also compare the class reference.
TMevraClass* EntryOf(const kernel::ElementClass& cls)
{
    Kernel_Initialize();
    return MevraClasses()->GetMevraClassByName(cls.name);
}

} // namespace

TEST(TMevraClasses, CreateElementByNameWithAndWithoutT)
{
    Kernel_Initialize();
    testsupport::ScopedRecordingNotifier notifier;
    for (const char* name : {"Entity", "TEntity", "entity", "tentity", "  "})
    {
        SCOPED_TRACE(name);
        // CreateElementByName hands over a raw pointer that has no owner yet, so the test must
        // hold it to have it freed.
        kernel::ElementPtr<TElement> created(CreateElementByName(name));
        if (std::string(name) == "  ")
        {
            EXPECT_EQ(created, nullptr);
            continue;
        }
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(&created->ClassType(), &TEntity::StaticClass());
        EXPECT_EQ(created->GetID(), -1);
        EXPECT_EQ(created->GetOwnersCount(), 0);
    }
    // One text for the five names shows that the four good spellings raise no error. The T is put
    // in front of the two blanks before the name is reported.
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Neregistrovaný element: T  "});
}

TEST(TMevraClasses, AClassThatFailsToBeMadeAnswersNullAndTheProtocolSaysWhy)
{
    // Static, because a registry entry refers to its class reference by address and this
    // registration is not undone when the test ends. The third member is the factory, which here
    // throws instead of returning an element.
    static const kernel::ElementClass failing{"TFailsWhenMade", &TElement::s_elementClass,
                                              []() -> TElement* { throw std::runtime_error("chybí tabulka"); }, 0};
    Kernel_Initialize();
    RegisterMevraClass(failing);
    probes::DispatchingQueue queue;
    auto mainTool = MakeElement<TRecorder>();
    probes::ScopedMainTool scoped(mainTool.get());
    World = NewElement<TWorld>(); // the protocol line is the world's when nobody else sends it

    // The exception does not reach the caller. Its text travels in a posted message, so nothing is
    // recorded until the pump runs, and the name appears as it was asked for, without the T.
    EXPECT_EQ(CreateElementByName("FailsWhenMade"), nullptr);
    kernel::PumpMessages();
    ASSERT_EQ(mainTool->seen.size(), 1u);
    EXPECT_EQ(mainTool->seen[0].code, tm_Protocol);
    EXPECT_EQ(mainTool->seen[0].sender, World);
    EXPECT_EQ(mainTool->seen[0].text, "Element FailsWhenMade nelze vytvořit: chybí tabulka");
    // The global holds a plain pointer, so the test has to free the world it made.
    kernel::Free(World);
}

TEST(TMevraClasses, UnregisteredNamesFailTheirOwnWay)
{
    Kernel_Initialize();
    testsupport::ScopedRecordingNotifier notifier;
    EXPECT_EQ(CreateElementByName("Xyz"), nullptr);
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);
    EXPECT_EQ(notifier->GetShown()[0].text, "Neregistrovaný element: TXyz");

    // The recorded error is cleared so that the final emptiness check covers just the quieter
    // lookups that follow.
    notifier->Clear();
    EXPECT_EQ(GetMevraClass("Xyz"), nullptr);
    try
    {
        FindMevraClass("Xyz");
        // Reached only if FindMevraClass returns normally; without it a lookup that fails to throw
        // would pass unnoticed.
        ADD_FAILURE() << "no exception";
    }
    catch (const EClassNotFound& error)
    {
        EXPECT_STREQ(error.what(), "Mevra nenašel třídu Xyz");
    }
    auto entity = MakeElement<TEntity>();
    EXPECT_EQ(entity->CreateElement("Xyz", "a"), nullptr);
    EXPECT_EQ(entity->CreateElement("Entity", "a"), nullptr) << "no T retry";
    EXPECT_TRUE(notifier->GetShown().empty());
    // The full class name is found whatever its case, but unlike CreateElementByName this test
    // gives it with its T.
    EXPECT_EQ(FindMevraClass("tstringentity"), &TStringEntity::StaticClass());
}

TEST(TMevraClasses, EntityCreatesRegisteredChildrenByName)
{
    Kernel_Initialize();
    auto entity = MakeElement<TEntity>();
    // The result is a plain pointer because the entity holds the new child as its owner; the test
    // must not free it as well.
    TElement* created = entity->CreateElement("tstringentity", "Porost");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<TStringEntity>());
    EXPECT_EQ(created->GetName(), "Porost");
    EXPECT_EQ(entity->IndexOf(created), 0);
    EXPECT_TRUE(created->IsMyOwner(entity.get()));
}

TEST(TMevraClasses, EntriesSortByNameAndNumberByRegistration)
{
    // A registry of its own starts numbering at 0 and contains no kernel classes.
    auto registry = MakeElement<TMevraClasses>();
    registry->AddClass(kTB);
    registry->AddClass(kTA);
    registry->AddClass(kTC);
    EXPECT_EQ(ChildNames(*registry), (std::vector<std::string>{"TA", "TB", "TC"}));
    // Sorting does not touch the IDs: TB was added first and keeps 0 although it stands second in
    // the list.
    EXPECT_EQ(registry->GetMevraClassByName("tb")->GetID(), 0);
    EXPECT_EQ(registry->GetMevraClassByName("ta")->GetID(), 1);
    EXPECT_EQ(registry->GetMevraClassByName("TC")->GetID(), 2);
    // GetLastClass follows the latest successful lookup, not the latest registration. It gives TC
    // here because TC was just looked up, and TA after the next lookup, so the order of these
    // lines matters.
    EXPECT_EQ(registry->GetLastClass()->GetName(), "TC");
    EXPECT_EQ(registry->GetClass("Ta"), &kTA);
    EXPECT_EQ(registry->GetLastClass()->GetName(), "TA");
    // The two lookups differ in how they report an unknown name: GetClass answers null, FindClass
    // throws.
    EXPECT_EQ(registry->GetClass("TD"), nullptr);
    EXPECT_THROW(registry->FindClass("TD"), EClassNotFound);
}

TEST(TMevraClasses, SameNameTwiceGivesTwoEntries)
{
    auto registry = MakeElement<TMevraClasses>();
    registry->AddClass(kTA);
    registry->AddClass(kTC);
    registry->AddClass(kTA);
    EXPECT_EQ(ChildNames(*registry), (std::vector<std::string>{"TA", "TA", "TC"}));
    // Both TA entries carry the same class reference, so this lookup cannot show which one was
    // found; FindIndex below does.
    EXPECT_EQ(registry->GetClass("TA"), &kTA);

    struct Row
    {
        const char* name;
        int found;
        int position;
    };
    // The entries are TA, TA, TC. The position is where a new entry of that name would go, behind
    // its equals, and -1 stands for the end. So TA is found at 0 but would be inserted at 2, T
    // would go to 0, and TZ to the end.
    const Row rows[] = {{"TA", 0, 2}, {"TB", -1, 2}, {"TC", 2, -1}, {"T", -1, 0}, {"TZ", -1, -1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Starts from a value no row expects, which proves that FindIndex sets the position
        // whether or not the name is found.
        int position = 99;
        EXPECT_EQ(registry->FindIndex(row.name, position), row.found);
        EXPECT_EQ(position, row.position);
    }
}

TEST(TMevraClasses, LookupsFollowEntriesThatLeaveOrAreRenamed)
{
    auto registry = MakeElement<TMevraClasses>();
    registry->AddClass(kTA);
    registry->AddClass(kTB);
    registry->AddClass(kTC);
    registry->FreeElement(registry->GetMevraClassByName("TA"));
    EXPECT_EQ(registry->GetClass("TA"), nullptr);
    // A rename must take effect in lookups too; a stale name index would still answer for TB.
    registry->GetMevraClassByName("TB")->SetName("TX");
    EXPECT_EQ(registry->GetClass("TB"), nullptr);
    // The test takes hold of the entry before removing it, since a removed entry no longer has the
    // registry to free it.
    auto detached = kernel::ElementPtr<TMevraClass>(registry->GetMevraClassByName("TC"));
    registry->RemoveElement(detached.get());
    EXPECT_EQ(registry->GetClass("TC"), nullptr);
}

TEST(TMevraClasses, KernelRegistersItsClassesInOrder)
{
    Kernel_Initialize();
    const int count = kernel::RegisteredClassCount();
    // A repeated initialization must register nothing again, otherwise each class would get a
    // second entry.
    Kernel_Initialize();
    EXPECT_EQ(kernel::RegisteredClassCount(), count);
    const kernel::ElementClass* order[] = {
        &TElement::StaticClass(),        &TNameElement::StaticClass(),     &TOwnerElement::StaticClass(),
        &TEntity::StaticClass(),         &TNameEntity::StaticClass(),      &TOwnerEntity::StaticClass(),
        &TEnvelopeEntity::StaticClass(), &TQuickEntity::StaticClass(),     &TMevraMessage::StaticClass(),
        &TStringEntity::StaticClass(),   &TYouShallNotPass::StaticClass(), &TMevraTextMessage::StaticClass(),
        &TAliases::StaticClass(),        &TAliasElement::StaticClass()};
    // IDs start at 0, so -1 lets the first entry pass the strict comparison.
    int previous = -1;
    for (const kernel::ElementClass* cls : order)
    {
        SCOPED_TRACE(cls->name);
        const TMevraClass* entry = EntryOf(*cls);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetElementClass(), cls);
        // Only the relative order is fixed; gaps between the numbers are allowed, so other classes
        // may be registered in between.
        EXPECT_GT(entry->GetID(), previous);
        previous = entry->GetID();
    }
    // A lower bound rather than equality, because tests in this program also register classes in
    // the shared registry.
    EXPECT_GE(count, static_cast<int>(std::size(order)));
    EXPECT_EQ(MevraClasses()->GetShowProperties(), true);
    EXPECT_EQ(MevraClasses()->GetPropertyStringByName("SortByName"), "False");
}

TEST(TMevraClasses, EntryDescribesItsClass)
{
    TMevraClass* entry = EntryOf(TStringEntity::StaticClass());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetPropertyStringByName("ElementClassName"), "TStringEntity");
    EXPECT_EQ(entry->GetPropertyStringByName("AncestorClassName"), "TOwnerEntity");
    EXPECT_EQ(entry->GetPropertyStringByName("UnitName"), "TOwnerEntity");
    EXPECT_EQ(entry->GetPropertyStringByName("PropCount"), "15");
    // TElement is the root of the hierarchy and answers with an empty ancestor name rather than
    // failing.
    EXPECT_EQ(EntryOf(TElement::StaticClass())->GetAncestorClassName(), "");

    // One descriptor child per property, in list order.
    ASSERT_EQ(entry->ElementsCount(), 15);
    for (int i = 0; i < entry->ElementsCount(); ++i)
    {
        auto* property = dynamic_cast<TMevraClassProperty*>(entry->Get(i));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetName(), entry->GetPropertyName(i));
        EXPECT_EQ(property->GetPropIndex(), i);
        EXPECT_EQ(property->GetTypeKind(), entry->GetPropertyTypeKind(i));
    }
    // Index 14 is the last of the 15 properties. The cast needs no check here because the loop
    // above has already verified the type of each child.
    auto* value = static_cast<TMevraClassProperty*>(entry->Get(14));
    EXPECT_EQ(value->GetPropertyStringByName("TypeKind"), "tkLString");
    // With the lost flag set, the descriptor's kind can be replaced through LostTypeKind, here
    // from tkLString to tkInteger.
    value->SetLostProperty(true);
    value->SetPropertyStringByName("LostTypeKind", "tkInteger");
    EXPECT_EQ(value->GetTypeKind(), kernel::tkInteger);
    // The entry belongs to the shared registry, so the flag is put back for whatever uses the
    // entry next.
    value->SetLostProperty(false);
}

TEST(TMevraClasses, DescriptorQueries)
{
    TMevraClass* entry = EntryOf(TEntity::StaticClass());
    struct Row
    {
        const char* property;
        bool stored;
        bool readOnly;
        bool writeOnly;
        kernel::TypeKind kind;
        const kernel::ElementClass* declared;
    };
    // Only the class-typed row declares a class. Stored is independent of access: ID can be read
    // and written, yet is not stored.
    const Row rows[] = {
        {"ID", false, false, false, kernel::tkInteger, nullptr},
        {"Name", true, false, false, kernel::tkLString, nullptr},
        {"WholeSize", false, true, false, kernel::tkInteger, nullptr},
        {"NextElement", false, false, true, kernel::tkClass, &TElement::StaticClass()},
        {"Count", false, true, false, kernel::tkInteger, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.property);
        const int index = entry->PropertyIndex(row.property);
        ASSERT_GE(index, 0);
        EXPECT_EQ(entry->GetPropertyStored(index), row.stored);
        EXPECT_EQ(entry->GetPropertyIsReadOnly(index), row.readOnly);
        EXPECT_EQ(entry->GetPropertyIsWriteOnly(index), row.writeOnly);
        EXPECT_EQ(entry->GetPropertyIsReadOrWriteOnly(index), row.readOnly || row.writeOnly);
        EXPECT_EQ(entry->GetPropertyTypeKind(index), row.kind);
        EXPECT_EQ(entry->GetPropertyClass(index), row.declared);
    }
    // Property lookup ignores case, and -1 means the name is unknown.
    EXPECT_EQ(entry->PropertyIndex("lastindex"), 13);
    EXPECT_EQ(entry->PropertyIndex("Nothing"), -1);
    EXPECT_TRUE(entry->IsClassName("tentity"));
    // Outside the list an entry answers as one without descriptors.
    EXPECT_TRUE(entry->GetPropertyStored(99));
    EXPECT_TRUE(entry->GetPropertyIsReadOnly(-1));
    EXPECT_EQ(entry->GetPropInfo(99), nullptr);
}

TEST(TMevraClasses, InstanceViewEvaluatesStoredConditions)
{
    auto named = MakeElement<TNameElement>();
    named->SetName("A");
    auto unnamed = MakeElement<TNameElement>();
    auto view = MakeElement<TMevraInstance>();
    // Index of Name in the property list; the value read back below confirms it.
    const int name = 1;
    view->SetInstance(named.get());
    EXPECT_TRUE(view->GetPropertyStored(name));
    EXPECT_EQ(std::get<std::string>(view->GetPropertyValue(name)), "A");
    // The same view is pointed at another object. The stored answer changes with it, because it
    // depends on the object having a name and not on the class alone.
    view->SetInstance(unnamed.get());
    EXPECT_FALSE(view->GetPropertyStored(name));
    // Writing through the view changes the viewed element itself, not a copy.
    EXPECT_TRUE(view->SetPropertyValue(name, std::string("B")));
    EXPECT_EQ(unnamed->GetName(), "B");
    // An integer offered to a string property is refused with false instead of being converted.
    EXPECT_FALSE(view->SetPropertyValue(name, std::int64_t{1})) << "wrong kind family";
    // Without an instance the view still answers: nothing is stored and the copy is null.
    view->SetInstance(nullptr);
    EXPECT_FALSE(view->GetPropertyStored(name));
    EXPECT_EQ(view->CreateInstanceCopy(), nullptr);
}

TEST(TMevraClasses, CreateElementCopyCopiesStoredProperties)
{
    auto named = MakeElement<TNameElement>();
    named->SetName("Porost");
    kernel::ElementPtr<TElement> copy(CreateElementCopy(named.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->ClassType(), &TNameElement::StaticClass());
    EXPECT_EQ(copy->GetName(), "Porost");
    // The ID is not stored, so a copy starts with the -1 of a fresh element.
    EXPECT_EQ(copy->GetID(), -1);

    auto unnamed = MakeElement<TNameElement>();
    kernel::ElementPtr<TElement> unnamedCopy(CreateElementCopy(unnamed.get()));
    // The name's stored condition is false for an unnamed element, and the copy must come out
    // unnamed as well.
    EXPECT_FALSE(unnamedCopy->StoreName());
    EXPECT_EQ(CreateElementCopy(nullptr), nullptr);

    auto linked = MakeElement<TOwnerEntity>();
    auto probe = MakeElement<TPropertyProbe>();
    // Gives the probe a value for many property kinds at once. The title is deliberately left
    // empty, and the write-only secret and the child are there to show what a copy leaves behind.
    probe->SetName("Sonda");
    probe->count = 5;
    probe->letter = U'ž';
    probe->colour = pc_Blue;
    probe->flag = true;
    probe->members = {pc_Green};
    probe->ratio = 2.5;
    probe->link = linked.get();
    probe->secret = 3;
    probe->AddElement(NewElement<TElement>());
    kernel::ElementPtr<TPropertyProbe> probeCopy(static_cast<TPropertyProbe*>(CreateElementCopy(probe.get())));
    ASSERT_NE(probeCopy, nullptr);
    EXPECT_EQ(probeCopy->GetName(), "Sonda");
    EXPECT_EQ(probeCopy->count, 5);
    EXPECT_EQ(probeCopy->letter, U'ž');
    EXPECT_EQ(probeCopy->colour, pc_Blue);
    EXPECT_TRUE(probeCopy->flag);
    EXPECT_EQ(probeCopy->members, kernel::Set<TProbeColour>{pc_Green});
    EXPECT_EQ(probeCopy->ratio, 2.5);
    EXPECT_EQ(probeCopy->title, "") << "the title is stored only when there is one";
    // A link is copied as a reference: both probes point at the same entity, and neither becomes
    // its owner.
    EXPECT_EQ(probeCopy->link, linked.get());
    EXPECT_EQ(linked->GetOwnersCount(), 0);
    EXPECT_EQ(probeCopy->secret, 0) << "write-only properties are not stored";
    EXPECT_EQ(probeCopy->ElementsCount(), 0) << "children are not copied";
}

namespace {

// A class reference that is no element class, as a property of some outside type would declare.
const kernel::ElementClass kOutsideClass{"TFont", nullptr, nullptr, 0};
// The property description stores a function that returns the class reference, not the reference
// itself, hence this wrapper.
const kernel::ElementClass& OutsideClass()
{
    return kOutsideClass;
}

// Fills in only the fields that differ from a default description; the storage argument is what
// sets the two properties below apart.
kernel::PropInfo OutsideProperty(const char* name, kernel::Storage storage)
{
    kernel::PropInfo info;
    info.name = name;
    info.kind = kernel::tkClass;
    info.storage = storage;
    info.propertyClass = &OutsideClass;
    return info;
}

// Both properties have the same foreign class, but Cache is never stored and must therefore not be
// reported.
const kernel::PropInfo kHolderProperties[] = {OutsideProperty("Font", kernel::Storage::Always),
                                              OutsideProperty("Cache", kernel::Storage::Never)};
// The factory is null because the class is only described and never made. The count in the last
// braces must match the property array.
const kernel::ElementClass kHolder{"THolder", &TElement::s_elementClass, nullptr, 0, nullptr, false,
                                   false,     {kHolderProperties, 2}};

} // namespace

TEST(TMevraClasses, SelfCheckReportsStoredPropertiesOfNonElementClasses)
{
    probes::DispatchingQueue queue;
    auto mainTool = MakeElement<TRecorder>();
    probes::ScopedMainTool scoped(mainTool.get());

    auto registry = MakeElement<TMevraClasses>();
    registry->AddClass(kHolder);
    // The probe has a link to an element among its properties, so it serves as the counterexample
    // that must produce no line.
    registry->AddClass(TPropertyProbe::StaticClass());
    for (int i = 0; i < registry->ElementsCount(); ++i)
        static_cast<TMevraClass*>(registry->Get(i))->SelfCHeck();
    // Takes no registry argument, and THolder was added to the local one only. The single message
    // expected below means that this call reports nothing further.
    CHeckMevraClasses();
    kernel::PumpMessages();

    ASSERT_EQ(mainTool->seen.size(), 1u);
    EXPECT_EQ(mainTool->seen[0].code, tm_Protocol);
    EXPECT_EQ(mainTool->seen[0].text, "THolder property \"Font\" is not Element");
}
