#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

// Identifies one subscription made with a plain handler; 0 means none.
class EventToken {
 public:
  constexpr EventToken() = default;
  constexpr explicit EventToken(uint64_t value) : value_(value) {}
  constexpr uint64_t Value() const { return value_; }
  constexpr bool IsValid() const { return value_ != 0; }
  constexpr explicit operator bool() const { return value_ != 0; }
  friend constexpr bool operator==(EventToken, EventToken) = default;

 private:
  uint64_t value_ = 0;
};

namespace detail {
uint64_t NextEventTokenValue();
void LogEventHandlerFailure(const char* what);
}  // namespace detail

// A multicast event. Raise iterates the subscriber list as it was when the raise began: handlers
// added during a raise are not called by it, handlers removed during a raise are skipped. Each
// handler is guarded; an exception is logged as an error and the raise goes on. Main thread only.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;
  ~Event() { Clear(); }

  EventToken Add(Handler handler) { return AddEntry(nullptr, MethodKey{}, std::move(handler)); }

  // A plain handler tied to an owner, so RemoveAll(owner) takes it out too.
  EventToken Add(const void* owner, Handler handler) {
    return AddEntry(owner, MethodKey{}, std::move(handler));
  }

  // Keyed by owner and method. Adding the same key twice keeps two copies; Remove(owner, method)
  // removes one, so "remove, then add" always leaves exactly one.
  // The method may belong to a base class of the owner.
  template <class T, class U>
  requires std::is_base_of_v<U, T>
  void Add(T* owner, void (U::*method)(Args...)) {
    AddEntry(static_cast<const void*>(owner), MethodKey::Of(method),
             [owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); });
  }
  template <class T, class U>
  requires std::is_base_of_v<U, T>
  void Add(const T* owner, void (U::*method)(Args...) const) {
    AddEntry(static_cast<const void*>(owner), MethodKey::Of(method),
             [owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); });
  }

  bool Remove(EventToken token) {
    if (!token) return false;
    return RemoveLastWhere([&](const Entry& e) { return e.id == token.Value(); });
  }

  // Removes the most recently added copy of (owner, method).
  template <class T, class U>
  requires std::is_base_of_v<U, T>
  bool Remove(T* owner, void (U::*method)(Args...)) {
    return RemoveKey(static_cast<const void*>(owner), MethodKey::Of(method));
  }
  template <class T, class U>
  requires std::is_base_of_v<U, T>
  bool Remove(const T* owner, void (U::*method)(Args...) const) {
    return RemoveKey(static_cast<const void*>(owner), MethodKey::Of(method));
  }

  // Removes every subscription made with this owner (methods and owned handlers).
  void RemoveAll(const void* owner) {
    if (owner == nullptr || !list_) return;
    MakeUnique();
    auto& entries = *list_;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i]->owner == owner) {
        entries[i]->alive = false;
      } else {
        entries[kept++] = std::move(entries[i]);
      }
    }
    entries.resize(kept);
  }

  bool HasSubscribers() const { return list_ && !list_->empty(); }
  std::size_t SubscriberCount() const { return list_ ? list_->size() : 0; }

  void Clear() {
    if (!list_) return;
    for (auto& e : *list_) e->alive = false;
    list_.reset();
  }

  void Raise(Args... args) {
    if (!list_ || list_->empty()) return;
    // Holding the list keeps it unchanged for this raise: Add/Remove copy it while it is shared.
    // Nothing of `this` is touched after the first call, so a handler may destroy the event.
    const std::shared_ptr<const List> snapshot = list_;
    for (const auto& entry : *snapshot) {
      if (!entry->alive) continue;
      try {
        entry->handler(args...);
      } catch (const std::exception& e) {
        detail::LogEventHandlerFailure(e.what());
      } catch (...) {
        detail::LogEventHandlerFailure("unknown exception");
      }
    }
  }

 private:
  // Bytes of a member function pointer, comparable across owner types.
  struct MethodKey {
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    bool set = false;

    template <class M>
    static MethodKey Of(M method) {
      static_assert(sizeof(M) <= sizeof(bytes), "unexpected member function pointer size");
      MethodKey key;
      std::memcpy(key.bytes.data(), &method, sizeof(M));
      key.set = true;
      return key;
    }
    friend bool operator==(const MethodKey&, const MethodKey&) = default;
  };

  struct Entry {
    Handler handler;
    const void* owner = nullptr;
    MethodKey method;
    uint64_t id = 0;
    bool alive = true;
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  EventToken AddEntry(const void* owner, MethodKey method, Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    entry->owner = owner;
    entry->method = method;
    entry->id = detail::NextEventTokenValue();
    MakeUnique();
    list_->push_back(std::move(entry));
    return EventToken(list_->back()->id);
  }

  bool RemoveKey(const void* owner, const MethodKey& method) {
    return RemoveLastWhere([&](const Entry& e) { return e.owner == owner && e.method == method; });
  }

  template <class Pred>
  bool RemoveLastWhere(Pred pred) {
    if (!list_) return false;
    for (std::size_t i = list_->size(); i-- > 0;) {
      if (!pred(*(*list_)[i])) continue;
      (*list_)[i]->alive = false;
      MakeUnique();
      list_->erase(list_->begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    return false;
  }

  // Copy-on-write: a raise in progress shares the list, so mutate a private copy instead.
  void MakeUnique() {
    if (!list_) {
      list_ = std::make_shared<List>();
    } else if (list_.use_count() > 1) {
      list_ = std::make_shared<List>(*list_);
    }
  }

  std::shared_ptr<List> list_;
};

}  // namespace eng
