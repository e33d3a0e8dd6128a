#pragma once

#include "kernel/TRecursor.h"
#include "persistence/PendingElements.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TMevraClass;
class TMevraClasses;
class TMevraInstance;
class TEntity;

/**
 * The abstract writer of element trees: it walks the tree below `Input` in post-order (children before their
 * entity, the input last), writes every element once, describes each class once before its first element, and
 * ends with the end marker (a `TYouShallNotPass`) unless `NoGandalf` is set. The order of work is fixed here in
 * virtual steps; a concrete writer (TStreamSaver: the object-model stream) fills in the bytes, and other writers
 * override single steps.
 *
 * Identifiers: every element written gets its write index as `ID` (0 for the first element record, nested
 * records counted too) and keeps it after the save. Before the walk the tree is numbered, so the writer knows
 * for every element it meets in a property whether it is
 * - already written: the reference is its identifier;
 * - part of the tree but not yet written (a sibling later in the walk, an owner above): ReferenceKind::Later;
 *   the concrete writer puts in the identifier the element gets when its record is written, and the reader sets
 *   such references once the whole file is read;
 * - outside the tree (or kept privately by its owner, such as the hole list of an area): written in full on the
 *   spot, as a nested list of records (WriteNested), the first time; later references name its identifier.
 *
 * Shared elements (held by two entities of the tree) are written once and listed in both child lists. Classes
 * that the class registry does not know are registered, with a protocol line. A property that cannot be read is
 * left out with a protocol line (a reference is written as none, −1); the save goes on. Progress is reported for
 * trees of more than 500 elements; every 500 elements the message queue is pumped.
 *
 * The file class list and the instance view are children of the tool. The class list's entries are the tool's
 * own (the registry's entries keep their IDs).
 */
class TMevraSaver : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TMevraSaver)

    /// How a reference to an element is written at the current point of the file.
    enum class ReferenceKind
    {
        Nil,     ///< no element
        Written, ///< an identifier of this file
        Later,   ///< an element of the tree whose record is still to come
        Nested,  ///< written in full here
    };

    // --- Virtual slots added by the writer, in slot order ---
    /// Starts a new, empty file class list, and draws a new visit mark (ResetBaseID). With NotInside it also resets
    /// the identifiers of the Input's tree (ResetID): the children listed in the Input's record are not written
    /// then, and the list gives them the mark. Otherwise the numbering gives every element of the tree its pending
    /// number anyway, which a reset before would only overwrite.
    virtual void PrepareClasses();
    /// Writes what precedes the records; nothing in the base.
    virtual void WriteHeader();
    /// True when the current element's class already has its entry in the file class list (it becomes the current
    /// entry); otherwise adds the entry with the next class number, makes it current and answers false.
    virtual bool EnsureClass();
    /// Writes the current entry's class record; nothing in the base.
    virtual void WriteClassRecord();
    /// Writes the class number and identifier of the current element; nothing in the base.
    virtual void WriteElementHead();
    /// Offers every stored, readable and writable property of the current element that carries a value to the
    /// value writer of its kind (GetPropertyIndex tells which property).
    virtual void WritePropertyValues();
    /// Writes the child list of the current element; nothing in the base.
    virtual void WriteChildren(bool hasChildren);
    virtual void WriteIntegerValue(std::int32_t value);
    virtual void WriteCharValue(char32_t value);
    virtual void WriteFloatValue(double value);
    virtual void WriteStringValue(const std::string& value);
    /// Writes a reference to an element (never null); nothing in the base.
    virtual void WriteElementValue(TElement* element);

    // --- Overrides ---
    void Create() override;
    /// A new instance view; without Input nothing more. Otherwise progress, PrepareClasses, the numbering,
    /// WriteHeader, the walk, the end marker unless NoGandalf, progress end.
    void DoIt() override;
    /// Walks an entity's children while keeping it marked as open, so the walk never writes an entity from
    /// inside its own subtree (a tree that holds itself).
    void GoInside(TElement* element) override;
    bool QGoInside(TElement* element) override;
    /// Always true: the walk is post-order.
    bool QProcessAfter(TElement* element) override;
    /// Writes the element unless it is written already or its own subtree is being walked.
    void Process(TElement* element) override;
    /// "FileName" for every number.
    std::string NumberToPropertyName(int number) override;

    // --- Published accessors ---
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    bool GetNoGandalf() const { return m_noGandalf; }
    void SetNoGandalf(bool value) { m_noGandalf = value; }

    // --- State the steps work on ---
    TElement* GetCurrentElement() const { return m_current; }
    /// The file class entry of the current element; its ID is the class number.
    TMevraClass* GetCurrentClass() const { return m_currentClass; }
    /// The class number of the current element's class in this file.
    std::int32_t GetCurrentClassNumber() const { return m_currentClassNumber; }
    TMevraClasses* GetFileClasses() const { return m_fileClasses; }
    /// Shows the current element (bound when asked for: see SettleInstanceView).
    TMevraInstance* GetInstanceView() const
    {
        SettleInstanceView();
        return m_instance;
    }
    /// The index of the property being written, in the current class's property list.
    int GetPropertyIndex() const { return m_propertyIndex; }
    /// The identifier the next element written gets.
    std::int32_t GetWriteIndex() const { return static_cast<std::int32_t>(m_written.size()); }
    const std::string& GetComment() const { return m_comment; }

