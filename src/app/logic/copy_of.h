#pragma once

#include <type_traits>

// A copy of a value, as a temporary. QCoro 0.8 moves from any lvalue given
// to co_return (its return_value takes a forwarding reference and moves
// it), so `co_return m_cached;` or `co_return *sharedRow;` empties what the
// object keeps. Return `copyOf(...)` when the value must stay, or
// `std::move(...)` when it is the coroutine's own and may go; the source
// rules test refuses a co_return of any other borrowed value.
template<class T> std::remove_cvref_t<T> copyOf(const T &value)
{
    return value;
}
