#pragma once

#include "kernel/TOwnerEntity.h"

#include <string>

class TStringListElement;

/**
 * One XML file as a node tree: `Header` is its XML declaration as read (empty when it had none), the children
 * are its top-level nodes. Named after the file it was read from.
 */
class TXML_FileElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TXML_FileElement)

    const std::string& GetHeader() const { return m_header; }
    void SetHeader(const std::string& header) { m_header = header; }

private:
    std::string m_header;
};

/**
 * One XML element, named after its tag: its attributes, its text and its child elements (the children, in
 * document order).
 *
 * The attributes are a name=value list (`Attributes`, created on first read) that the node owns and frees with
 * itself; it is not one of the node's children, so walks over the tree meet only nodes. The reader and
 * `NextAttribute` keep the attributes ID, VALUE and NAME (any case) under their names with "@" in front, since a
 * list's own published properties answer to those names; the writer drops the "@" again.
 */
class TXML_NodeElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TXML_NodeElement)

    void Destroy() override;

    /// The attribute list, created on first use.
    TStringListElement* GetAttributes();
    /// The attribute list when there is one; never creates it.
    TStringListElement* FindAttributes() const { return m_attributes; }
    /// True without a list or with an empty one.
    bool GetNoAttributes() const;
    /// True frees the list; false changes nothing.
    void SetNoAttributes(bool value);
    /**
     * Sets an attribute from "name=value" as the reader does: under AttributeKey (name), replacing the value of an
     * entry already there, since an element carries each attribute once. Blanks around name and value are
     * dropped; a value in double quotes or apostrophes loses them, and the quote character doubled inside becomes
     * single. A text without "=" gives the name an empty value; a text with an empty name changes nothing.
     */
    void AddNextAttribute(const std::string& text);
    /// The name an attribute is kept under in `Attributes`: "@" in front of ID, VALUE and NAME (any case).
    static std::string AttributeKey(const std::string& name);

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

private:
    TStringListElement* m_attributes = nullptr;
    std::string m_text;
};
