#pragma once
// An ordered list of callbacks that tolerates adding and removing listeners while it is
// being dispatched: a listener added during a dispatch first hears the next event, one
// removed during a dispatch hears nothing more.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace veltis::engine {

using ListenerId = std::uint64_t;

template <typename Fn>
class ListenerList {
  public:
    ListenerId add(Fn fn) {
        entries_.push_back(Entry{++lastId_, std::move(fn), true});
        return lastId_;
    }

    bool remove(ListenerId id) {
        for (auto& e : entries_) {
            if (e.id == id && e.isLive) {
                e.isLive = false;
                if (depth_ == 0) {
                    compact();
                }
                return true;
            }
        }
        return false;
    }

    void clear() {
        for (auto& e : entries_) {
            e.isLive = false;
        }
        if (depth_ == 0) {
            compact();
        }
    }

    bool empty() const {
        return std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.isLive; });
    }

    // Calls visit(fn) for each live listener in order of addition; stops when visit returns true.
    // Returns whether some call returned true.
    template <typename Visit>
    bool dispatch(Visit&& visit) {
        return dispatchFind(std::forward<Visit>(visit)) != 0;
    }

    // As dispatch; returns the id of the listener whose call returned true, or 0.
    template <typename Visit>
    ListenerId dispatchFind(Visit&& visit) {
        ListenerId stopper = 0;
        dispatchWithId([&](ListenerId id, Fn& fn) {
            if (visit(fn)) {
                stopper = id;
            }
            return stopper != 0;
        });
        return stopper;
    }

    // Calls visit(fn) for the listener with this id alone, if it is still live; returns
    // whether it was.
    template <typename Visit>
    bool dispatchTo(ListenerId id, Visit&& visit) {
        return dispatchWithId([&](ListenerId each, Fn& fn) {
            if (each != id) {
                return false;
            }
            visit(fn);
            return true;
        });
    }

    // As dispatch, with each listener's id.
    template <typename Visit>
    bool dispatchWithId(Visit&& visit) {
        const std::size_t count = entries_.size();
        ++depth_;
        bool stopped = false;
        for (std::size_t i = 0; i < count && !stopped; ++i) {
            if (!entries_[i].isLive) {
                continue;
            }
            const ListenerId id = entries_[i].id;
            Fn fn = entries_[i].fn;  // a copy: the listener may remove itself
            stopped = visit(id, fn);
        }
        --depth_;
        if (depth_ == 0) {
            compact();
        }
        return stopped;
    }

  private:
    struct Entry {
        ListenerId id;
        Fn fn;
        bool isLive;
    };

    void compact() {
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.isLive; }),
            entries_.end());
    }

    std::vector<Entry> entries_;
    ListenerId lastId_ = 0;
    int depth_ = 0;
};

}  // namespace veltis::engine
