/*
 * Cuts a path to its last segment; a trailing slash gives empty text.
 */
#include "foundation/resources/prefabs_manager.h"

std::string PrefabsManager::GetAssetName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
