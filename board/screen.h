// SPDX-License-Identifier: GPL-2.0-or-later
// The narrow seam through which the board reaches the screen: the tile views'
// edges, which the slide animation moves, and the three counter labels.
#pragma once

#include <functional>
#include <string>

#include "platform/checked_int.h"

namespace board {

class Screen {
public:
    virtual ~Screen() = default;

    // Edges of tile view `tile`, in twips, exactly as last written.
    virtual float tileLeft(platform::Int16 tile) = 0;
    virtual float tileTop(platform::Int16 tile) = 0;
    virtual void setTileLeft(platform::Int16 tile, float twips) = 0;
    virtual void setTileTop(platform::Int16 tile, float twips) = 0;
    // A slide has moved `tile` to its new cell in the model; its view is
    // about to be animated there.
    virtual void tileMoving(platform::Int16 /*tile*/) {}
    // The slide's animation: `steps` moves tile view `tile` by `twips` in
    // one-twip steps, back to back; the screen decides what of it is seen.
    virtual void showMotion(platform::Int16 /*tile*/, int /*twips*/,
                            const std::function<void()>& steps) {
        steps();
    }

    virtual void setMovesLabel(const std::string& caption) = 0;
    virtual void setComputerLabel(const std::string& caption) = 0;
    virtual void setPlayerLabel(const std::string& caption) = 0;
};

}  // namespace board
