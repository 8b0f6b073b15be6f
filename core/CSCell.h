#pragma once
#include <concepts>
#include <string>

// A grid position: reel column 0 ... 4 from the left, tile row from the bottom (rows 0 ... 2
// are the visible window, row 3 waits above it). Every operation returns a new cell.
struct CSCell {
    int column = 0;
    int row = 0;

    constexpr CSCell() = default;
    constexpr CSCell(int column_, int row_) : column(column_), row(row_) {}

    static constexpr CSCell Zero() { return {0, 0}; }
    static constexpr CSCell One() { return {1, 1}; }
    static constexpr CSCell Up() { return {0, 1}; }
    static constexpr CSCell Down() { return {0, -1}; }
    static constexpr CSCell Right() { return {1, 0}; }
    static constexpr CSCell Left() { return {-1, 0}; }

    constexpr CSCell NextColumn() const { return {column + 1, row}; }
    constexpr CSCell PreviousColumn() const { return {column - 1, row}; }
    constexpr CSCell NextRow() const { return {column, row + 1}; }
    constexpr CSCell PreviousRow() const { return {column, row - 1}; }

    constexpr CSCell operator+(const CSCell& o) const { return {column + o.column, row + o.row}; }
    constexpr CSCell operator-(const CSCell& o) const { return {column - o.column, row - o.row}; }

    constexpr bool operator==(const CSCell&) const = default;
    constexpr bool Equals(const CSCell& o) const { return *this == o; }

    // "column, row", e.g. "0, 2".
    std::string ToString() const;
};

// Any 3-component vector type with x, y and z.
template <typename V>
concept CSVector3Like = requires(V v) {
    { v.x } -> std::convertible_to<float>;
    { v.y } -> std::convertible_to<float>;
    { v.z } -> std::convertible_to<float>;
    V{1.0f, 1.0f, 1.0f};
};

// Scales a vector by a cell: (x * column, y * row, 0). The vector's third component is dropped.
template <CSVector3Like V>
constexpr V operator*(const V& v, const CSCell& cell) {
    return V{v.x * static_cast<float>(cell.column), v.y * static_cast<float>(cell.row), 0.0f};
}
