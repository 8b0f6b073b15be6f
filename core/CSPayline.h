#pragma once
#include <memory>
#include <vector>

#include "core/CSLine.h"
#include "core/CSRule.h"
#include "core/CSSymbolTile.h"
#include "core/CSSymbolType.h"

// One evaluated line: the tiles that match from the line's first cell on, left to right.
// A result may be shown for many frames: it keeps its own copy of the line and weak references
// to the tiles (null once a tile is destroyed), so changing the machine's lines or tiles while
// a win is shown leaves nothing dangling.
class CSPayline {
public:
    CSPayline() = default;
    explicit CSPayline(std::shared_ptr<const CSLine> line_) : line(std::move(line_)) {}
    virtual ~CSPayline() = default;
    CSPayline(const CSPayline&) = default;
    CSPayline& operator=(const CSPayline&) = default;

    std::shared_ptr<const CSLine> line;           // none for the scatter pseudo-line
    CSSymbolType type = CSSymbolType::SymbolNone;  // fixed by the first tile that is not a wild
    std::vector<engine::Ref<CSSymbolTile>> symbols;  // matching tiles in line order
    float win = 0.0f;                             // payout in line bets, set by isWin()

    int count() const { return static_cast<int>(symbols.size()); }

    // Offers the next tile of the line: true to go on with the next cell, false when the line
    // ends here. A scatter ends the line; a wild matches any kind; the first tile that is not a
    // wild fixes the kind; a tile already on the line (a cell listed twice) is passed over.
    virtual bool AddSymbol(CSSymbolTile* tile);

    // Sets `win` from the rule of the line's kind and the match count; true when it pays.
    bool isWin();

    // The rule of the line's kind, read from the tiles' data; a rule that pays nothing when the
    // line is empty or its tiles have no data for the kind.
    const CSRule& GetRule() const;

protected:
    bool Contains(const CSSymbolTile* tile) const;
};

// The pseudo-line of the scatters in the window. It pays nothing itself; its first showing
// starts the bonus, once (`runned`).
class CSScatterPlayLine : public CSPayline {
public:
    CSScatterPlayLine() { type = CSSymbolType::SymbolScatter; }

    bool runned = false;

    // Takes scatters only, each tile once; always goes on.
    bool AddSymbol(CSSymbolTile* tile) override;
};

using CSPaylineList = std::vector<std::shared_ptr<CSPayline>>;
