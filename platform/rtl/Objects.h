// The root of the system's class tree and its plain event type.
#pragma once

#include <QString>
#include <functional>
#include <typeinfo>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class's own name as the code spells it ("TfVelmora"), without namespaces.
  QString ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A class's name as the code spells it, without namespaces ("TAction" for typeid(TAction)).
QString ClassNameOf(const std::type_info& type);
// A compiler's symbol or type name as the code spells it; the name as it stands when it is no mangled one.
QString DemangledName(const char* mangled);
