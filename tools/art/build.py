import sys
from lib import *
import zl, lf, ss

MACHINES = {"Zombieland": zl, "LuckyFarm": lf, "SevenSlots": ss}
for name, mod in MACHINES.items():
    for kind, fn in mod.SYMBOLS.items():
        c = Ctx("g")
        body = fn(c)
        write(f"machines/{name}/symbols/{kind}.svg", svg(256, 256, body, c))
print("\n".join(WRITTEN))

import bg
for name in MACHINES:
    write(f"machines/{name}/background.svg", bg.BACKGROUNDS[name]())
    write(f"machines/{name}/reel_frame.svg", bg.FRAMES[name]())

import ui
for fn, make in ui.FILES.items():
    write(f"ui/{fn}", make())

import lobby
for fn, make in lobby.FILES.items():
    write(f"lobby/{fn}", make())
