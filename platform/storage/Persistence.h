#pragma once
// Where the data folder's files live beyond the process. On the desktop they are on disk the
// moment they are written. In the browser the folder is a copy in memory of the browser's
// persistent storage (IndexedDB): every finished save is written through to it.
namespace engine {

class Persistence {
public:
    // A file in the data folder has been written, renamed or moved aside. The browser build
    // copies the folder out to its persistent storage: one copy at a time, and one more
    // after it when further saves came meanwhile. Nothing to do on the desktop.
    static void Written();

    // Whether another running copy of the game holds the save: on the desktop the folder's
    // lock file answers that, so this is false; in the browser, another tab of the game.
    static bool HeldElsewhere();
};

}  // namespace engine
