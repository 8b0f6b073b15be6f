/*
 * Writes a cell as text, column first and then row.
 */
#include "core/CSCell.h"

std::string CSCell::ToString() const { return std::to_string(column) + ", " + std::to_string(row); }
