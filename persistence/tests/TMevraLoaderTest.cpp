/*
 * Exercises the model loader behind probes::Load and the steps that a derived loader can override.
 * Input comes either from probes::Save, for true round trips, or from StreamBuilder, which
 * composes records that the saver would not write; both reach the loader as a file at m_path. The
 * tests then compare values, references, owners and the messages in the tool's protocol, which
 * they read after m_rec.Pump(). Ownership runs through all of it: a loaded tree belongs to the
 * caller or to the container entity passed in, and several tests leave the proof to the leak check
 * and the sanitizers of the test build.
 */
#include "StreamProbes.h"
#include "testsupport/TempFolder.h"

#include "graphics/TRectEntity.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "kernel/LoadingScope.h"
#include "kernel/StreamErrors.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TStringElement.h"
#include "persistence/ObjectStreamFormat.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using probes::StreamBuilder;

class TMevraLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { probes::RegisterStreamProbes(); }

    // Gives a tree independent of the input, which the caller keeps. No container is passed, so
    // the returned pointer frees just what the root holds; an element that is merely referred to
    // needs a container or a free of its own.
    kernel::ElementPtr<TElement> RoundTrip(TElement* input)
    {
        probes::Save(input, m_path);
        return kernel::ElementPtr<TElement>(probes::Load(m_path));
    }

    // For hand-made files. Exceptions of the loader pass through, so a test that expects a refusal
    // can catch them.
    kernel::ElementPtr<TElement> LoadBytes(const std::string& bytes)
    {
        testsupport::WriteBytes(m_path, bytes);
        return kernel::ElementPtr<TElement>(probes::Load(m_path));
    }

    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::TempFolder m_folder;
    // Uses m_folder in its initialiser and therefore has to be declared after it.
    std::string m_path = m_folder / "model.mev";
};

template <class T> T* ChildAt(TElement* element, int index)
{
    // A null element or one that is no entity gives null, as does a child of another class. Calls
    // can thus be nested, and one check at the end covers the whole path. The child stays owned by
    // its entity.
    auto* entity = dynamic_cast<TEntity*>(element);
    return entity ? dynamic_cast<T*>(entity->Get(index)) : nullptr;
}

// Describes a class the way a file does. The position in this list is the index that values in the
// file use, so it has to agree with what IndexOf returns for the same class.
std::vector<std::pair<std::string, int>> PropertiesOfClass(const kernel::ElementClass& cls)
{
    std::vector<std::pair<std::string, int>> properties;
    for (const kernel::PropInfo* info : kernel::PropertiesOf(cls).All())
        properties.emplace_back(info->name, info->kind);
    return properties;
}

int IndexOf(const kernel::ElementClass& cls, const char* property)
{
    return kernel::PropertiesOf(cls).IndexOf(property);
}

TEST_F(TMevraLoaderTest, EveryKindComesBack)
{
    struct Row
    {
        const char* name;
        std::function<void(TStreamProbe&)> set;
        std::function<bool(const TStreamProbe&)> check;
    };
    // The values sit on edges. One third has no exact binary form, so equality needs every bit
    // kept; -1e300 does not fit a single-precision float; NaN differs from itself and needs isnan.
    // 70000 characters exceed what a 16-bit length can count (65535), and 0xFFFFFFFF would read as
    // -1 if it were taken as signed. The Greek letter and the emoji lie outside code page 1250.
    const Row rows[] = {
        {"integer", [](TStreamProbe& p) { p.count = -123456; },
         [](const TStreamProbe& p) { return p.count == -123456; }},
        {"char_zero", [](TStreamProbe& p) { p.letter = 0; }, [](const TStreamProbe& p) { return p.letter == 0; }},
        {"char_czech", [](TStreamProbe& p) { p.letter = U'Ž'; },
         [](const TStreamProbe& p) { return p.letter == U'Ž'; }},
        {"char_outside_1250", [](TStreamProbe& p) { p.letter = U'Ω'; },
         [](const TStreamProbe& p) { return p.letter == U'Ω'; }},
        {"enumeration", [](TStreamProbe& p) { p.season = ps_Autumn; },
         [](const TStreamProbe& p) { return p.season == ps_Autumn; }},
        {"boolean", [](TStreamProbe& p) { p.flag = true; }, [](const TStreamProbe& p) { return p.flag; }},
        {"set",
         [](TStreamProbe& p) {
             p.months = {ps_Spring, ps_Winter};
         },
         [](const TStreamProbe& p) {
             return p.months == kernel::Set<TProbeSeason>{ps_Spring, ps_Winter};
         }},
        {"float_third", [](TStreamProbe& p) { p.ratio = 1.0 / 3.0; },
         [](const TStreamProbe& p) { return p.ratio == 1.0 / 3.0; }},
        {"float_huge", [](TStreamProbe& p) { p.ratio = -1e300; },
         [](const TStreamProbe& p) { return p.ratio == -1e300; }},
        {"float_nan", [](TStreamProbe& p) { p.ratio = std::nan(""); },
         [](const TStreamProbe& p) { return std::isnan(p.ratio); }},
        {"czech_text", [](TStreamProbe& p) { p.title = "Lesní hospodářský plán – dílec 12"; },
         [](const TStreamProbe& p) { return p.title == "Lesní hospodářský plán – dílec 12"; }},
        {"long_text", [](TStreamProbe& p) { p.title = std::string(70000, 'x') + "č"; },
         [](const TStreamProbe& p) { return p.title == std::string(70000, 'x') + "č"; }},
        {"text_outside_1250", [](TStreamProbe& p) { p.title = "Ωmega 😀"; },
         [](const TStreamProbe& p) { return p.title == "Ωmega 😀"; }},
        {"unsigned_max", [](TStreamProbe& p) { p.big = 0xFFFFFFFFu; },
         [](const TStreamProbe& p) { return p.big == 0xFFFFFFFFu; }},
        {"name", [](TStreamProbe& p) { p.SetName("Porost 7a"); },
         [](const TStreamProbe& p) { return p.GetName() == "Porost 7a"; }},
        {"declared_default_zero", [](TStreamProbe& p) { p.weight = 0; },
         [](const TStreamProbe& p) { return p.weight == 0; }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new probe for each row, so that a value set by one row cannot satisfy the check of
        // another.
        auto probe = kernel::MakeElement<TStreamProbe>();
        row.set(*probe);
        auto loaded = RoundTrip(probe.get());
        auto* back = dynamic_cast<TStreamProbe*>(loaded.get());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(row.check(*back));
    }
}

TEST_F(TMevraLoaderTest, ValuesLeftOutKeepTheConstructorValues)
{
    auto probe = kernel::MakeElement<TStreamProbe>();
    // False and 0 are not written, so the new element keeps what its constructor gave it: true and
    // 5. Contrast this with weight in the test above, whose 0 does come back.
    probe->visible = false;
    probe->level = 0;
    probe->hidden = 9; // not stored
    auto loaded = RoundTrip(probe.get());
    auto* back = dynamic_cast<TStreamProbe*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->visible);
    EXPECT_EQ(back->level, 5);
    EXPECT_EQ(back->hidden, 0);
}

TEST_F(TMevraLoaderTest, SharedChildComesBackSharedWithBothOwners)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* first = kernel::NewElement<TOwnerEntity>();
    auto* second = kernel::NewElement<TOwnerEntity>();
    // Both groups hold this one element. Since it records its owners, it can have two holders and
    // still be freed once.
    auto* shared = kernel::NewElement<TStreamProbe>();
    shared->SetTitle("shared");
    root->AddElement(first);
    root->AddElement(second);
    first->AddElement(shared);
    second->AddElement(shared);

    auto loaded = RoundTrip(root.get());
    auto* loadedFirst = ChildAt<TOwnerEntity>(loaded.get(), 0);
    auto* loadedSecond = ChildAt<TOwnerEntity>(loaded.get(), 1);
    ASSERT_TRUE(loadedFirst && loadedSecond);
    auto* sharedFirst = ChildAt<TStreamProbe>(loadedFirst, 0);
    ASSERT_NE(sharedFirst, nullptr);
    // Compares addresses: two equal copies would pass a check of the title but would be a
    // different tree.
    EXPECT_EQ(sharedFirst, ChildAt<TStreamProbe>(loadedSecond, 0));
    EXPECT_EQ(sharedFirst->GetTitle(), "shared");
    EXPECT_EQ(sharedFirst->GetOwnersCount(), 2);
}

