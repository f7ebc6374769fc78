// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <array>

#include "window_test_support.h"
#include "windows/about_window.h"
#include "windows/main_window.h"

namespace {

// Tests the About box inside a running program: its design, the twenty-step cycle of its pictures,
// and what becomes of it when it is hidden or closed. Tables give the design places and the single
// move of each tick; the tests fire the timer by hand and compare all nine pictures with them. The
// modal box is reached through a callback registered before the menu click that shows it. Hiding
// keeps the form and its phase, while closing discards both.
struct Place {
    float left, top;
};

// Indexed by picture number. Pictures 0 to 7 stand on a grid with columns 2640, 3360, 4080 and
// rows 120, 720, 1320; the slot at 4080, 1320 is free, which lets picture 5 move first. Picture 8
// stands apart and no phase moves it.
constexpr std::array<Place, 9> kDesign{{{2640, 120},
                                        {3360, 120},
                                        {4080, 120},
                                        {2640, 720},
                                        {3360, 720},
                                        {4080, 720},
                                        {2640, 1320},
                                        {3360, 1320},
                                        {120, 1440}}};

// Each phase: the element that moves and where it stands afterwards.
struct PhaseRow {
    short element;
    Place after;
};

// Row n - 1 holds phase n. Phases 11 to 20 undo phases 10 to 1: phase 1 sends picture 5 down to
// 1320 and phase 20 brings it back to 720. Some stops, such as 4060 and 3340, lie 20 off a grid
// column, so the places cannot be computed from the grid.
constexpr std::array<PhaseRow, 20> kPhases{{
    {5, {4080, 1320}}, {4, {4060, 720}},  {1, {3360, 720}},  {0, {3340, 120}},  {3, {2640, 120}},
    {6, {2640, 720}},  {7, {2660, 1320}}, {1, {3360, 1320}}, {0, {3340, 720}},  {2, {3380, 120}},
    {2, {4080, 120}},  {0, {3340, 120}},  {1, {3360, 720}},  {7, {3360, 1320}}, {6, {2640, 1320}},
    {3, {2640, 720}},  {0, {2640, 120}},  {1, {3360, 120}},  {4, {3360, 720}},  {5, {4080, 720}},
}};

// Returns a copy, so a snapshot taken before a tick stays as it was while the pictures move on.
std::array<Place, 9> placesOf(FrmAbout& about) {
    std::array<Place, 9> places{};
    for (short k = 0; k < 9; ++k) places[k] = {about.Picture1(k).Left(), about.Picture1(k).Top()};
    return places;
}

void expectDesignPlaces(FrmAbout& about) {
    const auto places = placesOf(about);
    for (short k = 0; k < 9; ++k) {
        EXPECT_EQ(places[k].left, kDesign[k].left) << k;
        EXPECT_EQ(places[k].top, kDesign[k].top) << k;
    }
}

// The About box of a running program, its real ticks pushed out of the way so
// that the test's own fire() calls are the only ticks.
struct About {
    TestProgram program{nullptr};
    // Asks the program for the form on each call, because closing the box discards the form and a
    // kept reference would not survive that.
    FrmAbout& about() { return program.forms.frmAbout(); }
    // Applies to the form loaded now; one loaded after a close has its designed interval again and
    // needs another call.
    void quieten() { about().Timer1.setInterval(3600000); }
};

}  // namespace

TEST(AboutBox, DesignedWithTitleDateAndTheTimerRunning) {
    About a;
    FrmAbout& about = a.about();
    EXPECT_EQ(about.Caption(), "About Parquo");
    EXPECT_EQ(about.Label1.Caption(), "Parquo v1.00");
    EXPECT_EQ(about.Label1.widget().font().pointSizeF(), 18);
    EXPECT_EQ(about.Label3.Caption(), "April 2003");
    EXPECT_EQ(about.cmdOK.Caption(), "OK");
    EXPECT_EQ(about.defaultButton(), &about.cmdOK);
    EXPECT_EQ(about.Timer1.Interval(), 500);
    EXPECT_TRUE(about.Timer1.Enabled());
    EXPECT_EQ(about.Phase().value(), 0);
    expectDesignPlaces(about);
    for (short k = 0; k < 9; ++k) {
        EXPECT_EQ(about.Picture1(k).picture().image().size(), QSize(32, 32)) << k;
    }
}

