/*
 * Turns compiler-mangled type names into readable ones and shortens them, for example `a::B<c::D>`
 * to `B`.
 */
#include "foundation/singleton/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace foundation {

std::string Demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

std::string ShortTypeName(const std::string& full) {
  // The template arguments go first, since a `::` inside them would otherwise be the last one
  // found.
  std::string name = full.substr(0, full.find('<'));
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace foundation