TEST_F(TMevraLoaderTest, ReferencesToLaterElementsAndOwnersAreKept)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* group = kernel::NewElement<TOwnerEntity>();
    auto* early = kernel::NewElement<TStreamProbe>();
    auto* late = kernel::NewElement<TStreamProbe>();
    root->AddElement(group);
    group->AddElement(early);
    root->AddElement(late);
    // Covers the directions a reference can take: early to late points forward, late to early
    // points back, early to root points at a holder whose record follows its children, and late
    // points at itself. The forward ones cannot be set at once, because their target does not
    // exist yet when they are read.
    early->SetPartner(late);
    early->SetLink(root.get());
    late->SetPartner(early);
    late->SetLink(late);

    auto loaded = RoundTrip(root.get());
    m_rec.Pump();
    auto* loadedEarly = ChildAt<TStreamProbe>(ChildAt<TOwnerEntity>(loaded.get(), 0), 0);
    auto* loadedLate = ChildAt<TStreamProbe>(loaded.get(), 1);
    ASSERT_TRUE(loadedEarly && loadedLate);
    EXPECT_EQ(loadedEarly->GetPartner(), loadedLate);
    EXPECT_EQ(loadedEarly->GetLink(), loaded.get());
    EXPECT_EQ(loadedLate->GetPartner(), loadedEarly);
    EXPECT_EQ(loadedLate->GetLink(), loadedLate);
    // An empty protocol shows that no reference was dropped or reported on the way.
    EXPECT_TRUE(m_rec->Protocol().empty());
}

TEST_F(TMevraLoaderTest, OutsideElementComesBackOnceWithItsChildren)
{
    auto outside = kernel::MakeElement<TStreamProbe>();
    outside->SetTitle("outside");
    auto* outsideChild = kernel::NewElement<TPlainProbe>();
    outsideChild->SetValue(3);
    outside->AddElement(outsideChild);
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* first = kernel::NewElement<TStreamProbe>();
    auto* second = kernel::NewElement<TStreamProbe>();
    root->AddElement(first);
    root->AddElement(second);
    // Nothing in the tree holds the outside element, so its record is written inside the first
    // value that refers to it. The second link then names the element already written, and must
    // lead to the same copy.
    first->SetLink(outside.get());
    second->SetLink(outside.get());
    outside->SetPartner(second); // from outside back into the tree, to a record that comes later

    auto loaded = RoundTrip(root.get());
    auto* loadedFirst = ChildAt<TStreamProbe>(loaded.get(), 0);
    auto* loadedSecond = ChildAt<TStreamProbe>(loaded.get(), 1);
    ASSERT_TRUE(loadedFirst && loadedSecond);
    auto* copy = dynamic_cast<TStreamProbe*>(loadedFirst->GetLink());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, outside.get());
    EXPECT_EQ(loadedSecond->GetLink(), copy);
    EXPECT_EQ(copy->GetTitle(), "outside");
    EXPECT_EQ(copy->GetPartner(), loadedSecond);
    auto* copyChild = ChildAt<TPlainProbe>(copy, 0);
    ASSERT_NE(copyChild, nullptr);
    EXPECT_EQ(copyChild->GetValue(), 3);
    EXPECT_EQ(copy->GetOwnersCount(), 0); // held by the properties only: the caller's
    // The tree's pointer frees what the tree holds, and a link is no hold. Without this call the
    // copy and its child would leak.
    kernel::Free(copy);
}

TEST_F(TMevraLoaderTest, OutsideOwnerOfATreeElementComesBackWithoutACycle)
{
    // The outside entity holds the tree element that refers to it and refers to itself.
    auto outside = kernel::MakeElement<TStreamProbe>();
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* inner = kernel::NewElement<TStreamProbe>();
    root->AddElement(inner);
    // Now the inner element has two holders, one of them outside the saved tree. The outside
    // record is nested in the inner element's Link, so it names as its child an element that is
    // still being read.
    outside->AddElement(inner);
    inner->SetLink(outside.get());
    outside->SetPartner(outside.get());

    // The container takes over the copy that is only referred to, so it needs no separate free as
    // in the test above.
    auto container = kernel::MakeElement<TOwnerEntity>();
    probes::Save(root.get(), m_path);
    TElement* loaded = probes::Load(m_path, container.get());
    auto* loadedInner = ChildAt<TStreamProbe>(loaded, 0);
    ASSERT_NE(loadedInner, nullptr);
    auto* copy = dynamic_cast<TStreamProbe*>(loadedInner->GetLink());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPartner(), copy);
    // Its record lists the element whose record was still open: that child is left out, so no holder holds
    // itself through it.
    EXPECT_EQ(copy->ElementsCount(), 0);
    // Ends the second hold while both holders still exist. Locals are destroyed in reverse order,
    // so root would otherwise go before outside while both hold the element.
    outside->RemoveElement(inner);
}

TEST_F(TMevraLoaderTest, OutsideChainDeeperThanTheNestingBoundEndsInNone)
{
    std::vector<kernel::ElementPtr<TStreamProbe>> chain;
    // Six elements more than may be nested. Each is linked from the one before, so each record
    // would be written one level deeper.
    for (int i = 0; i < persistence::kMaxNesting + 6; ++i)
    {
        chain.push_back(kernel::MakeElement<TStreamProbe>());
        // Counts start at 1, so that the count of a link equals its depth when the chain is walked
        // below.
        chain.back()->count = i + 1;
        if (i > 0)
            chain[i - 1]->SetLink(chain.back().get());
    }
    auto root = kernel::MakeElement<TStreamProbe>();
    root->SetLink(chain.front().get());
    probes::Save(root.get(), m_path);
    m_rec.Pump();
    // One message for the whole cut, although six elements are left out behind it.
    EXPECT_EQ(m_rec->Protocol().size(), 1u);

    auto container = kernel::MakeElement<TOwnerEntity>();
    auto* loaded = dynamic_cast<TStreamProbe*>(probes::Load(m_path, container.get()));
    ASSERT_NE(loaded, nullptr);
    int depth = 0;
    // Walks the links until one is null. The first link must have count 1, the second count 2 and
    // so on, which shows that the chain is cut at its end and has no gap.
    for (auto* link = dynamic_cast<TStreamProbe*>(loaded->GetLink()); link;
         link = dynamic_cast<TStreamProbe*>(link->GetLink()))
        EXPECT_EQ(link->count, ++depth);
    EXPECT_EQ(depth, persistence::kMaxNesting);
}

TEST_F(TMevraLoaderTest, ContainerEntityReceivesEveryElementButTheEndMarker)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    auto* plain = kernel::NewElement<TPlainProbe>();
    auto* probe = kernel::NewElement<TStreamProbe>();
    root->AddElement(plain);
    root->AddElement(probe);
    probes::Save(root.get(), m_path);

    auto container = kernel::MakeElement<TOwnerEntity>();
    TElement* output = probes::Load(m_path, container.get());
    ASSERT_NE(output, nullptr);
    // The root and the probe record their owners and join the container; the plain element is its entity's.
    EXPECT_GE(container->IndexOf(output), 0);
    EXPECT_EQ(container->ElementsCount(), 2);
    // A count of two alone could also come from the marker standing in for the probe; the search
    // by class rules that out.
    EXPECT_EQ(container->FindElementClass<TYouShallNotPass>(), nullptr);
    EXPECT_NE(ChildAt<TPlainProbe>(output, 0), nullptr);
}