protected:
    /// How a reference to `element` stands at this point of the file.
    ReferenceKind ClassifyReference(const TElement* element) const;
    /// The identifier of an element written in this file; −1 for any other.
    std::int32_t WrittenIdentifier(const TElement* element) const;
    /// The number under which a Later element waits for its record; −1 for any other.
    std::int32_t PendingNumber(const TElement* element) const;
    /// The identifier the element of a pending number received, −1 while it has none.
    std::int32_t IdentifierOfPending(std::int32_t number) const;
    /// Writes the element and what of its subtree is not yet written, here, as a nested walk; the current
    /// element, property index and instance view are put back afterwards.
    void WriteNested(TElement* element);
    /// How many nested walks are open.
    int GetNesting() const { return m_nesting; }
    /// Forgets the numbering of the last save (the elements keep their identifiers).
    void ClearNumbering();
    /**
     * Binds the instance view to the current element if it changed since it was last bound. Binding names the
     * view after the element's class, and the elements of a large tree change class at nearly every record, so
     * the view follows the walk only when something can look at it: the writer settles it before it reports
     * progress or pumps messages, and GetInstanceView settles it.
     */
    void SettleInstanceView() const;

private:
    /// Numbers every element the walk will write, so references can tell tree from outside elements.
    void NumberTree(TElement* input);
    std::int32_t AddPending(TElement* element);
    void StartSaveProgress();
    struct WrittenProperty
    {
        const kernel::PropInfo* info;
        int index; ///< in the class's property list
    };
    /// What the writer asks of every element that its class alone answers, found once per class.
    struct ClassFacts
    {
        const kernel::ElementClass* cls = nullptr;
        bool entity = false;                     ///< a TEntity: it has a child list
        std::vector<WrittenProperty> properties; ///< those that can go into the file
        // The class's entry in the file class list of the save numbered entrySave.
        std::uint64_t entrySave = 0;
        TMevraClass* entry = nullptr;
        std::int32_t number = -1;
    };
    ClassFacts& FactsOf(const kernel::ElementClass& cls);
    /// The facts of m_current's class.
    ClassFacts& CurrentFacts();
    bool IsEntity(const TElement* element);
    /// The element as an entity, or null.
    TEntity* EntityOf(TElement* element);
    void WriteOneProperty(TElement& element, const kernel::PropInfo& info, int index);

    std::string m_fileName;
    bool m_noGandalf = false;
    std::string m_comment;

    TMevraClasses* m_fileClasses = nullptr;
    TMevraInstance* m_instance = nullptr;
    TMevraClass* m_currentClass = nullptr;
    const kernel::ElementClass* m_currentClassType = nullptr;
    std::int32_t m_currentClassNumber = -1;
    std::uint64_t m_saveNumber = 0;    ///< counts the saves: a class's file entry belongs to one
    std::int32_t m_fileClassCount = 0; ///< entries in this save's file class list
    TElement* m_current = nullptr;
    /// What the class of m_factsElement (m_current while a record is written) answers, found once per record.
    ClassFacts* m_currentFacts = nullptr;
    const TElement* m_factsElement = nullptr;
    /// The instance view does not show m_current yet.
    mutable bool m_instanceUnsettled = false;
    int m_propertyIndex = -1;
    int m_nesting = 0;

    std::vector<TElement*> m_written;              ///< by identifier
    persistence::PendingElements m_pending;        ///< by pending number: the tree, then nested elements
    std::unordered_set<const TElement*> m_open;    ///< entities whose children are being walked
    std::unordered_map<const kernel::ElementClass*, ClassFacts> m_classFacts;
    struct CachedFacts
    {
        const kernel::ElementClass* cls = nullptr;
        ClassFacts* facts = nullptr;
    };
    std::array<CachedFacts, 64> m_factsCache{};
    std::string m_text; ///< the text property being written
};
