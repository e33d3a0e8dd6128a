#pragma once

#include "kernel/ComponentRecords.h"
#include "platform/StreamError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Header-only: it checks with GoogleTest, which the test executables link and the helper libraries do not.

namespace testsupport {

/// Records as the component-stream writer puts them: signature, list, each element numbered by its place in
/// `order` (children before the entities that hold them, as the reader needs), list end.
inline std::string WriteStream(const std::vector<TElement*>& order)
{
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    writer.WriteSignature();
    writer.WriteListBegin();
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        order[i]->SetID(static_cast<std::int32_t>(i));
        order[i]->Save(writer);
    }
    writer.WriteListEnd();
    return out.str();
}

/**
 * The elements of a stream read back as the component-stream reader does, after `RegisterClasses` (the package's
 * Initialize) has registered the classes the stream may name. The elements are freed with it. A broken stream
 * raises (EBadStream for an unregistered class, EListError, or the codec's error) and frees what it had read.
 */
template <void (*RegisterClasses)()> class LoadedStream
{
public:
    explicit LoadedStream(const std::string& bytes)
    {
        RegisterClasses();
        std::istringstream in(bytes);
        platform::ComponentReader reader(in);
        reader.ReadSignature();
        reader.ReadListBegin();
        kernel::ComponentRecordReader records(reader);
        while (!reader.EndOfList())
            if (!records.ReadRecord())
                throw EBadStream("Neregistrovaný element: " + records.LastClassName());
        reader.ReadListEnd();
        m_elements = records.Release();
    }
    ~LoadedStream() { kernel::DiscardElements(m_elements); }
    LoadedStream(const LoadedStream&) = delete;
    LoadedStream& operator=(const LoadedStream&) = delete;

    std::size_t Count() const { return m_elements.size(); }
    TElement* operator[](std::size_t i) const { return m_elements.at(i); }

    /// The element at `i` as a T; null, with a test failure naming its class, when it is not one.
    template <class T> T* As(std::size_t i) const
    {
        auto* element = dynamic_cast<T*>(m_elements.at(i));
        EXPECT_NE(element, nullptr) << "element " << i << " is a " << m_elements.at(i)->ClassName();
        return element;
    }

private:
    std::vector<TElement*> m_elements;
};

} // namespace testsupport