TEST_F(TMevraLoaderTest, NoGandalfFileGivesTheLastRecordsElement)
{
    auto root = kernel::MakeElement<TStreamProbe>();
    root->SetTitle("root");
    // Saved with the third argument set, the file has no end marker to finish on. The result is
    // then the element of the last record, here the only one.
    probes::Save(root.get(), m_path, true);
    kernel::ElementPtr<TElement> loaded(probes::Load(m_path));
    auto* back = dynamic_cast<TStreamProbe*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTitle(), "root");
}

TEST_F(TMevraLoaderTest, UnknownClassesAndChangedPropertiesReadTolerantly)
{
    // The property list as the file states it, with types and a name that differ from the class
    // today. Values refer to positions in this list, not in the class, so index 1 means Count here
    // wherever the class has it now.
    const std::vector<std::pair<std::string, int>> probeProperties = {
        {"Name", kernel::tkLString},  {"Count", kernel::tkLString}, {"Title", kernel::tkInteger},
        {"Link", kernel::tkInteger},  {"Gone", kernel::tkFloat},    {"Ratio", kernel::tkLString},
        {"Letter", kernel::tkLString}};
    StreamBuilder file;
    // The numbers given to Element are the index of the class record and the element's identifier;
    // the list at the end names its children by identifier. TVanished is element 1 and holds
    // element 0, and as the last record it is the result.
    file.Header()
        .ClassRecord("TStreamProbe", 0, probeProperties)
        .Element(0, 0,
                 [](platform::ComponentWriter& w) {
                     w.WriteInteger(1), w.WriteString("42");   // Count: text to integer
                     w.WriteInteger(2), w.WriteInteger(17);    // Title: integer to text
                     w.WriteInteger(3), w.WriteInteger(0);     // Link: type error, dropped
                     w.WriteInteger(4), w.WriteFloat(2.5);     // Gone: lost, dropped
                     w.WriteInteger(5), w.WriteString("0.25"); // Ratio: text to float
                     w.WriteInteger(6), w.WriteString("");     // Letter: empty text gives "-"
                 })
        .ClassRecord("TVanished", 1, {{"Name", kernel::tkLString}, {"Colour", kernel::tkInteger}})
        .Element(1, 1,
                 [](platform::ComponentWriter& w) {
                     w.WriteInteger(0), w.WriteString("old");
                     w.WriteInteger(1), w.WriteInteger(3);
                 },
                 {0})
        .End();
    auto loaded = LoadBytes(file.Bytes());
    m_rec.Pump();

    // The unknown class reads as an owner entity with its name and children.
    auto* vanished = dynamic_cast<TOwnerEntity*>(loaded.get());
    ASSERT_NE(vanished, nullptr);
    // Compares the exact class, since the cast above would accept a derived one as well.
    EXPECT_EQ(vanished->ClassType().name, std::string("TOwnerEntity"));
    EXPECT_EQ(vanished->GetName(), "old");
    auto* probe = ChildAt<TStreamProbe>(vanished, 0);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 42);
    EXPECT_EQ(probe->title, "17");
    EXPECT_EQ(probe->link, nullptr);
    EXPECT_EQ(probe->ratio, 0.25);
    EXPECT_EQ(probe->letter, U'-');
    EXPECT_EQ(probe->level, 5); // not in the file: the constructor's value

    // The messages follow the property list in the file, which is why Gone stands between Link and
    // Ratio. Name has the same type on both sides and leaves no message. For the unknown class
    // only Colour is lost, because the entity that replaces it has a name too.
    EXPECT_EQ(m_rec->Protocol(), (std::vector<std::string>{
                                     "TStreamProbe property \"Count\" type conv.: tkLString to tkInteger",
                                     "TStreamProbe property \"Title\" type conv.: tkInteger to tkLString",
                                     "TStreamProbe property \"Link\" type error: 1",
                                     "TStreamProbe lost property: Gone",
                                     "TStreamProbe property \"Ratio\" type conv.: tkLString to tkFloat",
                                     "TStreamProbe property \"Letter\" type conv.: tkLString to tkChar",
                                     "TVanished - Unknown class !",
                                     "TVanished ? lost property: Colour",
                                 }));
}

TEST_F(TMevraLoaderTest, TextsThatAreNoNumberForANumberPropertyAreSaidOnceAndKeepTheClassValue)
{
    // An older version stored Count and Ratio as texts; one project holds words there.
    const std::vector<std::pair<std::string, int>> probeProperties = {
        {"Name", kernel::tkLString}, {"Count", kernel::tkLString}, {"Ratio", kernel::tkLString}};
    struct Case
    {
        const char* count;
        const char* ratio;
        std::int32_t countRead;
        double ratioRead;
        const char* said; ///< the one box; empty for none
    };
    // A decimal comma is accepted, so "1,5" gives 1.5, and a blank text counts as 0 without
    // complaint. "12a" is refused as a whole instead of being read as 12. In that row both values
    // are refused: the box quotes the first and gives the total of 2. 99999999999 is all digits
    // but exceeds 2147483647, the largest 32-bit integer.
    const Case cases[] = {
        {"60", "1,5", 60, 1.5, ""},
        {" ", "", 0, 0, ""},
        {"šedesát", "0.25", 0, 0.25, "Vlastnost Count prvku TStreamProbe \"vek\" nelze nastavit na hodnotu \"šedesát\"."},
        {"12a", "1,2,3", 0, 0,
         "Vlastnost Count prvku TStreamProbe \"vek\" nelze nastavit na hodnotu \"12a\"; odmítnutých hodnot celkem: 2."},
        {"99999999999", "7", 0, 7,
         "Vlastnost Count prvku TStreamProbe \"vek\" nelze nastavit na hodnotu \"99999999999\"."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // A recorder for each case, so the comparison below sees the texts of this load alone.
        testsupport::ScopedRecordingNotifier notifier;
        StreamBuilder file;
        file.Header()
            .ClassRecord("TStreamProbe", 0, probeProperties)
            .Element(0, 0,
                     [&c](platform::ComponentWriter& w) {
                         w.WriteInteger(0), w.WriteString("vek");
                         w.WriteInteger(1), w.WriteString(c.count);
                         w.WriteInteger(2), w.WriteString(c.ratio);
                     })
            .End();
        auto loaded = LoadBytes(file.Bytes());
        auto* probe = dynamic_cast<TStreamProbe*>(loaded.get());
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->count, c.countRead);
        EXPECT_EQ(probe->ratio, c.ratioRead);
        const std::string said = c.said;
        // The whole list is compared, so a second box fails the test just as a wrong text does.
        // The frame around the case's sentence names the file and says that the elements kept
        // their default values.
        EXPECT_EQ(notifier->Texts(), said.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"Soubor " + m_path + " se nenačetl celý: " +
                                                                             said +
                                                                             " Prvky si ponechaly výchozí hodnoty "
                                                                             "místo odmítnutých."});
    }
}

