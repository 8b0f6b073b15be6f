#pragma once
#include <vector>

// A list with a cursor that wraps at both ends.
template <typename T>
class CSListNavigation {
public:
    explicit CSListNavigation(const std::vector<T>& list) : _list(list) {}

    // Below 0 wraps to `max`, above `max` wraps to `min`. The lower test is against 0, not `min`.
    static int CSInfinScrollValue(int cur, int min, int max) {
        if (cur < 0) return max;
        if (cur > max) return min;
        return cur;
    }

    int idx() const { return _idx; }
    void set_idx(int value) { _idx = CSInfinScrollValue(value, 0, count() - 1); }
    int count() const { return static_cast<int>(_list.size()); }

    // Throws std::out_of_range on an empty list.
    T& Current() { return _list.at(static_cast<std::size_t>(_idx)); }
    T& Next() {
        set_idx(_idx + 1);
        return Current();
    }
    T& Previous() {
        set_idx(_idx - 1);
        return Current();
    }

private:
    std::vector<T> _list;
    int _idx = 0;
};
