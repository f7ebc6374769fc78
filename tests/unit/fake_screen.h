// SPDX-License-Identifier: GPL-2.0-or-later
// A screen for the board with no window: it keeps the tile views' edges and
// the label captions, and counts the animation steps.
#pragma once

#include <map>
#include <string>

#include "board/screen.h"

class FakeScreen : public board::Screen {
public:
    std::map<int, float> left, top;
    std::string moves = "Total Moves: 0", computer = "Computer: 0", player = "Player: 0";
    int steps = 0;
    int labelWrites = 0;

    float tileLeft(platform::Int16 t) override { return left[t.value()]; }
    float tileTop(platform::Int16 t) override { return top[t.value()]; }
    void setTileLeft(platform::Int16 t, float v) override {
        left[t.value()] = v;
        ++steps;
    }
    void setTileTop(platform::Int16 t, float v) override {
        top[t.value()] = v;
        ++steps;
    }
    void setMovesLabel(const std::string& c) override {
        moves = c;
        ++labelWrites;
    }
    void setComputerLabel(const std::string& c) override {
        computer = c;
        ++labelWrites;
    }
    void setPlayerLabel(const std::string& c) override {
        player = c;
        ++labelWrites;
    }
};