TEST(AboutBox, EveryTickPlaysItsRowAndEachCycleEndsAtTheDesign) {
    About a;
    a.quieten();
    FrmAbout& about = a.about();
    for (int cycle = 0; cycle < 2; ++cycle) {
        // The phase is 0 only before the first tick. After 20 it goes on to 1, so the second cycle
        // expects the same numbers as the first.
        for (int phase = 1; phase <= 20; ++phase) {
            SCOPED_TRACE(testing::Message() << "cycle " << cycle << ", phase " << phase);
            // Starts from the places before the tick and changes one entry, so a second picture
            // moving in the same tick fails the test too.
            auto expected = placesOf(about);
            const PhaseRow& row = kPhases[phase - 1];
            expected[row.element] = row.after;
            about.Timer1.fire();
            EXPECT_EQ(about.Phase().value(), phase);
            const auto places = placesOf(about);
            for (short k = 0; k < 9; ++k) {
                EXPECT_EQ(places[k].left, expected[k].left) << k;
                EXPECT_EQ(places[k].top, expected[k].top) << k;
            }
        }
        expectDesignPlaces(about);
    }
}

TEST(AboutBox, OkHidesItAndTheCycleGoesOnUntilShownAgain) {
    About a;
    a.quieten();
    FrmMain& main = a.program.main();
    bool modal = false;
    bool hiddenByEnter = false;
    // Set up before the menu click, which does not return until the modal box is gone.
    whenModal([&] {
        FrmAbout& about = a.about();
        modal = about.isModalShowing();
        spinUntil([&] { return about.Caption() == "About Parquo..."; });
        EXPECT_EQ(about.Caption(), "About Parquo...");
        about.cmdOK.widget().setFocus();
        pressKey(about.cmdOK.widget(), Qt::Key_Return);  // Enter acts as OK
        hiddenByEnter = !about.Visible();
        // If Enter did not hide the box, this ends the modal loop, so the test fails on
        // hiddenByEnter instead of hanging.
        if (about.Visible()) about.cmdOK_Click();
    });
    main.mnuHelpAbout_Click();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(hiddenByEnter);
    FrmAbout& about = a.about();
    EXPECT_FALSE(about.Visible());
    EXPECT_TRUE(about.Timer1.Enabled());
    // Ticks while hidden still advance the cycle: the third moves picture 1 down to 720, which the
    // next showing checks along with phase 3.
    for (int i = 0; i < 3; ++i) about.Timer1.fire();
    about.setCaption("About Parquo");  // so that the next activation shows
    activate(main);
    whenModal([&] {
        spinUntil([&] { return a.about().Caption() == "About Parquo..."; });
        EXPECT_EQ(a.about().Caption(), "About Parquo...");
        EXPECT_EQ(a.about().Phase().value(), 3);
        EXPECT_EQ(a.about().Picture1(1).Top(), 720);
        a.about().cmdOK_Click();
    });
    main.mnuHelpAbout_Click();
}

TEST(AboutBox, CloseBoxDiscardsItAndTheNextShowStartsAfresh) {
    About a;
    FrmMain& main = a.program.main();
    whenModal([&] {
        a.quieten();
        // Seven ticks leave several pictures away from their design places, so a form that was
        // kept would be told from a fresh one.
        for (int i = 0; i < 7; ++i) a.about().Timer1.fire();
        a.about().window().close();
    });
    main.mnuHelpAbout_Click();
    EXPECT_FALSE(a.program.forms.frmAbout.loaded());
    whenModal([&] {
        FrmAbout& about = a.about();
        EXPECT_EQ(about.Phase().value(), 0);
        expectDesignPlaces(about);
        EXPECT_TRUE(about.Timer1.Enabled());
        // The new form brought its own timer at the designed pace, so it is slowed before the tick
        // fired by hand.
        a.quieten();
        about.Timer1.fire();
        EXPECT_EQ(about.Picture1(5).Top(), 1320);  // phase 1 again
        about.cmdOK_Click();
    });
    main.mnuHelpAbout_Click();
}