TEST_F(TMevraLoaderTest, TextsThatNameNoValueOfAnEnumerationOrSetAreSaidOnceAndKeepTheClassValue)
{
    // An older version stored Season, Visible and Months as texts: names, numbers and words it no longer knows.
    const std::vector<std::pair<std::string, int>> probeProperties = {{"Name", kernel::tkLString},
                                                                      {"Season", kernel::tkLString},
                                                                      {"Visible", kernel::tkLString},
                                                                      {"Months", kernel::tkLString}};
    struct Case
    {
        const char* season;
        const char* visible;
        const char* months;
        TProbeSeason seasonRead;
        bool visibleRead;
        std::uint32_t monthsRead;
        const char* said; ///< the one box; empty for none
    };
    // Names match without regard to case, and a number is taken as a position: "3" is the fourth
    // season, ps_Winter, while "4" is past the end and refused. For the set the number is a bit
    // mask: "5" is binary 101, the first and third members, and "255" is cut to the four that
    // exist, 0xF. A refused Visible stays true, the constructor's value, whereas a blank one
    // becomes false. The last row refuses three values, and its box quotes the first.
    const Case cases[] = {
        {"ps_Autumn", "False", "5", ps_Autumn, false, 0x5, ""},
        {"PS_WINTER", "true", " ", ps_Winter, true, 0, ""},
        {"3", "0", "", ps_Winter, false, 0, ""},
        {"", "", "255", ps_Spring, false, 0xF, ""}, // blank is the first value; members beyond the four are dropped
        {"ps_Summer", "nepravda", "1", ps_Summer, true, 0x1,
         "Vlastnost Visible prvku TStreamProbe \"p\" nelze nastavit na hodnotu \"nepravda\"."},
        {"podzim", "True", "jaro", ps_Spring, true, 0,
         "Vlastnost Season prvku TStreamProbe \"p\" nelze nastavit na hodnotu \"podzim\"; odmítnutých hodnot "
         "celkem: 2."},
        {"4", "2", "-1", ps_Spring, true, 0,
         "Vlastnost Season prvku TStreamProbe \"p\" nelze nastavit na hodnotu \"4\"; odmítnutých hodnot celkem: 3."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.season) + "|" + c.visible + "|" + c.months);
        testsupport::ScopedRecordingNotifier notifier;
        StreamBuilder file;
        file.Header()
            .ClassRecord("TStreamProbe", 0, probeProperties)
            .Element(0, 0,
                     [&c](platform::ComponentWriter& w) {
                         w.WriteInteger(0), w.WriteString("p");
                         w.WriteInteger(1), w.WriteString(c.season);
                         w.WriteInteger(2), w.WriteString(c.visible);
                         w.WriteInteger(3), w.WriteString(c.months);
                     })
            .End();
        auto loaded = LoadBytes(file.Bytes());
        auto* probe = dynamic_cast<TStreamProbe*>(loaded.get());
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->season, c.seasonRead);
        EXPECT_EQ(probe->visible, c.visibleRead);
        // Compared as bits, so that a member outside the four known ones would show up too.
        EXPECT_EQ(probe->months.Bits(), c.monthsRead);
        const std::string said = c.said;
        EXPECT_EQ(notifier->Texts(), said.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"Soubor " + m_path + " se nenačetl celý: " +
                                                                             said +
                                                                             " Prvky si ponechaly výchozí hodnoty "
                                                                             "místo odmítnutých."});
    }
}

TEST_F(TMevraLoaderTest, LoaderSetsOnlyStoredPropertiesAndValuesTheyCanTake)
{
    // Positions are looked up by name, so the test does not depend on the order in which the class
    // declares its properties.
    const auto index = [](const char* name) { return IndexOf(TStreamProbe::StaticClass(), name); };
    // Values in ascending index order, as every writer puts them.
    std::vector<std::pair<int, std::function<void(platform::ComponentWriter&)>>> values = {
        {index("Season"), [](platform::ComponentWriter& w) { w.WriteInteger(9); }},    // no such season
        {index("Months"), [](platform::ComponentWriter& w) { w.WriteInteger(0xFF); }}, // members beyond the four
        {index("Partner"), [](platform::ComponentWriter& w) { w.WriteInteger(0); }},   // a TPlainProbe: wrong class
        {index("Hidden"), [](platform::ComponentWriter& w) { w.WriteInteger(5); }},    // not stored
        {index("Count"), [](platform::ComponentWriter& w) { w.WriteString("x"); }},    // a text for an integer
        {index("Title"), [](platform::ComponentWriter& w) { w.WriteString("first"); }},
    };
    // The rows above are listed by what they test. Sorting puts them into file order, so that a
    // value is dropped for its content and not for its position.
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    StreamBuilder file;
    file.Header()
        .ClassRecord("TPlainProbe", 0, PropertiesOfClass(TPlainProbe::StaticClass()))
        .Element(0, 0, nullptr)
        .ClassRecord("TStreamProbe", 1, PropertiesOfClass(TStreamProbe::StaticClass()))
        .Element(1, 1,
                 [&](platform::ComponentWriter& w) {
                     // A value in the file is its property index followed by the data; the two
                     // have to be written as a pair.
                     for (const auto& [at, write] : values)
                     {
                         w.WriteInteger(at);
                         write(w);
                     }
                     w.WriteInteger(index("Title")), w.WriteString("second"); // repeated: dropped
                 })
        .End();
    testsupport::WriteBytes(m_path, file.Bytes());
    auto container = kernel::MakeElement<TOwnerEntity>(); // takes the plain element nobody holds, too
    auto* probe = dynamic_cast<TStreamProbe*>(probes::Load(m_path, container.get()));
    m_rec.Pump();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->season, ps_Spring);
    // 0xFF asks for eight members. The four known ones stay set and the others are cut, without a
    // message in the protocol below.
    EXPECT_EQ(probe->months.Bits(), 0x0Fu);
    EXPECT_EQ(probe->partner, nullptr);
    EXPECT_EQ(probe->hidden, 0);
    EXPECT_EQ(probe->count, 0);
    EXPECT_EQ(probe->title, "first");
    std::vector<std::string> protocol = m_rec->Protocol();
    // The order of the messages follows the order of the properties in the class, which this test
    // leaves open, so both sides are compared sorted.
    std::sort(protocol.begin(), protocol.end());
    EXPECT_EQ(protocol, (std::vector<std::string>{
                            "Loader Error: TStreamProbe ClassProperty Count",
                            "Loader Error: TStreamProbe ClassProperty Partner",
                            "Loader Property Set Error: TStreamProbe Season",
                            "TStreamProbe property \"Hidden\" is not stored!",
                        }));
}

TEST_F(TMevraLoaderTest, SettersActingOutsideTheModelOnlyStoreWhileLoading)
{
    auto probe = kernel::MakeElement<TActionProbe>();
    probe->SetCommand("rm -rf data");
    // Outside a load the setter acts, and the counter proves it. Without this check the 0 expected
    // after the load could just mean that the counter does not work.
    EXPECT_EQ(probe->actions, 1);
    auto loaded = RoundTrip(probe.get());
    m_rec.Pump();
    auto* back = dynamic_cast<TActionProbe*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCommand(), "rm -rf data");
    EXPECT_EQ(back->actions, 0);
    // The load must end its loading state when it is done; otherwise setters would go on storing
    // without acting.
    EXPECT_FALSE(kernel::IsLoadingModel());
    // The setter that always fails is reported and the load goes on.
    EXPECT_EQ(m_rec->Protocol(), std::vector<std::string>{"Loader Property Set Error: TActionProbe Broken"});
}

TEST_F(TMevraLoaderTest, ClassesThatAreNotRegisteredAreNeverCreated)
{
    StreamBuilder file;
    // The class exists in the program and the file describes it correctly. What keeps it from
    // being created is that it is missing from the registry.
    file.Header()
        .ClassRecord("TNeverRegisteredProbe", 0, PropertiesOfClass(TNeverRegisteredProbe::StaticClass()))
        .Element(0, 0, nullptr)
        .End();
    auto loaded = LoadBytes(file.Bytes());
    // The record is not lost: an owner entity takes its place, as for a class the program does not
    // know at all.
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->Is<TStreamProbe>());
    EXPECT_TRUE(loaded->Is<TOwnerEntity>());
}

