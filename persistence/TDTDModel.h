#pragma once

#include "persistence/TDTDModelElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/**
 * A parsed DTD: the element models in order of first mention (`DTDElements`), the root (the first element model
 * made, unless one is set), the schema's simple types, the DTD's text lines, and the current element model that
 * the DTD-driven writers work on (the one last found, made or set).
 *
 * Setting `TemplateDTDFileName` reads a DTD file (relative names against the program's root folder): every
 * ELEMENT declaration gives an element model whose allowed children are the names of its content model in order
 * of appearance (sequences, choices and nested groups alike, each name once; "#PCDATA" is an element model of
 * its own, so an element with text is not EMPTY), every ATTLIST declaration appends its attributes with empty
 * values. Declarations may span lines; one left without its ">" ends where the next one begins. Comments, entity,
 * notation and other declarations are passed over. A file that cannot be read sets `Error` to 1 and leaves the
 * model empty.
 *
 * Setting `DTDFileName` writes the text lines to that file, in the encoding the template was read in (UTF-8 stays
 * UTF-8, Windows-1250 stays Windows-1250), so the DTD still matches its own text declaration and the XML that names
 * it. While a model file is being loaded (kernel::IsLoadingModel) both setters only store the name: a file read
 * from anywhere must not write files.
 *
 * Element models refer to each other as allowed children, so they may form cycles (a recursive DTD); the model
 * breaks them when it is freed, and an element model taken out of its model is the taker's to free.
 */
class TDTDModel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDTDModel)

    class BuildScope;

    void Destroy() override;

    const std::string& GetTemplateDTDFileName() const { return m_templateFileName; }
    void SetTemplateDTDFileName(const std::string& fileName);
    const std::string& GetDTDFileName() const { return m_dtdFileName; }
    void SetDTDFileName(const std::string& fileName);
    std::int32_t GetError() const { return m_error; }
    void SetError(std::int32_t error) { m_error = error; }

    /// Every element model, created as a child on first read.
    TDTDElements* GetDTDElements();
    TDTDModelElement* GetRootElement() const;
    void SetRootElement(TDTDModelElement* element);
    /// The schema's simple types, a child named "SimpleTypes" created on first read.
    Txs_SimpleTypes* GetXsSimpleTypes();

    const std::vector<std::string>& GetLines() const { return m_lines; }

    /// Parses DTD text (the lines of a DTD file) into element models, after clearing the model; the lines are
    /// kept as the model's text.
    void ParseDTD(std::vector<std::string> lines);
    /// Frees every element model and simple type and forgets root and current element.
    void ClearElements();

    /**
     * The current element model when its name equals `name` exactly; otherwise the element model of that name,
     * which becomes current, also when there is none. Schema types are not element models here: XML schemas keep
     * the names of elements and of types apart (FindOrCreateType finds types).
     */
    TDTDModelElement* FindElement(const std::string& name);
    /// The same, but a missing element model is made and appended; it becomes the root when there is none.
    TDTDModelElement* FindOrCreateElement(const std::string& name);
    /// The schema type of that name, made and appended to DTDElements when missing (an element model of the same
    /// name is another thing: schema names of elements and types are apart). The current element stays.
    Txs_Type* FindOrCreateType(const std::string& name);
    TDTDModelElement* GetCurrentElement() const;
    void SetCurrentElement(TDTDModelElement* element);
    /// The simple type of that name in xs_SimpleTypes, made when missing.
    Txs_AttributeType* SimpleType(const std::string& name);
    /// Appends `child` to the allowed children of `element` (of its type when it has one) unless it is there.
    void AllowChild(TDTDModelElement& element, TDTDModelElement* child);

private:
    struct BuildIndex;

    TDTDElements* FindDTDElements() const;
    /// Frees DTDElements with every element model in it, breaking the links between them.
    void FreeModels();
    void ParseDeclaration(const std::string& declaration);
    /// Appends an attribute of that name with an empty value unless the element has one already.
    void DeclareAttribute(TDTDModelElement& element, const std::string& name);

    std::string m_templateFileName;
    std::string m_dtdFileName;
    std::int32_t m_error = 0;
    std::vector<std::string> m_lines;
    kernel::Ref<TDTDModelElement> m_root; ///< element models may be freed through the list
    kernel::Ref<TDTDModelElement> m_current;
    bool m_utf8Lines = false; ///< the template was UTF-8, so the lines are written back as UTF-8
    bool m_byteOrderMark = false;
    BuildIndex* m_build = nullptr; ///< the index of the open BuildScope, which owns it
};

/**
 * Look-ups by name through indexes while a model is being built in bulk (from a DTD or a schema): without them
 * every name looked up or declared scans the model's lists, and a large file takes quadratic time.
 *
 * The index is made from the model's lists when the scope opens and kept up by the model's own operations
 * (FindElement, FindOrCreateElement, FindOrCreateType, SimpleType, AllowChild), so while the scope is open the
 * model must be changed through those alone and nothing may be freed or renamed in it; the builders hold it only
 * around their own work, with no message pumping inside. A scope opened while another is open on the same model
 * does nothing.
 */
class TDTDModel::BuildScope
{
public:
    explicit BuildScope(TDTDModel& model);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    TDTDModel& m_model;
    std::unique_ptr<BuildIndex> m_index; ///< null when an outer scope holds the index
};
