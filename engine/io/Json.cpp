#include "engine/io/Json.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace eng {

namespace {

// Deeper nesting is refused: nothing the game reads comes near it, and tree code that walks
// members recursively (comparison, copies, the read-key checks) would run out of stack.
constexpr std::size_t kMaxDepth = 256;

// Builds the tree as the library's own parser does (a repeated key keeps its first place and
// takes the last value), but finds the keys of a large object through an index: the ordered
// object searches its keys one by one, so an object of n keys took n * n / 2 comparisons (a
// 1 MB file of short keys took minutes).
class TreeBuilder {
 public:
  explicit TreeBuilder(Json& root) : root_(root) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool value) { return Add(value); }
  bool number_integer(Json::number_integer_t value) { return Add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(value); }
  bool number_float(Json::number_float_t value, const std::string&) { return Add(value); }
  bool string(std::string& value) { return Add(std::move(value)); }
  bool binary(Json::binary_t& value) { return Add(Json::binary(std::move(value))); }
  bool start_object(std::size_t) {
    CheckDepth();
    open_.push_back({Place(Json::object()), {}});
    return true;
  }
  bool key(std::string& key) {
    Open& object = open_.back();
    auto& members = object.value->get_ref<Json::object_t&>();
    auto& list = static_cast<Json::object_t::Container&>(members);
    if (list.size() < kIndexFrom) {
      for (auto& [name, value] : list) {
        if (name == key) {
          member_ = &value;
          return true;
        }
      }
    } else {
      if (object.index.empty())
        for (size_t i = 0; i < list.size(); ++i) object.index.emplace(list[i].first, i);
      const auto [found, added] = object.index.emplace(key, list.size());
      if (!added) {
        member_ = &list[found->second].second;
        return true;
      }
    }
    if (list.size() == list.capacity()) Grow(list);
    list.emplace_back(std::move(key), nullptr);
    member_ = &list.back().second;
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    CheckDepth();
    open_.push_back({Place(Json::array()), {}});
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  static constexpr size_t kIndexFrom = 16;  // below this a plain search is quicker
  struct Open {
    Json* value;
    std::unordered_map<std::string, size_t> index;  // key -> place, for large objects
  };

  // Throws std::runtime_error, which JsonParse reports as it is.
  void CheckDepth() const {
    if (open_.size() >= kMaxDepth)
      throw std::runtime_error("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  // A member's const key makes the pair's move throwing, so the vector would copy every value
  // (deep ones recursively) when it grows; the values are moved across by hand instead.
  static void Grow(Json::object_t::Container& list) {
    Json::object_t::Container larger;
    larger.reserve(list.empty() ? 4 : 2 * list.size());
    for (auto& [name, value] : list) larger.emplace_back(name, std::move(value));
    list.swap(larger);
  }

  template <class Value>
  bool Add(Value&& value) {
    Place(Json(std::forward<Value>(value)));
    return true;
  }
  // Puts a value where the parser is: the root, the next array element or the member whose key
  // was just read. Pointers into a container stay valid: it does not grow while a child is open.
  Json* Place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back().value;
    if (parent.is_array()) {
      auto& elements = parent.get_ref<Json::array_t&>();
      elements.push_back(std::move(value));
      return &elements.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  Json& root_;
  std::vector<Open> open_;
  Json* member_ = nullptr;
};

}  // namespace

bool JsonParse(std::string_view text, Json& out, std::string* error) {
  try {
    Json parsed;
    TreeBuilder builder(parsed);
    Json::sax_parse(text.begin(), text.end(), &builder);
    out = std::move(parsed);
    return true;
  } catch (const Json::parse_error& e) {
    if (error) {
      // Turn "[json.exception.parse_error.101] parse error at line 2, column 5: ..." into
      // "line 2, column 5: ...".
      std::string message = e.what();
      auto at = message.find("line ");
      if (at != std::string::npos) {
        message.erase(0, at);
      } else {
        message = "byte " + std::to_string(e.byte) + ": " + message;
      }
      *error = message;
    }
    return false;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::string JsonDumpCompact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JsonDumpPretty(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const Json* JsonFind(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  json_detail::NoteKeyRead(obj, key);
  auto it = obj.find(std::string(key));
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

void JsonMarkRead(const Json& obj, std::string_view key) { json_detail::NoteKeyRead(obj, key); }

namespace json_detail {

std::string Describe(const Json& value) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return "string \"" + text + "\"";
  }
  if (value.is_number() || value.is_boolean()) return value.dump();
  return value.type_name();
}

}  // namespace json_detail

}  // namespace eng
