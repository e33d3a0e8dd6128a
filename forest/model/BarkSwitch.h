#pragma once

/**
 * The switch under which the tree's volumes are read and written under bark. The volumes are kept over bark in
 * every field; only reading and writing through the tree's properties convert while the switch is on. The
 * forest-plan XML writer and the saver of the newer taxation tables turn it on around what they write; the stock
 * computations turn it off for their own duration. Main thread only.
 */
namespace forest {

/// Whether the tree's volume properties read and write under bark (off at start).
bool PrepocetBezKury();

/**
 * Sets the switch for the life of the scope and puts back the value it found when the scope ends, on every path
 * (an exception included), so that a failure half-way never leaves the volumes reading under bark. Nested scopes
 * restore in turn.
 */
class PrepocetBezKuryScope
{
public:
    explicit PrepocetBezKuryScope(bool on);
    ~PrepocetBezKuryScope();
    PrepocetBezKuryScope(const PrepocetBezKuryScope&) = delete;
    PrepocetBezKuryScope& operator=(const PrepocetBezKuryScope&) = delete;

private:
    bool m_previous;
};

} // namespace forest
