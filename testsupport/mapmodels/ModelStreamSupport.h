#pragma once

#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"
#include "kernel/TEntity.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

/** Saving and loading element trees through the object-model stream, and comparing trees as text. */
namespace mapmodels_tests {

/// A text of the tree: every element once (numbered in walk order; a shared element names its number
/// again), with its class, name and stored values, its owners' numbers, its children.
inline void DumpElement(TElement* element, std::map<TElement*, int>& numbers, std::ostringstream& out, int depth);

inline std::string Dump(TElement* root)
{
    std::map<TElement*, int> numbers;
    std::ostringstream out;
    DumpElement(root, numbers, out, 0);
    // Owner links: each element's owners by number. The reader takes the holders in file order, which may
    // differ from the order in which the model was built, so the owners are compared as sets.
    std::vector<TElement*> byNumber(numbers.size());
    for (auto [element, number] : numbers)
        byNumber[number] = element;
    for (std::size_t number = 0; number < byNumber.size(); ++number)
    {
        TElement* element = byNumber[number];
        std::vector<int> owners;
        for (int i = 0; i < element->GetOwnersCount(); ++i)
            if (auto found = numbers.find(element->GetOwnerEntity(i)); found != numbers.end())
                owners.push_back(found->second);
        std::sort(owners.begin(), owners.end());
        out << number << " <-";
        for (int owner : owners)
            out << ' ' << owner;
        out << '\n';
    }
    return out.str();
}

inline void DumpElement(TElement* element, std::map<TElement*, int>& numbers, std::ostringstream& out, int depth)
{
    out << std::string(depth, ' ');
    if (auto seen = numbers.find(element); seen != numbers.end())
    {
        out << "=" << seen->second << '\n';
        return;
    }
    const int number = static_cast<int>(numbers.size());
    numbers.emplace(element, number);
    out << number << ' ' << element->ClassName() << " '" << element->GetName() << "'";
    for (const kernel::PropInfo* info : kernel::PropertiesOf(element->ClassType()).All())
        if (info->CanRead() && info->CanWrite() && kernel::IsStoredProp(*element, *info))
            out << ' ' << info->name << '=' << FillWithData(element, info);
    out << '\n';
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            DumpElement(entity->Get(i), numbers, out, depth + 1);
}

/// The first line where the two texts differ, with its number; empty when they are equal.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    std::string l;
    std::string r;
    for (int line = 1;; ++line)
    {
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight)
            return "";
        if (!moreLeft || !moreRight || l != r)
            return "line " + std::to_string(line) + ":\n" + (moreLeft ? l : "(end)") + "\n" + (moreRight ? r : "(end)");
    }
}

inline void Save(TElement* input, const std::string& path)
{
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(input);
    saver->SetFileName(path);
    saver->DoIt();
}

inline kernel::ElementPtr<TElement> Load(const std::string& path)
{
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(path);
    loader->DoIt();
    return kernel::ElementPtr<TElement>(loader->GetOutput());
}

} // namespace mapmodels_tests
