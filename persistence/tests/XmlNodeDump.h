#pragma once

#include "XmlTestSupport.h"

#include "kernel/TStringListElement.h"
#include "persistence/TXMLLoader.h"
#include "persistence/TXMLNode.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <string>

namespace xmlprobes {

/// A node tree in one line: name{attr=value,...}'text'(children), so a test compares whole trees at a glance.
inline std::string Dump(const TElement* element)
{
    if (!element)
        return "null";
    std::string out;
    if (element->Is<TXML_NodeElement>())
    {
        const auto& node = static_cast<const TXML_NodeElement&>(*element);
        out += node.GetName();
        if (const TStringListElement* attributes = node.FindAttributes(); attributes && attributes->Count() > 0)
        {
            out += "{";
            for (int i = 0; i < attributes->Count(); ++i)
                out += (i ? "," : "") + attributes->GetNameAtIndex(i) + "=" + attributes->GetString(i);
            out += "}";
        }
        if (!node.GetText().empty())
            out += "'" + node.GetText() + "'";
    }
    if (element->Is<TEntity>())
    {
        const auto& entity = static_cast<const TEntity&>(*element);
        if (entity.ElementsCount() > 0)
        {
            out += "(";
            for (int i = 0; i < entity.ElementsCount(); ++i)
                out += (i ? "," : "") + Dump(entity.Get(i));
            out += ")";
        }
    }
    return out;
}

/** What TXMLLoad made of a file: the tree (owned here), its error code and size. */
struct Loaded
{
    kernel::ElementPtr<TElement> output;
    int error = 0;
    int size = 0;

    TXML_FileElement* File() const
    {
        return output && output->Is<TXML_FileElement>() ? static_cast<TXML_FileElement*>(output.get()) : nullptr;
    }
    /// The top-level nodes only, without the file element's name.
    std::string Tree() const
    {
        const TXML_FileElement* file = File();
        if (!file)
            return "null";
        std::string out;
        for (int i = 0; i < file->ElementsCount(); ++i)
            out += (i ? "," : "") + Dump(file->Get(i));
        return out;
    }
};

inline Loaded LoadXml(const std::string& path)
{
    auto tool = kernel::MakeElement<TXMLLoad>();
    tool->SetFileName(path);
    Loaded loaded;
    try
    {
        tool->DoIt();
    }
    catch (...)
    {
        kernel::Free(tool->GetOutput());
        throw;
    }
    loaded.output.reset(tool->GetOutput());
    loaded.error = tool->GetError();
    loaded.size = tool->GetXMLSize();
    return loaded;
}

/** What most XML tests need: a recording main tool and notifier, a scratch folder and a file in it. */
struct Scratch
{
    /// Writes the bytes to the file and reads it with TXMLLoad.
    Loaded Load(const std::string& bytes)
    {
        WriteBytes(path, bytes);
        return LoadXml(path);
    }

    testsupport::ScopedRecordingMainTool rec;
    testsupport::ScopedRecordingNotifier notifier;
    TempFolder folder;
    std::string path = folder / "file.xml";
};

} // namespace xmlprobes
