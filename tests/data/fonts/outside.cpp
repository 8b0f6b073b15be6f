// A sample for the font_coverage test: only the literal's escaped check mark is outside the
// browser's fonts (this comment's ✓ is no text of the game).
const char* kLabel = "Done \u2713";
const char kPound[] = "\u00A3";