TEST_F(TMevraLoaderTest, ChildListsCannotMakeCyclesOrDoubleHolders)
{
    const int link = IndexOf(TStreamProbe::StaticClass(), "Link");
    // Element 1 takes the plain element 0. Element 2 then lists 0 again, which already has a
    // holder, and 2, which is itself; both entries have to be ignored.
    StreamBuilder file;
    file.Header()
        .ClassRecord("TPlainProbe", 0, PropertiesOfClass(TPlainProbe::StaticClass()))
        .Element(0, 0, nullptr)
        .ClassRecord("TEntity", 1, PropertiesOfClass(TEntity::StaticClass()))
        .Element(1, 1, nullptr, {0})
        .Element(1, 2, nullptr, {0, 2}) // the plain element again, and itself
        .ClassRecord("TStreamProbe", 2, PropertiesOfClass(TStreamProbe::StaticClass()));
    // An entity whose Link holds a nested entity that lists the entity still being read.
    platform::ComponentWriter& w = file.Writer();
    // Written step by step instead of through Element, because another record has to go inside a
    // value while this one is open. The two integers are class record 2 and identifier 3.
    w.WriteInteger(2), w.WriteInteger(3);
    w.WriteListBegin();
    w.WriteInteger(link), w.WriteInteger(persistence::kNestedReference);
    w.WriteListBegin();
    // The nested element 4 lists element 3, whose record is not closed yet. Accepting it would let
    // 3 be held by something that 3 itself refers to.
    file.Element(1, 4, nullptr, {3});
    w.WriteListEnd();
    w.WriteListEnd();
    // The 1 announces a child list, here elements 1 and 2; an element without children has a 0 in
    // its place.
    w.WriteInteger(1), w.WriteListBegin(), w.WriteInteger(1), w.WriteInteger(2), w.WriteListEnd();
    file.End();

    auto container = kernel::MakeElement<TOwnerEntity>();
    testsupport::WriteBytes(m_path, file.Bytes());
    TElement* output = probes::Load(m_path, container.get());
    auto* probe = dynamic_cast<TStreamProbe*>(output);
    ASSERT_NE(probe, nullptr);
    auto* first = ChildAt<TEntity>(probe, 0);
    auto* second = ChildAt<TEntity>(probe, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ElementsCount(), 1);
    // Plain elements record no owners, so two entities that both held one would both free it. The
    // list read first wins.
    EXPECT_EQ(second->ElementsCount(), 0);
    auto* nested = dynamic_cast<TEntity*>(probe->GetLink());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->ElementsCount(), 0);
    // Freeing the container frees everything exactly once (the sanitizers watch).
}

TEST_F(TMevraLoaderTest, ElementsWrittenInsideValuesThatAreNotSetAreFreed)
{
    // An element nothing holds is written inside the value that refers to it. When that value is dropped (the
    // property is gone from the class, or it cannot take the element), nothing refers to the element any more
    // and the load frees it: without a container entity nobody else ever could (the sanitizers watch).
    std::vector<std::pair<std::string, int>> properties = PropertiesOfClass(TStreamProbe::StaticClass());
    // Added at the end, so the positions of the real properties stay as they are and the extra one
    // gets the last index. That also keeps the values written below in ascending order.
    properties.emplace_back("Gone", kernel::tkClass);
    const int gone = static_cast<int>(properties.size()) - 1;
    const int partner = IndexOf(TStreamProbe::StaticClass(), "Partner");
    StreamBuilder file;
    // Writes one property value that contains a whole element record. It needs the same writer
    // that the builder uses, since Element continues at the point where the list was opened.
    const auto nestedPlain = [&file](platform::ComponentWriter& w, int property, std::int32_t identifier) {
        w.WriteInteger(property), w.WriteInteger(persistence::kNestedReference);
        w.WriteListBegin();
        file.Element(0, identifier, nullptr);
        w.WriteListEnd();
    };
    file.Header()
        .ClassRecord("TPlainProbe", 0, PropertiesOfClass(TPlainProbe::StaticClass()))
        .ClassRecord("TStreamProbe", 1, properties);
    platform::ComponentWriter& w = file.Writer();
    // The holder has identifier 2, because 0 and 1 go to the two plain elements nested inside it.
    w.WriteInteger(1), w.WriteInteger(2);
    w.WriteListBegin();
    nestedPlain(w, partner, 0); // a plain element where a stream probe belongs
    nestedPlain(w, gone, 1);    // a property the class no longer has
    w.WriteListEnd();
    w.WriteInteger(0); // no children
    file.End();

    // Loaded without a container on purpose: with one, the container would take over the dropped
    // elements and the test would show nothing.
    auto loaded = LoadBytes(file.Bytes());
    m_rec.Pump();
    auto* probe = dynamic_cast<TStreamProbe*>(loaded.get());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->partner, nullptr);
    EXPECT_EQ(probe->ElementsCount(), 0);
}

TEST_F(TMevraLoaderTest, ATreeNothingHoldsIsFreedWhenOnlyItsOwnElementsReferToIt)
{
    // A top-level tree that is not the result: its element both holds and refers to a child. The reference dies
    // with the tree, so it must not keep the tree alive with nobody left to free it (the sanitizers watch).
    const int link = IndexOf(TStreamProbe::StaticClass(), "Link");
    // Element 2 holds 1, and 1 both holds and links to 0. Element 3 comes last and is the result,
    // so nobody gets the tree under 2. Counting the link from 1 to 0 as a use from outside would
    // keep that tree alive for good.
    StreamBuilder file;
    file.Header()
        .ClassRecord("TPlainProbe", 0, PropertiesOfClass(TPlainProbe::StaticClass()))
        .Element(0, 0, nullptr)
        .ClassRecord("TStreamProbe", 1, PropertiesOfClass(TStreamProbe::StaticClass()))
        .Element(1, 1, [&](platform::ComponentWriter& w) { w.WriteInteger(link), w.WriteInteger(0); }, {0})
        .ClassRecord("TOwnerEntity", 2, PropertiesOfClass(TOwnerEntity::StaticClass()))
        .Element(2, 2, nullptr, {1})
        .Element(2, 3, nullptr)
        .End();

    auto loaded = LoadBytes(file.Bytes());
    auto* result = dynamic_cast<TOwnerEntity*>(loaded.get());
    ASSERT_NE(result, nullptr);
    // The result must be the empty entity 3, not the abandoned tree before it.
    EXPECT_EQ(result->ElementsCount(), 0);
}

