/*
 * Checks the table that maps element classes to interprets. A lookup takes the row of the class
 * itself or of its nearest ancestor, bounded by the base class when one is set, and keeps the
 * answer, so the tests change rows or free an interpret between lookups to see kept answers
 * renewed. The script owns the interprets its rows name; a row may also have none, which makes its
 * class known but undrawn.
 */
#include "outside/interpret/TInterpretScript.h"

#include "InterpretFixtures.h"

#include "graphics/TDrawRectangle.h"
#include "graphics/TSelectedElement.h"
#include "graphics/TText.h"
#include "kernel/TOwnerEntity.h"
#include "outside/interpret/InterpretPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// The interpret that serves the class, "-" for a row without one, "" for no row.
std::string ServedBy(const TInterpretScript& script, const kernel::ElementClass& cls)
{
    const TISClass* row = script.EntryFor(cls);
    if (!row)
        return "";
    return row->GetInterpret() ? row->GetInterpret()->GetName() : "-";
}

} // namespace

TEST(TInterpretScript, ServesAClassByItsOwnRowOrItsNearestAncestorsWithinTheBaseClass)
{
    Interpret_Initialize();
    std::vector<std::string> log;
    auto script = kernel::MakeElement<TInterpretScript>();
    script->SetNewClass(TRectEntity::StaticClass());
    script->SetNewClassAndInterpret(TDrawRectangle::StaticClass(), fixtures::NewLogging("frames", log));
    script->SetNewClassAndInterpret(TText::StaticClass(), fixtures::NewLogging("texts", log));

    struct Case
    {
        const kernel::ElementClass& cls;
        std::string servedBy;
    };
    // Texts and drawn rectangles have rows of their own, although both also descend from
    // TRectEntity. TSelectedElement has none and falls back to the TRectEntity row, whose missing
    // interpret reads as "-". TOwnerEntity and TElement find no row among their ancestors, hence
    // the empty string.
    const Case withoutBase[] = {
        {TText::StaticClass(), "texts"},        {TDrawRectangle::StaticClass(), "frames"},
        {TSelectedElement::StaticClass(), "-"}, // a rectangle entity: entered only
        {TOwnerEntity::StaticClass(), ""},      {TElement::StaticClass(), ""},
    };
    for (const Case& c : withoutBase)
        EXPECT_EQ(ServedBy(*script, c.cls), c.servedBy) << c.cls.name;

    // With a base class the search stops there, and classes outside it are not served at all.
    script->GetBaseClass().SetIClass(&TDrawRectangle::StaticClass());
    EXPECT_EQ(ServedBy(*script, TDrawRectangle::StaticClass()), "frames");
    // Both classes reach the TRectEntity row by ancestry, but neither descends from
    // TDrawRectangle, so that row no longer answers for them.
    EXPECT_EQ(ServedBy(*script, TText::StaticClass()), "");
    EXPECT_EQ(ServedBy(*script, TSelectedElement::StaticClass()), "");
    script->GetBaseClass().SetIClass(&TElement::StaticClass());
    EXPECT_EQ(ServedBy(*script, TSelectedElement::StaticClass()), "-");
}

TEST(TInterpretScript, ARowSetAgainTakesTheNewInterpretAndTheAnswersFollow)
{
    Interpret_Initialize();
    std::vector<std::string> log;
    auto script = kernel::MakeElement<TInterpretScript>();
    script->SetNewClass(TRectEntity::StaticClass());
    // This first lookup leaves a kept answer for TText, which the next change of the TRectEntity
    // row has to invalidate.
    EXPECT_EQ(ServedBy(*script, TText::StaticClass()), "-");
    script->SetNewClassAndInterpret(TRectEntity::StaticClass(), fixtures::NewLogging("all", log));
    EXPECT_EQ(ServedBy(*script, TText::StaticClass()), "all") << "the answer kept for TText is forgotten";
    script->SetNewClassAndInterpret(TText::StaticClass(), fixtures::NewLogging("texts", log));
    EXPECT_EQ(ServedBy(*script, TText::StaticClass()), "texts");
    // Three calls name two classes: the second call for TRectEntity updates its row instead of
    // adding another.
    EXPECT_EQ(script->GetEntries().size(), 2u);
}

TEST(TInterpretScript, OwnsAnInterpretServingSeveralClassesOnceAndPassesNoRectToAll)
{
    Interpret_Initialize();
    std::vector<std::string> log;
    auto script = kernel::MakeElement<TInterpretScript>();
    auto* shared = fixtures::NewLogging("shared", log);
    script->SetNewClassAndInterpret(TText::StaticClass(), shared);
    // The same pointer serves two rows, yet it becomes one element of the script and so is freed
    // once.
    script->SetNewClassAndInterpret(TDrawRectangle::StaticClass(), shared);
    EXPECT_EQ(script->ElementsCount(), 1);
    EXPECT_EQ(ServedBy(*script, TDrawRectangle::StaticClass()), "shared");

    script->SetNoRect(true);
    EXPECT_TRUE(shared->GetNoRect());
    auto* later = fixtures::NewLogging("later", log);
    script->SetNewClassAndInterpret(TSelectedElement::StaticClass(), later);
    EXPECT_TRUE(later->GetNoRect()) << "an interpret added later gets it too";
    script->SetNoRect(false);
    EXPECT_FALSE(shared->GetNoRect());
}

TEST(TInterpretScript, ARowNamesItsClassByRegisteredName)
{
    Interpret_Initialize();
    auto row = kernel::MakeElement<TISClass>();
    row->SetIClassName("Text");
    EXPECT_EQ(row->GetIClass(), &TText::StaticClass()) << "the name with T in front";
    row->SetIClassName("TDrawRectangle");
    EXPECT_EQ(row->GetIClassName(), "TDrawRectangle");
    // An unknown name clears the class set just before rather than keeping TDrawRectangle.
    row->SetIClassName("TNoSuchClass");
    EXPECT_EQ(row->GetIClass(), nullptr);
    EXPECT_EQ(row->GetIClassName(), "");
}

TEST(TInterpretScript, AnInterpretFreedLeavesNoKeptAnswerNamingIt)
{
    Interpret_Initialize();
    std::vector<std::string> log;
    auto script = kernel::MakeElement<TInterpretScript>();
    auto* texts = fixtures::NewLogging("texts", log);
    script->SetNewClassAndInterpret(TText::StaticClass(), texts);
    // Looked up once before the free, so that an answer naming texts has been kept and could go
    // stale.
    EXPECT_EQ(script->Lookup(TText::StaticClass()).interpret, texts);
    kernel::Free(texts); // behind the script's back
    // The row survives its interpret: TText is still found, now as a class without one.
    EXPECT_NE(script->Lookup(TText::StaticClass()).row, nullptr);
    EXPECT_EQ(script->Lookup(TText::StaticClass()).interpret, nullptr);
}
