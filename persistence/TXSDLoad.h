#pragma once

#include "persistence/TXMLTool.h"

class TDTDModel;
class TDTDModelElement;
class Txs_Attribute;

/**
 * Turns an XML schema (`FileName`) into a DTD model (`Output`, a new TDTDModel that belongs to the caller), so the
 * DTD-driven writers can follow a schema as they follow a DTD.
 *
 * The schema is read by a TXMLLoad; its node tree stays as the tool's child (the tree of an earlier run is freed).
 * Nodes are recognised by the part of their name after the namespace prefix ("xs:element" is an element
 * declaration; a name without prefix is none of the cases, though its children are still walked):
 * - element (ref or name): found or made; inside an enclosing element model it is appended as an allowed child
 *   (each once), and a named one becomes the enclosing model of its own content; `type` sets its schema type
 *   (found or made; the schema's own built-in types, with the schema namespace's prefix, are no complex types);
 * - complexType with a name: the type becomes the enclosing model;
 * - attribute with a name inside an enclosing model: appended to its attributes; `type` gives its simple type;
 * - simpleType with a name: the simple type is the enclosing attribute of its content;
 * - restriction (`base`), enumeration, pattern, minInclusive, maxInclusive, minLength, maxLength: facets of the
 *   enclosing attribute's restriction.
 * References and types that carry a namespace prefix ("tns:Porost") are looked up by the name after it. The root
 * is the first element declared at the top level of the schema (else the first element model made). Progress starts
 * with `Comment` as its name; a schema that is not well-formed sets `Error` as TXMLLoader does, and the model holds
 * what was read.
 */
class TXSDLoad : public TXMLTool
{
public:
    QUORDA_ELEMENT_CLASS(TXSDLoad)

    void DoIt() override;

private:
    void Walk(TElement* node, TDTDModel& model, TDTDModelElement* element, Txs_Attribute* attribute);

    TDTDModelElement* m_firstGlobal = nullptr; ///< during DoIt: the first top-level element declaration
};
