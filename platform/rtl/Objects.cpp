#include "platform/rtl/Objects.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

QString TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  QString result = QString::fromLatin1(status == 0 && name ? name.get() : mangled);
  const int colons = result.lastIndexOf(QLatin1String("::"));
  return colons >= 0 ? result.mid(colons + 2) : result;
}
