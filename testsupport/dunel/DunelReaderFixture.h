#pragma once

#include "dunel/DunelPackage.h"
#include "dunel/TDunelBlokReader.h"
#include "testsupport/dunel/DunelBlockBuilder.h"
#include "kernel/TWorld.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dunel::test {

/**
 * A block folder, a world whose object model holds the register, a recording main tool for protocol lines and a
 * recording notifier for boxes and beeps.
 */
class ReaderFixture
{
public:
    ReaderFixture()
    {
        Dunel_Initialize();
        World = kernel::NewElement<TWorld>();
        auto notifier = std::make_unique<testsupport::RecordingNotifier>();
        m_notifier = notifier.get();
        m_previousNotifier = platform::InstallNotifier(std::move(notifier));
    }
    ~ReaderFixture()
    {
        m_kept.clear();
        kernel::Free(World);
        platform::InstallNotifier(std::move(m_previousNotifier));
    }

    std::string Dir() const { return m_folder.Path(); }
    std::string File(const std::string& name) const { return m_folder / name; }
    kernel::ElementPtr<TDunelBlokReader> Reader() { return kernel::MakeElement<TDunelBlokReader>(Dir()); }
    /// Keeps a collection read by a test until the world goes.
    template <class T> T* Keep(T* element)
    {
        if (element)
            m_kept.emplace_back(element);
        return element;
    }
    std::vector<std::string> Protocol()
    {
        m_mainTool.Pump();
        return m_mainTool->Protocol();
    }
    testsupport::RecordingNotifier& Notifier() { return *m_notifier; }
    int Beeps() const
    {
        int beeps = 0;
        for (const auto& shown : m_notifier->GetShown())
            beeps += shown.kind == testsupport::RecordingNotifier::Kind::Beep;
        return beeps;
    }

    BlockBuilder block;

private:
    testsupport::TempFolder m_folder;
    testsupport::ScopedRecordingMainTool m_mainTool;
    testsupport::RecordingNotifier* m_notifier = nullptr;
    std::unique_ptr<platform::Notifier> m_previousNotifier;
    std::vector<kernel::ElementPtr<TElement>> m_kept;
};

} // namespace dunel::test

/// A test of suite `Suite` whose body runs inside a ReaderFixture; the suites carry the names of the reader
/// classes, so the fixture cannot be a class of that name.
#define DUNEL_READER_TEST(Suite, Name)                                                                                 \
    class Suite##_##Name##_Reader : public dunel::test::ReaderFixture                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        void Body();                                                                                                   \
    };                                                                                                                 \
    TEST(Suite, Name)                                                                                                  \
    {                                                                                                                  \
        Suite##_##Name##_Reader fixture;                                                                               \
        fixture.Body();                                                                                                \
    }                                                                                                                  \
    void Suite##_##Name##_Reader::Body()