TEST_F(TMevraLoaderTest, ExtentsAtTheOriginComeBack)
{
    // A fresh extent is empty, not 0: a coordinate of 0 must be written like any other.
    probes::RegisterStreamProbes({&TRectEntity::StaticClass()});
    struct Row
    {
        const char* name;
        TDoubleRect extent;
        double absRefX;
    };
    // Each row puts a zero in a different place: the first in the lower corner of the extent, the
    // second in the reference point, halfway between -1 and 1.
    const Row rows[] = {
        {"at the origin", {0.0, 0.0, 0.3, 0.2}, 0.15},
        {"reference point at 0", {-1.0, -1.0, 1.0, 1.0}, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto root = kernel::MakeElement<TRectEntity>();
        root->SetByDoubleRect(row.extent);
        root->SetAbsRefX(row.absRefX);
        auto* child = kernel::NewElement<TRectEntity>();
        // Lies inside the parent's extent in both rows, so it gives the parent no reason to grow.
        child->SetByDoubleRect({0.05, 0.05, 0.25, 0.15});
        root->AddElement(child);

        auto loaded = RoundTrip(root.get());
        auto* read = dynamic_cast<TRectEntity*>(loaded.get());
        ASSERT_NE(read, nullptr);
        EXPECT_DOUBLE_EQ(read->GetMinX(), row.extent.MinX);
        EXPECT_DOUBLE_EQ(read->GetMinY(), row.extent.MinY);
        EXPECT_DOUBLE_EQ(read->GetMaxX(), row.extent.MaxX);
        EXPECT_DOUBLE_EQ(read->GetMaxY(), row.extent.MaxY);
        // Compared with what the saved element reports, not with the number in the row, because
        // the setter takes an absolute position and this getter need not return the same number.
        EXPECT_DOUBLE_EQ(read->GetRefX(), root->GetRefX());
    }
}

TEST_F(TMevraLoaderTest, AGeometryObjectComesBackWithItsGeometryOnceAndItsExtent)
{
    // The geometry is both a stored property of its object and one of its children: read back, the object must
    // hold it once, and an area touching the origin must keep its extent.
    probes::RegisterStreamProbes({&TGeometryElement::StaticClass(), &TPolyLineElement::StaticClass()});
    auto object = kernel::MakeElement<TGeometryElement>();
    auto* geometry = kernel::NewElement<TPolyLineElement>();
    // The points span 0 to 10 in x and 0 to 5 in y, and the last one returns to the first. Two
    // sides of the extent are thus 0, the value that could be mistaken for no value.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 5.0}, {0.0, 0.0}})
        geometry->AddXY(x, y);
    // Brings the line's extent up to date with its points before the object takes the geometry
    // over.
    geometry->RecalculateRect();
    object->SetGeometry(geometry);

    auto loaded = RoundTrip(object.get());
    auto* read = dynamic_cast<TGeometryElement*>(loaded.get());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetGeometry(), nullptr);
    // The file names the geometry twice, as a property and as a child. Setting the property and
    // then adding the child must not give two entries, nor a second owner in the check below.
    EXPECT_EQ(read->ElementsCount(), 1);
    EXPECT_EQ(read->GetGeometry()->GetOwnersCount(), 1);
    // The object and its geometry must report the same extent, so both go through the same checks
    // as rectangles.
    for (TRectEntity* extent : {static_cast<TRectEntity*>(read), static_cast<TRectEntity*>(read->GetGeometry())})
    {
        EXPECT_DOUBLE_EQ(extent->GetMinX(), 0.0);
        EXPECT_DOUBLE_EQ(extent->GetMinY(), 0.0);
        EXPECT_DOUBLE_EQ(extent->GetMaxX(), 10.0);
        EXPECT_DOUBLE_EQ(extent->GetMaxY(), 5.0);
    }
}

TEST_F(TMevraLoaderTest, OldFilesLoseReferencesTheirWriterCouldNotResolve)
{
    const int partner = IndexOf(TStreamProbe::StaticClass(), "Partner");
    StreamBuilder file;
    // The file holds the single element 0, so no record answers to the identifier that Partner
    // names.
    file.Header()
        .ClassRecord("TStreamProbe", 0, PropertiesOfClass(TStreamProbe::StaticClass()))
        .Element(0, 0, [&](platform::ComponentWriter& w) { w.WriteInteger(partner), w.WriteInteger(-31000); })
        .End();
    auto loaded = LoadBytes(file.Bytes());
    m_rec.Pump();
    auto* probe = dynamic_cast<TStreamProbe*>(loaded.get());
    ASSERT_NE(probe, nullptr);
    // The reference is dropped and reported, and the element itself still loads.
    EXPECT_EQ(probe->partner, nullptr);
    EXPECT_EQ(m_rec->Protocol(), std::vector<std::string>{"Loader Error: TStreamProbe ClassProperty Partner"});
}

TEST_F(TMevraLoaderTest, FileErrorsRaiseTheirExceptions)
{
    kernel::ElementPtr<TLoad> loader(kernel::NewElement<TLoad>());
    // Caught by hand instead of with EXPECT_THROW, because the text shown to the user is part of
    // the check. FAIL leaves the test if nothing was thrown.
    try
    {
        loader->DoIt();
        FAIL();
    }
    catch (const EBadStreamName& error)
    {
        // The two spaces before the exclamation mark enclose the empty name.
        EXPECT_STREQ(error.what(), "Chybné jméno souboru :  !");
    }
    const std::string missing = m_folder / "none.mev";
    loader->SetFileName(missing);
    try
    {
        loader->DoIt();
        FAIL();
    }
    catch (const EBadStream& error)
    {
        EXPECT_EQ(error.what(), "Soubor " + missing + " neexistuje!");
    }
    // Contents that are empty, too short or of another kind all get the same answer. The single
    // zero byte is built by count, since a literal would make an empty string of it. "MEV" is a
    // signature cut short, so the length has to be checked as well as the characters.
    for (const std::string& bytes : {std::string(), std::string(1, '\0'), std::string("MEV"), std::string("XYZ0abc")})
    {
        testsupport::WriteBytes(m_path, bytes);
        loader->SetFileName(m_path);
        try
        {
            loader->DoIt();
            FAIL() << bytes;
        }
        catch (const EBadStream& error)
        {
            EXPECT_EQ(error.what(), m_path + " ... neznámý typ souboru");
        }
    }
}

/// A tree with a bit of everything: shared children, references forward, back and out of the tree.
kernel::ElementPtr<TOwnerEntity> BuildTree(int groups, int perGroup, TStreamProbe* outside)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    root->SetName("root");
    // Kept across groups, so the partner chain crosses from one group into the next.
    TStreamProbe* previous = nullptr;
    // Added to each group below. The groups are what takes ownership, so at least one is needed
    // for the element to be freed.
    TStreamProbe* shared = kernel::NewElement<TStreamProbe>();
    shared->SetTitle("shared");
    for (int g = 0; g < groups; ++g)
    {
        auto* group = kernel::NewElement<TOwnerEntity>();
        group->SetName("group " + std::to_string(g));
        root->AddElement(group);
        group->AddElement(shared);
        for (int i = 0; i < perGroup; ++i)
        {
            // A running number over all groups, so titles and names are unique and the mix of
            // classes depends on n alone.
            const int n = g * perGroup + i;
            TElement* element = nullptr;
            switch (n % 4)
            {
            case 0: {
                auto* probe = kernel::NewElement<TStreamProbe>();
                probe->count = n;
                probe->ratio = n / 7.0;
                probe->title = "prvek č. " + std::to_string(n);
                probe->season = static_cast<TProbeSeason>(n % 4);
                // A link to the group that will hold the probe, whose record comes after the
                // probe's own.
                probe->link = group;
                probe->partner = previous;
                // Overwrites the link back that the previous probe got in its own turn. With
                // probes 0, 4, 8 and 12 the partners end up as 0 to 4, 4 to 8, 8 to 12 and 12 to
                // 8: forward except for the last, which still points back.
                if (previous)
                    previous->partner = probe; // forward
                // Replaces the link to the group. With 1000 elements a group this is the first of
                // each group, so the outside element is referred to many times; in the small trees
                // it is element 0 alone.
                if (n % 1000 == 0)
                    probe->link = outside;
                previous = probe;
                element = probe;
                break;
            }
            case 1:
                element = kernel::NewElement<TStringElement>("s" + std::to_string(n));
                break;
            case 2: {
                auto* plain = kernel::NewElement<TPlainProbe>();
                plain->value = -n;
                element = plain;
                break;
            }
            default:
                element = kernel::NewElement<TOwnerEntity>();
                element->SetName("e" + std::to_string(n));
                break;
            }
            group->AddElement(element);
        }
    }
    return root;
}

