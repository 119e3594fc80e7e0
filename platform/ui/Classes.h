// The component model: persistent objects that copy themselves, and components that own others.
#pragma once

#include "platform/rtl/Objects.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ComponentSet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

VELMORA_EXCEPTION(EComponentError, Exception)

class TPersistent : public TObject {
public:
  // Copies Source into this object; a class that cannot take Source asks Source to copy itself
  // (AssignTo), and raises EConvertError when neither side knows the other.
  virtual void Assign(TPersistent* Source);

protected:
  virtual void AssignTo(TPersistent* Dest);
};

enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned { csLoading = 1, csReading = 2, csDestroying = 4, csDesigning = 8 };

// Owner (who frees) is separate from Parent (who shows, see TControl). A component frees the
// components it owns when it is freed; names are unique among one owner's components without
// regard to case. Inserting, removing, finding by name and the free notifications take constant
// time on average, however many components an owner has (the tile pools give the main form
// thousands).
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return fOwner; }
  const QString& Name() const { return fName; }
  virtual void SetName(const QString& NewName);
  intptr_t Tag() const { return fTag; }
  void SetTag(intptr_t Value) { fTag = Value; }

  int ComponentCount() const { return static_cast<int>(fComponents.size()); }
  TComponent* Components(int Index) const { return fComponents.at(Index); }
  int ComponentIndex() const;
  TComponent* FindComponent(const QString& AName) const;
  // The owned component of that name and class. Raises EComponentError naming the owner, the name and the
  // class wanted when there is no component of that name, or when it is of another class.
  template <class T> T* Named(const QString& AName) const {
    TComponent* found = FindComponent(AName);
    if (T* result = dynamic_cast<T*>(found)) return result;
    RaiseNotNamed(AName, found, ClassNameOf(typeid(T)));
  }
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component now, last first. Derived destructors call it before their own
  // fields go, so that owned components never outlive what they point at.
  void DestroyComponents();

  // AComponent is told (Notification opRemove) when this component is freed, and this one when
  // AComponent is: a component that keeps a reference to another asks for it.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  unsigned ComponentState() const { return fComponentState; }
  bool IsLoading() const { return (fComponentState & csLoading) != 0; }
  bool IsDestroying() const { return (fComponentState & csDestroying) != 0; }
  // Cloning (templates, tiles): a class that may be cloned makes an empty instance of its own
  // class (VELMORA_CLONEABLE) and copies the properties and event handlers the system uses from a
  // component of its class, each class its own and then its base's.
  virtual TComponent* NewInstance(TComponent* AOwner) const;
  virtual void CopyFrom(const TComponent* Source);

  // Runs before the component is freed through Free or by its owner, while the whole object
  // still stands (a form fires OnDestroy here).
  virtual void BeforeDestruction() {}
  // A form builder marks the tree as loading while it sets properties, then calls Loaded.
  void BeginLoading();
  virtual void Loaded();

protected:
  // Insert and remove notices reach the owner; the end of a component reaches every component
  // linked with it by FreeNotification.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  void SetComponentState(unsigned Flags, bool On);

private:
  [[noreturn]] void RaiseNotNamed(const QString& AName, const TComponent* Found, const QString& Wanted) const;
  void ValidateRename(TComponent* AComponent, const QString& CurName, const QString& NewName) const;

  TComponent* fOwner = nullptr;
  QString fName;
  intptr_t fTag = 0;
  unsigned fComponentState = 0;
  QList<TComponent*> fComponents;
  QHash<QString, TComponent*> fNamed; // the named ones of fComponents, by their name in capitals
  TComponentSet fFreeNotifies;
};

#define VELMORA_CLONEABLE(T)                                                                                           \
  TComponent* NewInstance(TComponent* AOwner) const override { return new T(AOwner); }

// Frees a component the way its owner would: BeforeDestruction, then delete. Nil is fine.
void Free(TComponent* AComponent);

// True when Name is a valid identifier (a letter or underscore, then letters, digits, underscores).
bool IsValidIdent(const QString& Name);
