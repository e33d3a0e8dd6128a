// The exact bytes the object-model stream writer gives for a fixed tree. Stored files are read back by older and
// newer builds alike, so a change of the writer's inner workings must leave every byte where it was: the digests
// below were taken from the writer as it stood before its buffering was reworked.
#include "StreamProbes.h"
#include "testsupport/TempFolder.h"

#include "kernel/TOwnerEntity.h"
#include "kernel/TPointerElement.h"
#include "kernel/TStringElement.h"
#include "kernel/TTypeElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

/// FNV-1a over the bytes: enough to tell any changed, missing or moved byte of a test file.
std::uint64_t Digest(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

/**
 * Groups as a large project holds them: named entities with Czech texts, plain texts, integers of every width,
 * reals, references back to written elements, up to the group whose record comes later, and out to an element
 * outside the tree; texts longer than a short text, one that Windows-1250 cannot hold, a shared child and a probe
 * with every kind of value. With `groups` large the file runs over several of the writer's hand-overs to the file
 * while references wait for their records.
 */
kernel::ElementPtr<TOwnerEntity> BuildTree(int groups, TElement* outside)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    root->SetName("Projekt");
    auto* shared = kernel::NewElement<TStringElement>("Sdílený", "společný prvek");
    for (int g = 0; g < groups; ++g)
    {
        auto* group = kernel::NewElement<TOwnerEntity>();
        group->SetName("Dílec " + std::to_string(g));
        root->AddElement(group);
        TElement* previous = group;
        for (int i = 0; i < 24; ++i)
        {
            TElement* element = nullptr;
            switch (i % 8)
            {
            case 0: {
                auto* entity = kernel::NewElement<TStringEntity>();
                entity->SetName("Porost " + std::to_string(i));
                entity->SetValue(i == 8 ? std::string(300, 'x') : "smrk ztepilý, buk lesní");
                element = entity;
                break;
            }
            case 1:
                element = kernel::NewElement<TStringElement>(
                    "Výměra", i == 9 ? std::string(140, '\x20') + std::string(70, 'z') + "žluťoučký kůň úpěl"
                                     : std::to_string(i) + ",25 ha");
                break;
            case 2:
                element = kernel::NewElement<TIntegerElement>((g % 3 == 0 ? -1 : 1) * (g * 40'000 + i * 3));
                break;
            case 3:
                element = kernel::NewElement<TFloatElement>(i / 3.0 - g);
                break;
            case 4:
                // Back to the element written just before, and forward to the group, written after its children.
                element = kernel::NewElement<TPointerElement>(i == 12 ? group : previous);
                break;
            case 5:
                element = kernel::NewElement<TStringElement>("Poznámka", g % 5 == 0 ? "Ωmega ∑" : "");
                break;
            case 6:
                element = kernel::NewElement<TPointerElement>(g % 7 == 0 ? outside : nullptr);
                break;
            default:
                element = kernel::NewElement<TIntegerElement>(i * 1000);
                break;
            }
            group->AddElement(element);
            previous = element;
        }
        if (g % 4 == 0)
            group->AddElement(shared);
        if (g % 9 == 0)
        {
            auto* probe = kernel::NewElement<TStreamProbe>();
            probe->SetCount(-g);
            probe->SetLetter(g % 2 ? U'ř' : U'€');
            probe->SetSeason(ps_Summer);
            probe->SetFlag(true);
            probe->SetRatio(1.0 / (g + 1));
            probe->SetTitle("Sonda " + std::to_string(g));
            probe->SetLink(root.get());
            probe->SetPartner(probe);
            probe->SetBig(0xFFFFFFF0u - static_cast<std::uint32_t>(g));
            group->AddElement(probe);
        }
    }
    return root;
}

class ObjectStreamBytes : public ::testing::Test
{
protected:
    void SetUp() override { probes::RegisterStreamProbes(); }

    /// The digest and size of the file the writer makes of the tree.
    std::pair<std::uint64_t, std::size_t> Saved(TElement* tree)
    {
        probes::Save(tree, m_path);
        const std::string bytes = testsupport::ReadBytes(m_path);
        return {Digest(bytes), bytes.size()};
    }

    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::TempFolder m_folder;
    std::string m_path = m_folder / "model.mev";
};

TEST_F(ObjectStreamBytes, EveryByteOfASmallAndALargeTreeStaysWhereItWas)
{
    auto outside = kernel::MakeElement<TStringEntity>();
    outside->SetName("Venku");
    outside->SetValue("mimo strom");
    const struct
    {
        int groups;
        std::uint64_t digest;
        std::size_t size;
    } cases[] = {
        {3, 0x7f939e45ed31a5a8ull, 5144},
        {4000, 0x8312db39d103a8adull, 4875693},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.groups);
        auto tree = BuildTree(c.groups, outside.get());
        const auto [digest, size] = Saved(tree.get());
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(digest, c.digest) << std::hex << digest;
        // A second save of the same tree gives the same bytes (no state of the first leaks into the second).
        EXPECT_EQ(Saved(tree.get()), std::make_pair(digest, size));
    }
}

} // namespace