TEST_F(TMevraLoaderTest, LargeTreeSavesLoadsAndSavesAgainByteIdentically)
{
    auto outside = kernel::MakeElement<TStreamProbe>();
    outside->SetTitle("outside");
    // 100 groups of 1000 make 100000 elements besides the groups, the root and the shared probe,
    // enough for the load to report progress, which the end of this test looks for.
    auto tree = BuildTree(100, 1000, outside.get());
    probes::Save(tree.get(), m_path);
    const std::string first = testsupport::ReadBytes(m_path);

    auto container = kernel::MakeElement<TOwnerEntity>();
    TElement* loaded = probes::Load(m_path, container.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "root");
    const std::string again = m_folder / "again.mev";
    probes::Save(loaded, again);
    // Equal bytes mean that the order of records, the identifiers, the references and the values
    // all survived, without comparing 100000 elements one by one.
    EXPECT_EQ(testsupport::ReadBytes(again), first);
    auto* group = ChildAt<TOwnerEntity>(loaded, 99);
    ASSERT_NE(group, nullptr);
    auto* shared = ChildAt<TStreamProbe>(group, 0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetOwnersCount(), 100 + 1); // the groups and the container

    m_rec.Pump();
    bool loadProgress = false;
    // One matching record is enough; how often progress is reported is left open.
    for (const TRecordingMainTool::Record& record : m_rec->Records())
        loadProgress = loadProgress || record.processName == "Načítání modelu ze souboru " + m_path;
    EXPECT_TRUE(loadProgress);
}

TEST_F(TMevraLoaderTest, TruncatedFilesRaiseEBadStreamWithThePosition)
{
    auto outside = kernel::MakeElement<TStreamProbe>();
    // Sixteen elements in all keep the file short, since it is loaded once for each of its
    // lengths.
    auto tree = BuildTree(2, 8, outside.get());
    probes::Save(tree.get(), m_path);
    const std::string bytes = testsupport::ReadBytes(m_path);
    // Starts behind the signature, because a shorter file is refused as an unknown type with
    // another text. The last round lacks a single byte and must fail too, so the end of the data
    // cannot be taken for the end of the model.
    for (std::size_t length = 4; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        testsupport::WriteBytes(m_path, bytes.substr(0, length));
        try
        {
            // Wrapped at once, so that a tree which loads against expectation is freed while the
            // failure is reported.
            kernel::ElementPtr<TElement> loaded(probes::Load(m_path));
            ADD_FAILURE() << "a truncated file loaded";
        }
        catch (const EBadStream& error)
        {
            // This loader gives the position in its message, unlike the component stream's, which
            // names the file and leaves the byte out.
            EXPECT_NE(std::string(error.what()).find("(at byte "), std::string::npos) << error.what();
        }
    }
}

TEST_F(TMevraLoaderTest, RandomAndDamagedBytesNeverCrash)
{
    auto outside = kernel::MakeElement<TStreamProbe>();
    auto tree = BuildTree(2, 12, outside.get());
    probes::Save(tree.get(), m_path);
    const std::string valid = testsupport::ReadBytes(m_path);
    // A fixed seed makes the generator repeat its sequence, so a round that fails can be run again
    // with the same input.
    std::mt19937 random(20240531);
    std::uniform_int_distribution<int> byte(0, 255);
    int failures = 0;
    for (int round = 0; round < 600; ++round)
    {
        std::string bytes;
        // The first 200 rounds put 1 to 400 random bytes behind a valid signature, so they get
        // past the check of the file type and reach the reader of records.
        if (round < 200)
        {
            bytes = "MEV0";
            const int length = 1 + static_cast<int>(random() % 400);
            for (int i = 0; i < length; ++i)
                bytes.push_back(static_cast<char>(byte(random)));
        }
        else
        {
            bytes = valid;
            // The other 400 rounds change 1 to 4 bytes of a valid file. The position is 4 plus a
            // remainder below size minus 4, so it stays inside the file and spares the signature.
            // A byte may be replaced by its own value, so a round need not damage anything.
            const int damage = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < damage; ++i)
                bytes[4 + random() % (bytes.size() - 4)] = static_cast<char>(byte(random));
        }
        testsupport::WriteBytes(m_path, bytes);
        // Damaged input can leave elements that the result does not hold. The container takes them
        // and frees them at the end of the round.
        auto container = kernel::MakeElement<TOwnerEntity>();
        try
        {
            probes::Load(m_path, container.get());
        }
        catch (const EBadStream&)
        {
            ++failures;
        }
    }
    // More than the number of purely random rounds, so at least one refusal must come from a
    // damaged copy of a valid file.
    EXPECT_GT(failures, 200);
}

