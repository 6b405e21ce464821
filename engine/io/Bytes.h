#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline std::string ToString(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A read-only view of bytes that binds to Bytes, strings and byte arrays alike, so that byte and
// text inputs mix freely in one call.
class ByteView {
 public:
  ByteView() = default;
  ByteView(const Bytes& bytes) : data_(bytes.data()), size_(bytes.size()) {}
  ByteView(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}
  template <size_t N>
  ByteView(const std::array<uint8_t, N>& bytes) : data_(bytes.data()), size_(N) {}
  ByteView(std::string_view text)
      : data_(reinterpret_cast<const uint8_t*>(text.data())), size_(text.size()) {}
  ByteView(const std::string& text) : ByteView(std::string_view(text)) {}
  ByteView(const char* text) : ByteView(std::string_view(text)) {}

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }
  uint8_t operator[](size_t i) const { return data_[i]; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace eng
