/*
 * Supplies empty defaults for both loading steps, so an asset type overrides only the ones it
 * needs.
 */
#include "engine/io/Asset.h"

namespace eng {

void Asset::Read(const Json&, AssetReader&) {}

void Asset::Resolve(AssetResolver&) {}

}  // namespace eng
