"""Art of the windows that open over the machines (info pages, settings): a light, sliceable
board that the game tints in each machine's colours. Run `python3 tools/art/journey.py`."""
from lib import *

OL = "#1a1030"


def window_board():
    # 256 x 256, sliced 48 units in from each edge: a near-white body (tinted by the game), the
    # shared dark outline and a highlight along the lit upper-left edge.
    # The body is flat: a gradient would show at the seams of the nine slices.
    c = Ctx("b")
    body = f'<rect x="5" y="5" width="246" height="246" rx="40" fill="#f0f0f0" stroke="{OL}" stroke-width="8"/>'
    body += '<rect x="16" y="16" width="224" height="224" rx="30" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="5"/>'
    body += '<path d="M22,120 L22,52 Q22,22 52,22 L200,22" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>'
    return svg(256, 256, body, c)


write("ui/window_board.svg", window_board())
print("\n".join(WRITTEN))
