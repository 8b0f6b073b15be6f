#pragma once

// One builder per scene, each in its own file in this folder; app/Scenes.cpp registers them.
namespace app::scenes {

// A small screen of the UI toolkit: pictures, a label, a button that rewrites the label and
// a toggle. Objects: "Main Camera", "Canvas" with "Background", "Title", "Coin", "Star",
// "Label", "Button" (child "Text"), "Toggle" (children "Background", "Checkmark") and
// "ToggleLabel". The button plays "move" on every click.
void BuildDemo();

}  // namespace app::scenes
