#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace eng {

namespace detail {
// Runs a continuation now, guarded like every other callback.
void RunCompletionContinuation(const std::function<void()>& action);
}  // namespace detail

// A one-shot result (a value or an error text) shared by the producer and its consumers. It may
// be completed from any thread; only the first completion counts. Continuations run on the main
// thread: through MainThreadQueue when registered before completion, or at once when registered
// on the main thread after it. Copies share the same result.
template <class T>
class Completion {
 public:
  using Continuation = std::function<void(const Completion<T>&)>;

  Completion() : state_(std::make_shared<State>()) {}

  static Completion FromResult(T value) {
    Completion c;
    c.TrySetResult(std::move(value));
    return c;
  }
  static Completion FromError(std::string error) {
    Completion c;
    c.TrySetError(std::move(error));
    return c;
  }

  // False (and nothing changes) when already completed.
  bool TrySetResult(T value) { return Complete(std::move(value), {}); }
  bool TrySetError(std::string error) { return Complete(std::nullopt, std::move(error)); }

  bool IsCompleted() const {
    std::lock_guard lock(state_->mutex);
    return state_->completed;
  }
  bool Succeeded() const {
    std::lock_guard lock(state_->mutex);
    return state_->completed && state_->value.has_value();
  }
  bool Failed() const {
    std::lock_guard lock(state_->mutex);
    return state_->completed && !state_->value.has_value();
  }
  // The value; throws std::logic_error unless Succeeded(). Never changes once set.
  const T& Value() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->completed || !state_->value) {
      throw std::logic_error("Completion has no value");
    }
    return *state_->value;
  }
  // Empty unless Failed().
  std::string Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  void Then(Continuation continuation) {
    if (!continuation) return;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->completed) {
        state_->continuations.push_back(std::move(continuation));
        return;
      }
    }
    Completion self = *this;
    auto run = [self, fn = std::move(continuation)]() { fn(self); };
    if (MainThreadQueue::IsMainThread()) {
      detail::RunCompletionContinuation(run);
    } else {
      MainThreadQueue::Post(std::move(run));
    }
  }

 private:
  struct State {
    mutable std::mutex mutex;
    bool completed = false;
    std::optional<T> value;
    std::string error;
    std::vector<Continuation> continuations;
  };

  bool Complete(std::optional<T> value, std::string error) {
    std::vector<Continuation> continuations;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->completed) return false;
      state_->completed = true;
      state_->value = std::move(value);
      state_->error = std::move(error);
      continuations.swap(state_->continuations);
    }
    for (auto& fn : continuations) {
      Completion self = *this;
      MainThreadQueue::Post([self, fn = std::move(fn)]() { fn(self); });
    }
    return true;
  }

  std::shared_ptr<State> state_;
};

// A completion that carries no value, only success or an error text.
template <>
class Completion<void> {
 public:
  using Continuation = std::function<void(const Completion<void>&)>;

  Completion() = default;

  static Completion FromResult() {
    Completion c;
    c.TrySetResult();
    return c;
  }
  static Completion FromError(std::string error) {
    Completion c;
    c.TrySetError(std::move(error));
    return c;
  }

  bool TrySetResult() { return inner_.TrySetResult(std::monostate{}); }
  bool TrySetError(std::string error) { return inner_.TrySetError(std::move(error)); }
  bool IsCompleted() const { return inner_.IsCompleted(); }
  bool Succeeded() const { return inner_.Succeeded(); }
  bool Failed() const { return inner_.Failed(); }
  std::string Error() const { return inner_.Error(); }

  void Then(Continuation continuation) {
    if (!continuation) return;
    inner_.Then([fn = std::move(continuation)](const Completion<std::monostate>& c) {
      fn(Completion<void>(c));
    });
  }

 private:
  explicit Completion(Completion<std::monostate> inner) : inner_(std::move(inner)) {}
  Completion<std::monostate> inner_;
};

}  // namespace eng
