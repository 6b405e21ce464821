#pragma once

#include <string>

#include "engine/io/Json.h"

namespace eng {

class AssetReader;
class AssetResolver;

// Base of every authored asset. The database creates one object per asset, fills id, type and
// sourceFile, calls Read with the asset's JSON object, and once every file is read calls Resolve
// so that references by id can be looked up. Assets are shared and read-only after loading.
class Asset {
 public:
  virtual ~Asset() = default;

  std::string id;
  std::string type;
  std::string sourceFile;

  // Reads the fields; absent keys keep the defaults set by the constructor. A key that nothing
  // reads is reported as a warning (see AssetReader::MarkRead for keys read another way).
  virtual void Read(const Json& json, AssetReader& reader);
  // Fills references (AssetRef) through the resolver.
  virtual void Resolve(AssetResolver& resolver);
};

}  // namespace eng
