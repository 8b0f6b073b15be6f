#pragma once
#include "economy/CSPanelWindow.h"

// A machine's info page: its rules and pay table over the machine, which stands still (time
// scale 0, reel sound held) while the page is open.
class CSInfo : public CSPanelWindow {
public:
    using CSPanelWindow::Appear;
};

// The same page, opened with the backdrop at 0.75 by a call without arguments.
class CSLFInfo : public CSPanelWindow {
public:
    void Appear() { CSPanelWindow::Appear(0.75f); }
};
