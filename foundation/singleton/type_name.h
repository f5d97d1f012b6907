#pragma once
// A class's name as written in code ("GameManager"), for objects made on demand.
#include <string>
#include <typeinfo>

namespace foundation {
std::string Demangle(const char* mangled);
template <class T>
std::string TypeName() {
  return Demangle(typeid(T).name());
}
// The name without namespaces or template arguments.
std::string ShortTypeName(const std::string& full);
}  // namespace foundation
