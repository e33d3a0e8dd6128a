#pragma once

#include "graphics/TessanPackage.h"
#include "kernel/ComponentRecords.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace streams {

/// Records as the component-stream writer puts them: each element numbered by its place in `order` (children
/// before the entities that hold them), signature and list around them.
inline std::string Write(const std::vector<TElement*>& order)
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

/// One record's bytes without signature or list.
inline std::string Record(TElement& element)
{
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    element.Save(writer);
    return out.str();
}

/// The elements of a stream written by Write, read back as the component-stream reader does; freed with it.
/// A broken stream raises (EBadStream, EListError or the codec's error).
class Loaded
{
public:
    explicit Loaded(const std::string& bytes)
    {
        Tessan_Initialize();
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
    ~Loaded() { kernel::DiscardElements(m_elements); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    std::size_t Count() const { return m_elements.size(); }
    TElement* operator[](std::size_t i) const { return m_elements.at(i); }
    template <class T> T* As(std::size_t i) const
    {
        auto* element = dynamic_cast<T*>(m_elements.at(i));
        EXPECT_NE(element, nullptr) << "element " << i << " is a " << m_elements.at(i)->ClassName();
        return element;
    }

private:
    std::vector<TElement*> m_elements;
};

} // namespace streams
