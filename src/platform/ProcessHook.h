// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide hook of one kind of outside action (a modal box, the desktop's opener, a
// dialog): tests install one to answer instead of a user; while it is empty the real action runs.
#pragma once

#include <utility>

namespace maaref {

// `Owner::Hook` is the hook's std::function type; each owner has its own.
template <typename Owner>
class ProcessHook {
public:
    using Function = typename Owner::Hook;

    static const Function& current() { return slot(); }
    // An empty function restores the real action.
    static void set(Function function) { slot() = std::move(function); }

private:
    static Function& slot() {
        static Function instance;
        return instance;
    }
};

}  // namespace maaref
