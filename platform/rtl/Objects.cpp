#include "platform/rtl/Objects.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

QString DemangledName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return QString::fromLocal8Bit(status == 0 && name ? name.get() : mangled);
}

QString TObject::ClassName() const {
  const QString result = DemangledName(typeid(*this).name());
  const int colons = result.lastIndexOf(QLatin1String("::"));
  return colons >= 0 ? result.mid(colons + 2) : result;
}
