// SPDX-License-Identifier: GPL-2.0-or-later
// A repeatable random source for tests: it draws the tiles it is told to, and
// when told none, a fixed pseudo-random series.
#pragma once

#include <deque>
#include <random>

#include "platform/random_source.h"

class ScriptedRandom : public platform::RandomSource {
public:
    std::deque<int> tiles;
    int boardTiles = 20;  // the board's tile count, to turn a tile into a draw
    int seeds = 0;
    void seedFromClock() override { ++seeds; }
    float next() override {
        if (tiles.empty()) return static_cast<float>(series_() % 1000) / 1000.0f;
        const int tile = tiles.front();
        tiles.pop_front();
        return (static_cast<float>(tile) + 0.5f) / static_cast<float>(boardTiles);
    }

private:
    std::minstd_rand series_{12345};
};
