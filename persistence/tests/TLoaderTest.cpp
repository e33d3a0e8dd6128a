/*
 * Checks two readers of the component stream that TSaver writes: TLoader itself, and the loader
 * behind probes::Load, which has to accept the same file. A test saves a small tree or composes
 * bytes by hand, puts them at m_path, loads from that path and compares the tree or the recorded
 * notifier texts. Damaged content ends in a message and a null result, while a bad name, a missing
 * file or a wrong signature ends in an exception.
 */
#include "StreamProbes.h"
#include "testsupport/TempFolder.h"

#include "kernel/StreamErrors.h"
#include "kernel/TMevraClasses.h"
#include "persistence/TLoader.h"
#include "persistence/TStreamLoader.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

namespace {

class TLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { probes::RegisterStreamProbes(); }

    // The input stays the caller's, which still holds it in its own pointer afterwards. Null is
    // allowed and gives a stream without elements.
    void SaveComponents(TElement* input)
    {
        kernel::ElementPtr<TSaver> saver(kernel::NewElement<TSaver>());
        saver->SetInput(input);
        saver->SetName(m_path);
        saver->DoIt();
    }

    kernel::ElementPtr<TElement> LoadComponents()
    {
        kernel::ElementPtr<TLoader> loader(kernel::NewElement<TLoader>());
        loader->SetName(m_path);
        loader->DoIt();
        // The output is wrapped before the local loader is destroyed, so the tree has to outlive
        // its loader. A failed load gives a null pointer here.
        return kernel::ElementPtr<TElement>(loader->GetOutput());
    }

    /// A named tree: root with two groups, the second holding a leaf.
    static kernel::ElementPtr<TOwnerEntity> NamedTree()
    {
        auto root = kernel::MakeElement<TOwnerEntity>();
        root->SetName("kořen");
        // Children are raw pointers because AddElement hands them to their holder; only the root
        // needs an owning pointer.
        auto* first = kernel::NewElement<TOwnerEntity>();
        first->SetName("first");
        auto* second = kernel::NewElement<TOwnerEntity>();
        second->SetName("second");
        auto* leaf = kernel::NewElement<TNameElement>();
        leaf->SetName("leaf");
        root->AddElement(first);
        root->AddElement(second);
        second->AddElement(leaf);
        return root;
    }

    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::ScopedRecordingNotifier m_notifier;
    testsupport::TempFolder m_folder;
    // Built from m_folder, so it must stay declared after it: members are initialised in the order
    // of declaration.
    std::string m_path = m_folder / "model.mev";
};

TEST_F(TLoaderTest, NewToolsNameTheDefaultStream)
{
    kernel::ElementPtr<TLoader> loader(kernel::NewElement<TLoader>());
    kernel::ElementPtr<TSaver> saver(kernel::NewElement<TSaver>());
    EXPECT_EQ(loader->GetName(), "MEVRA.MEV");
    EXPECT_EQ(saver->GetName(), "MEVRA.MEV");
}

TEST_F(TLoaderTest, ComponentStreamRoundTrip)
{
    auto root = NamedTree();
    SaveComponents(root.get());
    EXPECT_EQ(testsupport::ReadBytes(m_path).substr(0, 4), "TPF0");
    auto loaded = LoadComponents();
    auto* entity = dynamic_cast<TOwnerEntity*>(loaded.get());
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetName(), "kořen");
    ASSERT_EQ(entity->ElementsCount(), 2);
    EXPECT_EQ(entity->Get(0)->GetName(), "first");
    auto* second = dynamic_cast<TEntity*>(entity->Get(1));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->ElementsCount(), 1);
    EXPECT_EQ(second->Get(0)->GetName(), "leaf");
}

TEST_F(TLoaderTest, TLoadFallsBackToTheComponentStream)
{
    auto root = NamedTree();
    SaveComponents(root.get());
    kernel::ElementPtr<TElement> loaded(probes::Load(m_path));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "kořen");
    // The fallback is silent: reading the other format is no reason to bother the user.
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(TLoaderTest, TLoadHandsAComponentStreamToItsContainerEntity)
{
    auto root = NamedTree();
    SaveComponents(root.get());
    auto container = kernel::MakeElement<TOwnerEntity>();
    // Following the loader's contract the caller frees only the container: the leak check of the test build
    // tells whether it received the whole tree.
    TElement* loaded = probes::Load(m_path, container.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "kořen");
    EXPECT_GE(container->IndexOf(loaded), 0);
    // The entities record their owners and join the container beside their holders; the leaf records none and
    // stays with its entity alone, which frees it.
    EXPECT_EQ(container->ElementsCount(), 3);
}

TEST_F(TLoaderTest, SavingWithoutInputWritesAnEmptyStream)
{
    SaveComponents(nullptr);
    // The length is given because the last byte is zero; a plain literal would end after five
    // characters instead of six.
    EXPECT_EQ(testsupport::ReadBytes(m_path), std::string("TPF0\x01\x00", 6));
    EXPECT_EQ(LoadComponents(), nullptr);
}

TEST_F(TLoaderTest, UnregisteredClassEndsTheLoadWithAMessage)
{
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    // A record of a registered class goes first, so the load fails after it has already read an
    // element. That element must not come back as a partial result.
    writer.WriteSignature("TPF0");
    writer.WriteListBegin();
    writer.WriteString("TNameElement"), writer.WriteInteger(0), writer.WriteString("a");
    writer.WriteString("TNeverRegisteredProbe"), writer.WriteInteger(1);
    writer.WriteListEnd();
    testsupport::WriteBytes(m_path, out.str());
    EXPECT_EQ(LoadComponents(), nullptr);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Neregistrovaný element: TNeverRegisteredProbe"});
}

TEST_F(TLoaderTest, BrokenRecordEndsTheLoadWithAMessageNamingTheFile)
{
    auto root = NamedTree();
    SaveComponents(root.get());
    const std::string bytes = testsupport::ReadBytes(m_path);
    // Starts behind the four signature bytes and the two that follow them, and ends one byte short
    // of the whole file. The bytes were read beforehand because each round overwrites m_path.
    for (std::size_t length = 6; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        // Without this the texts of earlier rounds would add up and the count of one would fail in
        // the second round.
        m_notifier->Clear();
        testsupport::WriteBytes(m_path, bytes.substr(0, length));
        EXPECT_EQ(LoadComponents(), nullptr);
        const std::vector<std::string> texts = m_notifier->Texts();
        ASSERT_EQ(texts.size(), 1u);
        // Searching backwards from position 0 can match at the start only, so this is a test for
        // the prefix.
        EXPECT_EQ(texts[0].rfind("Chyba při čtení elementu: ", 0), 0u) << texts[0];
        // The byte where the record broke is the protocol's detail; the user learns which file to restore.
        EXPECT_NE(texts[0].find("Soubor \"" + m_path + "\""), std::string::npos) << texts[0];
        EXPECT_EQ(texts[0].find("at byte"), std::string::npos) << texts[0];
    }
}

TEST_F(TLoaderTest, NameErrorsRaiseTheirExceptions)
{
    kernel::ElementPtr<TLoader> loader(kernel::NewElement<TLoader>());
    loader->SetName("");
    EXPECT_THROW(loader->DoIt(), EBadStreamName);
    loader->SetName(m_folder / "none.mev");
    EXPECT_THROW(loader->DoIt(), EBadStream);
    // Differs from the expected signature in its last character alone, so all four have to be
    // compared.
    testsupport::WriteBytes(m_path, "TPF1");
    loader->SetName(m_path);
    EXPECT_THROW(loader->DoIt(), EBadStream);
}

} // namespace
