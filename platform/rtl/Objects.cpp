/*
 * Turns compiler type names into class names as the code spells them, for TObject::ClassName and
 * ClassNameOf.
 */
#include "platform/rtl/Objects.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

QString DemangledName(const char* mangled) {
  int status = 0;
  // __cxa_demangle allocates with malloc, so std::free releases it; any nonzero status keeps the
  // raw name.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return QString::fromLocal8Bit(status == 0 && name ? name.get() : mangled);
}

QString ClassNameOf(const std::type_info& type) {
  const QString result = DemangledName(type.name());
  const int colons = result.lastIndexOf(QLatin1String("::"));
  return colons >= 0 ? result.mid(colons + 2) : result;
}

QString TObject::ClassName() const {
  return ClassNameOf(typeid(*this));
}
