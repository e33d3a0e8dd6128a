#pragma once

class TEntity;
class TTool;

namespace mapmodels {

/// What the joining at two-line nodes may join, and what it keeps of the surviving line.
struct TwoLineJoinRules
{
    /// Join lines of different accuracy (`Presnost`).
    bool ignorePresnost = false;
    /// Join only lines that continue in one direction (one ends where the other begins).
    bool sameDirection = false;
    /// The surviving line keeps its element's reference point; otherwise its label goes to half its length.
    bool keepReferencePoint = false;
    /// Dunel lines whose ends count at the nodes beside the joined ones, so that a node where a joined line meets
    /// one of them has more than two branches; null when there are none. They must be among the searched lines.
    const TEntity* refLines = nullptr;
    /// Join also where a line is one of `refLines` as well as a joined line.
    bool joinRefLines = false;
};

/**
 * Wherever exactly two Dunel lines of `lines` (rectangle entity) meet at their ends, makes them one line: lines of
 * the same kind (`Druh`) and, unless the rules say otherwise, the same accuracy and either direction are joined;
 * a line carrying a symbol survives a line without one, two lines with symbols are not joined. The absorbed line's
 * vertices are added to the surviving geometry from the node on and the absorbed element is freed (it leaves every
 * entity that held it). A line closing on itself is not joined. The tool's progress follows the nodes when one is
 * given; the queue is pumped at each node. Answers the number of joins, −1 when no nodes could be found.
 */
int JoinAtTwoLineNodes(TEntity& lines, const TwoLineJoinRules& rules, TTool* progress);

/**
 * The same join with the nodes searched among the lines of `searched` (a rectangle entity holding the lines of
 * `lines` and the rules' reference lines): only Dunel lines of `lines` are joined.
 */
int JoinAtTwoLineNodes(TEntity& searched, TEntity& lines, const TwoLineJoinRules& rules, TTool* progress);

/**
 * Wherever exactly two plain polylines of `lines` (rectangle entity) meet at their ends, makes them one: the
 * second line's vertices are added to the first from the node on, the first line's extent and label are
 * recomputed, and the second line is freed. A line closing on itself is not joined. Progress and the queue as
 * above. Answers the number of joins, −1 when no nodes could be found.
 */
int JoinPlainLinesAtTwoLineNodes(TEntity& lines, TTool* progress);

} // namespace mapmodels
