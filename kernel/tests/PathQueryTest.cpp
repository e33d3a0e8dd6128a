/*
 * Checks text queries that start at one element and walk on through properties and child lookups
 * joined by dots. The same small tree is queried in three forms, which answer with a text, an
 * element or a list of lines. Each test builds its own tree, so no test sees another's changes.
 * Failures are compared by their full message, so the wording and the positions inside the
 * messages are part of what is checked.
 */
#include "PropertyProbes.h"

#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <functional>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// tool (Link = model); model > Stand (a probe: Title "Smrk", children a, b), Road, a string entity "Note".
struct SmallTree
{
    kernel::ElementPtr<TPropertyProbe> tool = MakeElement<TPropertyProbe>();
    kernel::ElementPtr<TOwnerEntity> model = MakeElement<TOwnerEntity>();
    // Kept as a member so that tests can compare a lookup's answer with it and start queries from
    // it.
    TPropertyProbe* stand = NewElement<TPropertyProbe>();
    TStringEntity* note = NewElement<TStringEntity>();

    SmallTree()
    {
        Kernel_Initialize();
        tool->SetName("Tool");
        tool->link = model.get();
        model->SetName("Model");
        stand->SetName("Stand");
        stand->title = "Smrk";
        for (const char* name : {"a", "b"})
        {
            auto* child = NewElement<TStringEntity>();
            child->SetName(name);
            // The values become "a1" and "b1", so a query's answer shows which child was reached.
            child->SetValue(std::string(name) + "1");
            stand->AddElement(child);
        }
        auto* road = NewElement<TOwnerEntity>();
        road->SetName("Road");
        note->SetName("Note");
        note->SetValue("poznámka");
        // List queries answer in this order: Stand, Road, Note.
        model->AddElement(stand);
        model->AddElement(road);
        model->AddElement(note);
    }
};

// Runs the call and gives the message of the platform exception it raised. Exceptions of other
// types are not caught here and fail the test by themselves.
std::string ErrorOf(const std::function<void()>& run)
{
    try
    {
        run();
    }
    catch (const platform::Exception& error)
    {
        return error.what();
    }
    // A text that no expected message equals, so a call that wrongly succeeds shows up as a
    // readable mismatch.
    return "(no error)";
}

} // namespace

TEST(PathQuery, WalksPropertiesAndChildLookups)
{
    SmallTree tree;
    struct Row
    {
        const char* query;
        const char* text;
    };
    // Names match in either case and blanks around the parts are skipped, as is text between ")"
    // and the next dot. The lookup by class gives Note and not a or b, which have the same class
    // but lie one level deeper. An unknown property at the end gives an empty text, not an error.
    const Row rows[] = {
        {"Name", "Tool"},
        {"Link.Name", "Model"},
        {"link.count", "3"},
        {"Link.FindElementByName(Stand).Title", "Smrk"},
        {" Link . findelementbyname( stand ) . Title ", "Smrk"},
        {"Link.FindElementByName(Stand)ignored.Title", "Smrk"},
        {"Link.FindElementByClass(TStringEntity).Value", "poznámka"},
        {"Link.FindElementByName(Stand).FindElementByName(b).Value", "b1"},
        {"Link.Nothing", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(tree.tool->ExecuteCommandLine(row.query), row.text);
    }
    // The class must be given by its full name, with the leading T.
    EXPECT_THROW(tree.tool->ExecuteCommandLine("Link.FindElementByClass(StringEntity).Value"), EClassNotFound);
}

TEST(PathQuery, ToElementEndsWithPropertyOrLookup)
{
    SmallTree tree;
    EXPECT_EQ(tree.tool->ExecuteCommandLineToElement("Link"), tree.model.get());
    EXPECT_EQ(tree.tool->ExecuteCommandLineToElement("Link.FindElementByName(Stand)"), tree.stand);
    // A lookup that finds nothing is a null answer here when it ends the query; the text form
    // raises an error for a missing child.
    EXPECT_EQ(tree.tool->ExecuteCommandLineToElement("Link.FindElementByName(Nothing)"), nullptr);
    EXPECT_EQ(tree.tool->ExecuteCommandLineToElement("Link.FindElementByName(Stand).Link"), nullptr);
    // Title exists but holds text, so there is no element to return.
    EXPECT_EQ(tree.tool->ExecuteCommandLineToElement("Link.FindElementByName(Stand).Title"), nullptr);
}

TEST(PathQuery, ToListGivesOneLineOrEveryChild)
{
    SmallTree tree;
    EXPECT_EQ(tree.tool->ExecuteCommandLineToList("Link.Name"), std::vector<std::string>{"Model"});
    // After "Element" the next property is read from each child of the element reached so far, one
    // line per child.
    EXPECT_EQ(tree.tool->ExecuteCommandLineToList("Link.Element.Name"),
              (std::vector<std::string>{"Stand", "Road", "Note"}));
    EXPECT_EQ(tree.tool->ExecuteCommandLineToList("Link.FindElementByName(Stand).element.Value"),
              (std::vector<std::string>{"a1", "b1"}));
    // In the other answers ELEMENT is just a property name.
    EXPECT_EQ(ErrorOf([&] { tree.tool->ExecuteCommandLine("Link.Element.Name"); }), "Chyba ... nenalezl jsem objekt ");
}

TEST(PathQuery, FailuresRaiseTheSystemsTexts)
{
    SmallTree tree;
    // A plain element that is not an entity, so it has no children to search.
    auto leaf = MakeElement<TElement>();
    struct Row
    {
        const char* name;
        TElement* start;
        const char* query;
        std::string error;
    };
    // The positions can be counted in the queries: "FindElementByName" has 17 characters and
    // "FindElementByName(Stand)" has 24. A text query must go on after a lookup, so ending there
    // is a syntax error, but a missing child is reported first. An unknown lookup is reported with
    // its argument, not with its own name.
    const Row rows[] = {
        {"missing_child", tree.model.get(), "FindElementByName(X).Name", "Chyba ... nenalezl jsem objekt X"},
        {"unknown_lookup", tree.model.get(), "FindFoo(Stand).Name", "Chyba ... nenalezl jsem objekt Stand"},
        {"null_property", tree.stand, "Link.Name", "Chyba ... nenalezl jsem objekt "},
        {"not_an_entity", leaf.get(), "FindElementByName(X).Name",
         "Objekt na pozici 17 není Entita ... nelze prohledávat"},
        {"unclosed_argument", tree.model.get(), "FindElementByName(Stand.Name",
         "Chyba syntaxe. .. na pozici 24 očekávám \")\""},
        {"lookup_without_dot", tree.model.get(), "FindElementByName(Stand)(Name)",
         "Chyba syntaxe. .. na pozici 24 očekávám \".\""},
        {"lookup_at_end", tree.model.get(), "FindElementByName(Stand)",
         "Chyba syntaxe. .. na pozici 24 očekávám \".\""},
        {"lookup_at_end_missing", tree.model.get(), "FindElementByName(X)", "Chyba ... nenalezl jsem objekt X"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ErrorOf([&] { row.start->ExecuteCommandLine(row.query); }), row.error);
    }
    // Only the step after "Element" is read from the children; a further one is refused.
    EXPECT_EQ(ErrorOf([&] { tree.model->ExecuteCommandLineToList("Element.Name.Value"); }),
              "Chybné zakončení příkazu: .");
    EXPECT_EQ(ErrorOf([&] { leaf->ExecuteCommandLineToList("Element.Name"); }),
              "Poslední objekt není Entita - nelze vytvořit seznam !");
}
