#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Component;

// The components of one object that offer one interface, each beside the component behind it
// (for enabled checks), in component order. An object rarely has more than one of a kind, so
// the first lives inside the list itself: layout and drawing passes over thousands of elements
// read it without a visit to the heap.
template <class T>
class PartList {
 public:
  struct Entry {
    T* part = nullptr;
    Component* owner = nullptr;
  };

  PartList() = default;
  PartList(const PartList&) = delete;
  PartList& operator=(const PartList&) = delete;
  PartList(PartList&&) noexcept = default;
  PartList& operator=(PartList&&) noexcept = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Entry& operator[](std::size_t i) const { return i == 0 ? first_ : (*more_)[i - 1]; }
  void push_back(T* part, Component* owner) {
    if (size_ == 0) {
      first_ = Entry{part, owner};
    } else {
      if (!more_) more_ = std::make_unique<std::vector<Entry>>();
      more_->push_back(Entry{part, owner});
    }
    ++size_;
  }

 private:
  std::uint32_t size_ = 0;
  Entry first_;
  std::unique_ptr<std::vector<Entry>> more_;
};

}  // namespace eng
