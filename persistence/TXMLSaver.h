#pragma once

#include "persistence/TXMLTool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TDTDModel;
class TDTDModelElement;
class TXML_NodeElement;

namespace persistence {
class XmlOutput;
} // namespace persistence

/// The `Error` codes of the XML writers.
enum TXMLSaverError : std::int32_t
{
    xml_SaveOK = 0,
    xml_NoCurrentElement = 2, ///< WriteRootStart found no current element model in the DTD model
    xml_NoRootElement = 3,    ///< the plain writer had no RootElement to write, or one that is no XML name
    xml_NotWritten = 4,       ///< TXMLSave refused its input or tree (a message said why); no file was touched
};

/**
 * The XML writer whose elements and attributes follow a DTD model: the base of the forest-plan XML writers, which
 * override WriteContent and write their elements with WriteStartTag and WriteEndTag of the DTD's element models
 * (attributes in the model's order, an EMPTY element closed with "/>") and their own lines with WriteLine.
 *
 * DoIt runs OpenFile, WriteHeader, WriteContent and CloseFile. The header is
 * `<?xml version="1.0" encoding="Windows-1250" ?>`; the file's bytes follow the encoding of the declaration the
 * writer puts first (UTF-8 when it writes none), and characters the code page lacks go out as character
 * references. Attribute values of element models are escaped (EscapeText); lines given to WriteLine and WriteText
 * are markup and go out as they are. Lines end with CR LF.
 *
 * `LevelSpaceString` gives the indentation unit as comma-separated items: "#" and a decimal number adds the
 * character of that code (a tab for "#9"), any other item as many blanks as it has characters ("**" is two
 * blanks); codes XML cannot carry (controls other than tab, line feed and return, also the code 20 that a "#"
 * without number stands for) add nothing, so indentation never breaks the file.
 *
 * The new file replaces the old one only when CloseFile has written all of it: a file that cannot be created or
 * written raises EFCreateError and leaves the file that was there before.
 */
class TXMLSaver : public TXMLTool
{
public:
    QUORDA_ELEMENT_CLASS(TXMLSaver)

    TXMLSaver();

    // --- Virtual slots added by the writer, in slot order ---
    /// The XML declaration line.
    virtual void WriteHeader();
    /// The line "<" + RootElement + "/>" (Error xml_NoRootElement, and no line, when it is no XML name);
    /// descendants write their content.
    virtual void WriteContent();
    /// One line: the indentation, "<", the name and every attribute (name="escaped value", empty values too);
    /// "/>" for an EMPTY element, else ">" and the level goes up.
    virtual void WriteStartTag(TDTDModelElement* element);
    /// Nothing for an EMPTY element; else the level goes down and the end tag's line follows.
    virtual void WriteEndTag(TDTDModelElement* element);
    /// WriteStartTag of the DTD model's current element model; Error xml_NoCurrentElement when there is none.
    virtual void WriteRootStart();
    /// WriteEndTag of the DTD model's current element model, when there is one.
    virtual void WriteRootEnd();

    // --- Overrides ---
    /// Starts writing FileName (which CloseFile then replaces); the level becomes 0.
    void OpenFile() override;
    void CloseFile() override;
    void DoIt() override;

    // --- Writing ---
    /// The text and CR LF.
    void WriteLine(const std::string& text);
    /// The text without a line end, then the file is flushed.
    void WriteText(const std::string& text);
    void IncLevel() { ++m_level; }
    void DecLevel() { --m_level; }
    void SetLevel(std::int32_t level) { m_level = level; }
    std::int32_t GetLevel() const { return m_level; }
    /// The indentation unit repeated level times; empty at level 0 or below.
    std::string GetIndent() const;
    /// One level of indentation, as LevelSpaceString gives it.
    const std::string& GetIndentUnit() const { return m_indentUnit; }

    // --- Published accessors ---
    const std::string& GetRootElement() const { return m_rootElement; }
    void SetRootElement(const std::string& name) { m_rootElement = name; }
    /// The DTD model, created as a child on first read.
    TDTDModel* GetDTD();
    /// Replaces the DTD model (the old one is freed unless someone else holds it).
    void SetDTD(TDTDModel* model);
    const std::string& GetLevelSpaceString() const { return m_levelSpaceString; }
    void SetLevelSpaceString(const std::string& text);
    bool GetXSD() const { return m_xsd; }
    void SetXSD(bool value) { m_xsd = value; }

protected:
    /// Out of line, as the constructor: the output's type is complete only there.
    ~TXMLSaver() override;

private:
    void Put(const std::string& text);

    std::string m_rootElement;
    std::string m_levelSpaceString;
    std::string m_indentUnit;
    bool m_xsd = false;
    std::int32_t m_level = 0;
    bool m_startOfFile = true;
    std::unique_ptr<persistence::XmlOutput> m_output;
};

/**
 * Writes a node tree (Input, a TXML_FileElement) back as XML: its Header as read (an empty line when it had none;
 * an encoding the program cannot write is declared and written as UTF-8), then its first top-level node with
 * everything below it. Attributes lose the "@" the reader put before ID, VALUE and NAME; values and texts are
 * escaped. The root and its children start at the left margin, each deeper level two blanks further in. Without a
 * valid Input or with an empty FileName a message box says so and nothing is written; so it is for a tree that
 * would give a file common XML readers refuse (a header that is no XML declaration, a name that is no XML name or
 * that the declared code page cannot carry, two attributes of one written name, more than 256 nested elements,
 * where libxml2 stops): the message names the fault, `Error` becomes xml_NotWritten and the file that was there
 * stays. The tree is checked as it is written, so a fault found late costs no file either.
 */
class TXMLSave : public TXMLSaver
{
public:
    QUORDA_ELEMENT_CLASS(TXMLSave)

    // --- Virtual slot added by the writer ---
    /// One node and everything below it (a node that holds itself further down is written once).
    virtual void WriteNode(TXML_NodeElement* node);

    void DoIt() override;
    void WriteHeader() override;
    void WriteContent() override;

private:
    std::unordered_set<const TElement*> m_path;
    platform::CodePage m_codePage = platform::CodePage::Utf8; ///< of the file being written
    int m_depth = 0;                                          ///< of the node being written
    std::vector<std::string> m_attributeNames;                ///< of the node being written (reused)
};
