// Where the children of a folder go while they arrive in batches: either
// in the order they arrive (the shell's own order) or sorted by name. The
// children are numbered 0, 1, 2, ... in the order in which they are to be
// placed; each placement names the child that the new one goes right
// after, so that a window can insert them one by one without looking
// anything up by position.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/folder_model.h"

struct ChildPlacement {
    std::size_t index;                 // the child's index in the batch given to Place
    std::optional<std::size_t> after;  // the number of the child it follows; none: first
};

class ChildOrder {
  public:
    // `compare` orders the names; null keeps the order of arrival.
    explicit ChildOrder(TextCompare compare);

    // Places a batch of children, given by their names. Returns one
    // placement per child, in the order in which they are to be placed;
    // the first of them gets the number size() had before the call.
    // Children with equal names keep their order of arrival.
    std::vector<ChildPlacement> Place(const std::vector<std::wstring>& names);

    // Children placed so far.
    std::size_t size() const { return count_; }

  private:
    struct Placed {
        std::wstring name;
        std::size_t number;
    };

    TextCompare compare_;
    std::size_t count_ = 0;
    std::vector<Placed> sorted_;  // by name; only when sorting
};