TEST_F(TMevraLoaderTest, HostileCountsAndNestingAreRefused)
{
    struct Row
    {
        const char* name;
        std::function<void(StreamBuilder&)> build;
        std::string tail; ///< raw bytes after what the builder wrote
    };
    // Each row is well formed as far as it goes and overdoes one thing: levels of nesting,
    // properties in a class, the length of a text, or identifiers in a child list. The tail is for
    // bytes that the writer offers no way to produce, such as a length that does not match the
    // text behind it.
    const Row rows[] = {
        {"deep_nesting",
         [](StreamBuilder& file) {
             file.ClassRecord("TStreamProbe", 0, PropertiesOfClass(TStreamProbe::StaticClass()));
             platform::ComponentWriter& w = file.Writer();
             const int link = IndexOf(TStreamProbe::StaticClass(), "Link");
             for (int i = 0; i < 200; ++i)
             {
                 // Opens a record of class 0 with identifier i, and the next line opens a nested
                 // record inside its Link. Nothing is closed, so 200 rounds lead 200 levels down.
                 w.WriteInteger(0), w.WriteInteger(i), w.WriteListBegin();
                 w.WriteInteger(link), w.WriteInteger(persistence::kNestedReference), w.WriteListBegin();
             }
         },
         {}},
        {"many_properties",
         [](StreamBuilder& file) {
             std::vector<std::pair<std::string, int>> properties;
             for (int i = 0; i < 5000; ++i)
                 properties.emplace_back("P" + std::to_string(i), kernel::tkInteger);
             file.ClassRecord("TStreamProbe", 0, properties);
         },
         {}},
        {"huge_text_length", [](StreamBuilder& file) { file.Writer().WriteInteger(persistence::kClassRecordMark); },
         std::string("\x0C\xFF\xFF\xFF\x7F", 5) + "TStreamProbe"},
        {"huge_child_count",
         [](StreamBuilder& file) {
             file.ClassRecord("TOwnerEntity", 0, {});
             platform::ComponentWriter& w = file.Writer();
             // Class 0, identifier 0 and no values; the 1 then announces the child list. It gets
             // 1000 entries of the largest 32-bit integer, an identifier that no record here has.
             w.WriteInteger(0), w.WriteInteger(0), w.WriteListBegin(), w.WriteListEnd(), w.WriteInteger(1);
             w.WriteListBegin();
             for (int i = 0; i < 1000; ++i)
                 w.WriteInteger(0x7FFFFFFF);
         },
         {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StreamBuilder file;
        file.Header();
        row.build(file);
        testsupport::WriteBytes(m_path, file.Bytes() + row.tail);
        EXPECT_THROW(probes::Load(m_path), EBadStream);
        // Delivers what the refused load left waiting and then discards it, so the next row starts
        // without messages.
        m_rec.Pump();
        m_rec->Clear();
    }
}

/**
 * A reader of another subsystem extends the loader by overriding single steps: this one reads files whose class
 * records name a class that was renamed since.
 */
class TRenamingLoader : public TStreamLoader
{
public:
    QUORDA_ELEMENT_CLASS(TRenamingLoader)

    void ReadClassRecord() override
    {
        // Replaces the whole step and so has to consume exactly what the record contains, in its
        // order: the name, an integer, then the properties.
        std::string name = Reader().ReadString();
        // The number is not needed here but must be read, or the property list would start at the
        // wrong place.
        Reader().ReadInteger();
        if (name == "TOldProbe")
            name = "TStreamProbe";
        // The name has to be exchanged before this call, because the properties read next are
        // matched against the class it begins.
        BeginClass(name);
        ReadClassProperties();
    }
    // Shows that a value can be changed on its way to the element. Texts get brackets, other kinds
    // pass unchanged, and both go on to the base class, which does the actual setting.
    void SetPropertyValue(int index, const kernel::PropValue& value) override
    {
        if (const auto* text = std::get_if<std::string>(&value))
        {
            TStreamLoader::SetPropertyValue(index, "[" + *text + "]");
            return;
        }
        TStreamLoader::SetPropertyValue(index, value);
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TRenamingLoader, TStreamLoader);

TEST_F(TMevraLoaderTest, StepsCanBeOverriddenByOtherReaders)
{
    const int title = IndexOf(TStreamProbe::StaticClass(), "Title");
    StreamBuilder file;
    file.Header()
        .ClassRecord("TOldProbe", 0, PropertiesOfClass(TStreamProbe::StaticClass()))
        .Element(0, 0, [&](platform::ComponentWriter& w) { w.WriteInteger(title), w.WriteString("t"); })
        .End();
    testsupport::WriteBytes(m_path, file.Bytes());
    // Created directly, since probes::Load gives no way to choose the loader's class. The order is
    // file name, DoIt, then GetOutput, whose result the caller has to free.
    kernel::ElementPtr<TRenamingLoader> loader(kernel::NewElement<TRenamingLoader>());
    loader->SetFileName(m_path);
    loader->DoIt();
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* probe = dynamic_cast<TStreamProbe*>(loaded.get());
    ASSERT_NE(probe, nullptr);
    // One check for both overrides: without the renaming there would be no TStreamProbe, and
    // without the other step no brackets.
    EXPECT_EQ(probe->title, "[t]");
}

/// A reader that looks at its instance view whenever a value is set: the view must show the record being read.
class TViewCheckingLoader : public TStreamLoader
{
public:
    QUORDA_ELEMENT_CLASS(TViewCheckingLoader)

    void SetPropertyValue(int index, const kernel::PropValue& value) override
    {
        const TMevraInstance* view = GetInstanceView();
        // Notes the class name that the view shows if the view stands on the element being read,
        // and a question mark if there is no view, no element or a different one. The test can
        // then search for a single sign of failure.
        seen.push_back(view && view->GetInstance() == GetCurrentElement() && GetCurrentElement()
                           ? view->GetName()
                           : std::string("?"));
        // Without the call to the base class the values would be noted but not set.
        TStreamLoader::SetPropertyValue(index, value);
    }

    // One entry for each value set, so a class appears as often as its elements have stored
    // values.
    std::vector<std::string> seen;
};

QUORDA_DEFINE_ELEMENT_CLASS(TViewCheckingLoader, TStreamLoader);

TEST_F(TMevraLoaderTest, InstanceViewShowsTheRecordBeingReadAndNothingAfterTheLoad)
{
    // Records of alternating classes, and their holder last.
    auto root = kernel::MakeElement<TOwnerEntity>();
    root->SetName("root");
    // Alternating classes make the view change from one record to the next, so a view left on the
    // previous record would be noticed.
    for (int i = 0; i < 3; ++i)
    {
        auto* probe = kernel::NewElement<TStreamProbe>();
        probe->SetTitle("probe " + std::to_string(i));
        root->AddElement(probe);
        root->AddElement(kernel::NewElement<TStringElement>("name " + std::to_string(i), "value"));
    }
    probes::Save(root.get(), m_path);

    kernel::ElementPtr<TViewCheckingLoader> loader(kernel::NewElement<TViewCheckingLoader>());
    loader->SetFileName(m_path);
    loader->DoIt();
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    ASSERT_NE(loaded, nullptr);
    // Guards the loop below, which would pass without checking anything if no value had been seen.
    ASSERT_FALSE(loader->seen.empty());
    for (const std::string& name : loader->seen)
        EXPECT_NE(name, "?");
    // All three classes must have been seen, so the view was right for the children of both kinds
    // and for their holder.
    EXPECT_NE(std::find(loader->seen.begin(), loader->seen.end(), "TStreamProbe"), loader->seen.end());
    EXPECT_NE(std::find(loader->seen.begin(), loader->seen.end(), "TStringElement"), loader->seen.end());
    EXPECT_NE(std::find(loader->seen.begin(), loader->seen.end(), "TOwnerEntity"), loader->seen.end());
    // The view object is still there after the load but points to no element, so it cannot lead to
    // one that the caller has freed since.
    ASSERT_NE(loader->GetInstanceView(), nullptr);
    EXPECT_EQ(loader->GetInstanceView()->GetInstance(), nullptr);
}

/// A reader that looks at its container while values are set, from the third value on: from its first look, the
/// container lists every element read so far, the one being read included, whenever something can look at it.
class TContainerCheckingLoader : public TStreamLoader
{
public:
    QUORDA_ELEMENT_CLASS(TContainerCheckingLoader)

    void SetPropertyValue(int index, const kernel::PropValue& value) override
    {
        // The first two values pass without a look, so by the third the loader has read elements
        // while nobody asked for the container. It then has to list those as well.
        if (++values > 2)
        {
            // The first look fetches the container and must find it complete. Later looks keep the
            // pointer and ask the loader to bring it up to date with the elements read since.
            if (!container)
                container = GetContainer();
            else
                SettleInstanceView(); // what a reader does before it pumps messages or reports progress
            // Once false it stays false, so a single bad look is enough to fail the test. The
            // count must equal the records read so far, and the search makes sure that the current
            // element is among them.
            listsEveryElementRead = listsEveryElementRead && container &&
                                    container->ElementsCount() == RecordCount() &&
                                    container->IndexOf(GetCurrentElement()) >= 0;
        }
        TStreamLoader::SetPropertyValue(index, value);
    }

    int values = 0;
    // Borrowed from the loader and used only while values are being set; after the load
    // GetContainer returns null.
    TQuickEntity* container = nullptr;
    bool listsEveryElementRead = true;
};

QUORDA_DEFINE_ELEMENT_CLASS(TContainerCheckingLoader, TStreamLoader);

TEST_F(TMevraLoaderTest, ContainerListsTheElementsReadOnceSomethingAsksForIt)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    for (int i = 0; i < 4; ++i)
        root->AddElement(kernel::NewElement<TStringElement>("name " + std::to_string(i), "value"));
    probes::Save(root.get(), m_path);

    kernel::ElementPtr<TContainerCheckingLoader> loader(kernel::NewElement<TContainerCheckingLoader>());
    loader->SetFileName(m_path);
    loader->DoIt();
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    ASSERT_NE(loaded, nullptr);
    // The third value fetches the container and later ones settle it, so more than four values
    // prove that both branches ran. Otherwise the flag could be true without a check behind it.
    EXPECT_GT(loader->values, 4);
    EXPECT_TRUE(loader->listsEveryElementRead);
    EXPECT_EQ(loader->GetContainer(), nullptr);
}

TEST(ScopedModelLoad, NestsAndPausesForPumpedHandlers)
{
    // Checked before anything is opened, so a loading state left behind by an earlier test would
    // show here and not confuse the steps below.
    EXPECT_FALSE(kernel::IsLoadingModel());
    {
        kernel::ScopedModelLoad outer;
        {
            kernel::ScopedModelLoad inner;
            EXPECT_TRUE(kernel::IsLoadingModel());
        }
        // The inner scope has ended but the outer one has not. A plain flag cleared by the inner
        // scope would fail here, so the nesting has to be remembered.
        EXPECT_TRUE(kernel::IsLoadingModel());
        {
            // Within the pause, setters act again as they do outside a load, which is what
            // handlers run by pumped messages expect. The end of the pause must bring the loading
            // state back.
            kernel::ScopedModelLoadPause pause;
            EXPECT_FALSE(kernel::IsLoadingModel());
        }
        EXPECT_TRUE(kernel::IsLoadingModel());
    }
    EXPECT_FALSE(kernel::IsLoadingModel());
}

} // namespace
