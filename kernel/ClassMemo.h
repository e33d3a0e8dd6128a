#pragma once

#include "kernel/ElementClass.h"
#include "kernel/TElement.h"

namespace kernel {

/**
 * Whether elements descend from one class, for loops over many elements that are mostly of one class (a layer's
 * areas, a selection): the class record is walked up once per change of class from one element to the next, not
 * once per element. A record never changes its ancestors, so the remembered answer stays the record's answer.
 */
class ClassMemo
{
public:
    explicit ClassMemo(const ElementClass& base) : m_base(&base) {}

    bool Is(const TElement& element)
    {
        const ElementClass* cls = &element.ClassType();
        if (cls != m_last)
        {
            m_last = cls;
            m_answer = cls->InheritsFrom(*m_base);
        }
        return m_answer;
    }

private:
    const ElementClass* m_base;
    const ElementClass* m_last = nullptr;
    bool m_answer = false;
};

} // namespace kernel
