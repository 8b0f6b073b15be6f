#pragma once

namespace app {

// Registers "GameLobby", the game's home screen, built from assets/lobby/lobby.json on the
// 1080 x 1920 canvas:
//   "Main Camera", "Managers", "Sounds", and "Canvas" with
//     "Background", "Logo",
//     "TopPanel" with "Menu" (the menu toggle), "Coins" ("Icon", "Label") and "Store",
//     "Themes/Content" with the machine tiles "Zombieland", "LuckyFarm", "SevenSlots" (each
//       "Highlight", the toggle's look, and "Image", the play button) and "ComingSoon",
//     "Daily" with "Days/Day0" ... "Day6" (each "Lit", "Day", "Reward") and "Collect",
//     "Present" with "Bar/Fill", "Timer" and, while a present waits, "Box",
//     "WheelButton" with "SpinIt", "TimerBoard" and "Timer",
//     "Login" (the social login, app/scenes/LobbyLogin.h) with "Button",
//     "Wheel" with "Content": "Ring", "Face", "Pointer", "Days/Day0" ... "Day6", "Spin", "Close",
//     "Alerts/WheelAlert" ("Content/Board/Panel": "Reward", "Layout/Collect", "Layout/Double"),
//     "MenuPanel/SettingsSmall" (the menu's popup: "Sound", "Settings") and "SettingsPanel".
//     "Store", the coin store window (app/scenes/Store.h), opened by "TopPanel/Store".
// The lobby object ("Canvas") carries CSGameLobby.
void RegisterLobbyScene();

}  // namespace app
